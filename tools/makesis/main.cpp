// makesis: builds a Symbian OS 6.x installation package (.SIS) from a package script.
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/makesis/makesis.h"

namespace {

// Goes to standard output with kSyntax after it for -h. For a usage fault it goes to standard
// error without kSyntax, and the run ends with status 2.
const char kUsage[] =
    "usage: makesis [-h] [-v] [-d directory] [-r directory] [-c codepage] [--] script.pkg [output.sis]\n"
    "  Builds an installation package for Symbian OS 6 to 8 from a package script.\n"
    "  The output defaults to the script's name with the extension \".SIS\".\n"
    "  -h, --help  show this help and the script syntax\n"
    "  -v          tell each step\n"
    "  -d          look for relative source names in this folder (default: the script's folder)\n"
    "  -r          the folder that stands for the drive of a source written C:\\...\n"
    "  -c          code page of an 8-bit script that is not UTF-8 (default: 1251)\n"
    "  --          end of the options\n"
    "  A source C:\\...\\epoc32\\... is also looked for under $EPOCROOT/epoc32 (after -r).\n";

const char kSyntax[] =
    "\n"
    "Script (UTF-16 with a byte-order mark, UTF-8, or 8-bit text); tokens may span lines:\n"
    "  ; comment                                   to the end of the line\n"
    "  &EN,FR,...                                  languages: two-letter codes or numbers 0-1000\n"
    "  #{\"name\",...},(uid),major,minor,build[,IU][,SH][,NC][,TYPE=SA|SY|SO|SC|SP|SU]\n"
    "  (uid),major,minor,build,{\"name\",...}        a requisite\n"
    "  \"source\"-\"destination\"[,FF|FT|FR|FN|FM[,\"mime/type\"][,option...]]\n"
    "      FT: TC TS TA TE   FR: RI RR RB, then RS RW   FM: RS RW\n"
    "  \"text.txt\"-\"\",FT,TC                          a text shown at install, not kept\n"
    "  {\"source-1\" \"source-2\" ...}-\"destination\"[,options]   one source per language\n"
    "  @\"package.sis\",(uid)                         an embedded package\n"
    "  {@\"a.sis\" @\"b.sis\" ...},(uid)                  one embedded package per language\n"
    "  !({\"option\",...},{\"option\",...})              options the user picks\n"
    "  +(key=value,...)                            capabilities\n"
    "  IF condition ... [ELSEIF condition ...] [ELSE ...] ENDIF\n"
    "      condition: NOT, AND, OR, = <> < > <= >=, ( ), EXISTS(\"file\"), DEVCAP(n),\n"
    "      APPCAP(uid,n), variables (MachineUid, Language, optionN, ...), numbers, strings\n"
    "  *\"key\",\"certificate\"[,KEY=\"password\"]         a signature: a warning, the package is unsigned\n"
    "  \"text\"<13><10>\"more\"                          <n> is the character of Unicode number n\n"
    "Numbers are decimal or hexadecimal with 0x. A destination without a drive goes to c:.\n"
    "Symbian OS 9 scripts (%{...}, :\"...\", [...]) are refused: their packages are another format.\n";

}  // namespace

// Reads the arguments from left to right into an Options and hands over to MakeSis, whose 0 or 1
// becomes the exit status; 2 is kept for a command line that cannot be used. -h acts as soon as it
// is met, so "-h -z" shows the help, while "-z -h" fails on -z first.
int main(int argc, char** argv) {
  tw::makesis::Options options;
  int positional = 0;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsDone && arg == "--") {
      // Just the first "--" is dropped. Every argument after it is a file name, even with a dash
      // in front: "-- -a.pkg" builds from the script "-a.pkg".
      optionsDone = true;
    } else if (!optionsDone && (arg == "-h" || arg == "--help")) {
      std::cout << kUsage << kSyntax;
      return 0;
    } else if (!optionsDone && arg == "-v") {
      options.verbose = true;
    } else if (!optionsDone && (arg == "-d" || arg == "-r" || arg == "-c")) {
      // An empty value is refused too: an empty searchDir or driveRoot already means "not given",
      // so the option would be ignored without a word.
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
        std::cerr << "makesis: " << arg << " needs a value\n" << kUsage;
        return 2;
      }
      // Stepping i past the value keeps the loop from reading it again as a file name. The value
      // is taken as it stands, so "-d -v" names a folder "-v".
      const std::string value = argv[++i];
      if (arg == "-d") options.searchDir = value;
      else if (arg == "-r") options.driveRoot = value;
      else options.codePage = tw::makesis::CodePageName(value);
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1, so it does not get here and is taken as a file name.
      std::cerr << "makesis: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else if (positional == 0) {
      // An empty first argument is counted as well; the test after the loop then refuses it.
      options.script = arg, ++positional;
    } else if (positional == 1) {
      options.output = arg, ++positional;
    } else {
      std::cerr << "makesis: too many arguments\n" << kUsage;
      return 2;
    }
  }
  // getenv gives null for an unset variable, and a std::string must not be made from null. In that
  // case epocRoot stays empty, which means no such root.
  if (const char* epocRoot = std::getenv("EPOCROOT")) options.epocRoot = epocRoot;
  if (options.script.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  return tw::makesis::MakeSis(options, std::cout, std::cerr);
}
