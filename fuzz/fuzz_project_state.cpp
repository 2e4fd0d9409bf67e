// The project's state text straight to its reader, past the archive and its CRCs: refused with a
// tw::Error, or a state that keeps its rules and is written back as itself (fuzz/project_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/project_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::ProjectStateHolds({data, size})) std::abort();
  return 0;
}
