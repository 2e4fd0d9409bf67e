// The skin pair reader: a PNG and a description, refused with a tw::Error or opened into a skin
// that keeps its rules and opens again from its own export (fuzz/skin_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/skin_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::SkinPairHolds({data, size})) std::abort();
  return 0;
}
