// The WebP reader of the picture import on the input as a file (fuzz/format_checks.h).
#include "fuzz/format_checks.h"
#include "fuzz/memfd_input.h"
#include "raster/webp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!tw::fuzzing::FormatReaderHolds(tw::LoadWebpFile, tw::fuzzing::MemfdInput(data, size))) std::abort();
  return 0;
}
