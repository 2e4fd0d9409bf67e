// Checks the sheet's PNG writer: a bitmap made from the input is encoded, read back by a strict
// reader of the one form the writer promises and compared pixel by pixel (fuzz/png_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/png_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::PngRoundTripHolds(std::span<const std::uint8_t>(data, size))) std::abort();
  return 0;
}
