// The installation package reader: any input must be refused with a tw::Error or give records
// whose data inflates to the recorded sizes (fuzz/skin_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/skin_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::PackageReaderHolds({data, size})) std::abort();
  return 0;
}
