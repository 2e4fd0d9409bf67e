// The BMP reader, whole and scaled: any input must end in a picture or a tw::Error, and the two
// must agree (fuzz/checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::BmpInputHolds(std::span<const std::uint8_t>(data, size))) std::abort();
  return 0;
}
