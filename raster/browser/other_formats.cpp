// The site reads JPEG, PNG and BMP: the libraries of WebP, GIF, TIFF and HEIF are not built for
// the browser. Each of those files is still known by its first bytes, and refused by name, so the
// user learns which format to turn it into.
#include <cstring>
#include <span>
#include <string>

#include "platform/error.h"
#include "platform/i18n.h"
#include "raster/gif.h"
#include "raster/heif.h"
#include "raster/tiff.h"
#include "raster/webp.h"

namespace tw {

namespace {
[[noreturn]] void NotInBrowser(const std::string& kind, const std::string& path) {
  throw Error(Fill(Tr("tw", "Картинки %1 в браузере не читаются (файл %2): сохраните её как JPEG, PNG или BMP"), {kind, path}));
}
}  // namespace

bool StartsGif(std::span<const std::uint8_t> head) {
  return head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}
Bitmap LoadGifFile(const std::string& path, const PictureTarget&) { NotInBrowser("GIF", path); }

bool StartsTiff(std::span<const std::uint8_t> head) {
  if (head.size() < 4) return false;
  const bool little = head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
  const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
  return little || big;
}
Bitmap LoadTiffFile(const std::string& path, const PictureTarget&) { NotInBrowser("TIFF", path); }

bool StartsWebp(std::span<const std::uint8_t> head) {
  return head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0;
}
Bitmap LoadWebpFile(const std::string& path, const PictureTarget&) { NotInBrowser("WebP", path); }

bool StartsHeif(std::span<const std::uint8_t> head) {
  if (head.size() < 12 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return false;
  static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"};
  for (const char* brand : kBrands) {
    if (std::memcmp(head.data() + 8, brand, 4) == 0) return true;
  }
  return false;
}
Bitmap LoadHeifFile(const std::string& path, const PictureTarget&) { NotInBrowser("HEIF", path); }

}  // namespace tw
