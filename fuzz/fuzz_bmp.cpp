// The BMP reader, whole and scaled: any input must end in a picture or a tw::Error, and the two
// must agree (fuzz/checks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/checks.h"

namespace {

// An RLE file of a few bytes may rightly claim a picture of hundreds of megabytes, which the whole
// decode then fills; such inputs would slow the run a thousandfold, so only the scaled decode (which
// never holds the picture) takes them. The size is read as the decoder reads it.
bool Huge(std::span<const std::uint8_t> b) {
  auto u16 = [&](std::size_t at) { return std::int64_t(b[at] | b[at + 1] << 8); };
  auto i32 = [&](std::size_t at) {
    return std::int64_t(std::int32_t(std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16));
  };
  if (b.size() < 26) return false;
  const bool os2 = i32(14) == 12;
  const std::int64_t w = os2 ? u16(18) : i32(18);
  const std::int64_t h = os2 ? u16(20) : i32(22);
  return (w < 0 ? -w : w) * (h < 0 ? -h : h) > (std::int64_t(1) << 18);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (!tw::fuzzing::BmpReadersAgree(bytes, !Huge(bytes))) std::abort();
  return 0;
}
