// The GIF reader of the picture import on the input as a file (fuzz/format_checks.h).
#include "fuzz/format_checks.h"
#include "fuzz/memfd_input.h"
#include "raster/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::FormatReaderHolds(tw::LoadGifFile, tw::fuzzing::MemfdInput(data, size))) std::abort();
  return 0;
}
