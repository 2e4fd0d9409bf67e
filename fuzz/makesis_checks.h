#pragma once
// What makesis_fuzz asks of one input, shared with the GoogleTest that replays its committed
// inputs (tools/makesis/fuzz_inputs_test.cpp): the script parser and the writer together. Any
// script the parser accepts must give a package that the independent reader takes back with the
// same names and contents; a refused one must name its line.
#include <cstddef>
#include <span>
#include <string_view>

#include "tools/makesis/script.h"
#include "tools/makesis/sis_writer.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::fuzzing {

inline bool ScriptRoundTrips(std::span<const std::uint8_t> bytes) {
  using namespace tw::makesis;
  Package pkg;
  try {
    pkg = ParseScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "/nonexistent/");
  } catch (const ScriptError& e) {
    return e.line() >= 0;
  }
  // No file system here: each file's contents are made from its destination.
  for (File& f : pkg.files) f.data.assign(f.destination.begin(), f.destination.end());
  const auto sis = tw::sistest::ReadSis(WriteSis(pkg));
  if (sis.files.size() != pkg.files.size() || sis.requisites.size() != pkg.requisites.size()) return false;
  if (sis.name != tw::sistest::Wide(pkg.name)) return false;
  for (std::size_t i = 0; i < pkg.files.size(); ++i) {
    const File& f = pkg.files[pkg.files.size() - 1 - i];
    if (sis.files[i].destination != tw::sistest::Wide(f.destination) || sis.files[i].data != f.data) return false;
  }
  return true;
}

}  // namespace tw::fuzzing
