// Fuzzes the script reader and the writer together: any script the reader accepts must give a
// package that the independent reader takes back with the same lines, names and contents
// (fuzz/makesis_checks.h).
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/makesis_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::ScriptRoundTrips(std::span<const std::uint8_t>(data, size))) __builtin_trap();
  return 0;
}
