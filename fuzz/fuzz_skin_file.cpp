// "Открыть скин..." on files: a description with its sheet beside it, a sheet with its
// description beside it, or a package; refused with a tw::Error or opened into a skin that holds,
// the same as the pair read from memory (fuzz/skin_checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/skin_checks.h"
#include "platform/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tw::testing::TempDir folder;
  if (!tw::fuzzing::SkinFileHolds({data, size}, folder.path())) std::abort();
  return 0;
}
