// Whole project archives (true CRCs, the stock pictures) around a fuzzed state text and entry
// names: the reader opens exactly those whose text and names are right (fuzz/project_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/project_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::ProjectArchiveHolds({data, size})) std::abort();
  return 0;
}
