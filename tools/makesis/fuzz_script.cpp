// Fuzzes the script parser and the writer together: any script the parser accepts must give a
// package that the independent reader takes back with the same names and contents.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"
#include "tools/makesis/test_sis_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tw::makesis;
  Package pkg;
  try {
    pkg = ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), "/nonexistent/");
  } catch (const ScriptError& e) {
    if (e.line() < 0) __builtin_trap();
    return 0;
  }
  // No file system here: each file's contents are made from its destination.
  for (File& f : pkg.files) f.data.assign(f.destination.begin(), f.destination.end());
  const auto sis = tw::sistest::ReadSis(WriteSis(pkg));
  if (sis.files.size() != pkg.files.size() || sis.requisites.size() != pkg.requisites.size()) __builtin_trap();
  if (sis.name != tw::sistest::Wide(pkg.name)) __builtin_trap();
  for (std::size_t i = 0; i < pkg.files.size(); ++i) {
    const File& f = pkg.files[pkg.files.size() - 1 - i];
    if (sis.files[i].destination != tw::sistest::Wide(f.destination) || sis.files[i].data != f.data) __builtin_trap();
  }
  return 0;
}
