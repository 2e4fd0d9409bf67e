// The project file reader: any input must be refused with a tw::Error or give a skin that keeps its
// rules and saves back as itself (fuzz/project_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/project_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::ProjectReaderHolds({data, size})) std::abort();
  return 0;
}
