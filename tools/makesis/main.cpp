// makesis: builds a Symbian OS 6.x installation package (.SIS) from a package script.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/makesis/makesis.h"

namespace {

const char kUsage[] =
    "usage: makesis [-v] script.pkg [output.sis]\n"
    "  Builds an installation package for Symbian OS 6.x from a package script.\n"
    "  The output defaults to the script's name with the extension \".SIS\".\n"
    "  -v  tell each step\n";

}  // namespace

int main(int argc, char** argv) {
  tw::makesis::Options options;
  int positional = 0;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && (arg == "-h" || arg == "--help")) {
      std::cout << kUsage;
      return 0;
    } else if (!optionsDone && arg == "-v") {
      options.verbose = true;
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      std::cerr << "makesis: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else if (positional == 0) {
      options.script = arg, ++positional;
    } else if (positional == 1) {
      options.output = arg, ++positional;
    } else {
      std::cerr << "makesis: too many arguments\n" << kUsage;
      return 2;
    }
  }
  if (options.script.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  return tw::makesis::MakeSis(options, std::cout, std::cerr);
}
