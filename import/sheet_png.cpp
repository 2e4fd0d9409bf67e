/*
 * Checks that bytes are a PNG of the sheet's size and decodes them to an RGB bitmap through
 * libpng's simplified reader, going from signature to header to pixels and throwing Error where a
 * step fails.
 */
#include "import/sheet_png.h"

#include <png.h>

#include <cstring>
#include <string>

#include "platform/error.h"

namespace tw {

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

Bitmap DecodeSheetPng(std::span<const std::uint8_t> bytes) {
  if (!LooksLikePng(bytes)) throw Error("Файл не является картинкой PNG");
  if (bytes.size() > kMaxSheetPngSize) throw Error("Картинка PNG слишком велика для листа скина");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    // Throwing does not release what libpng holds, so the failure paths from here on free the
    // image first.
    png_image_free(&image);
    throw Error("Картинка PNG повреждена");
  }
  if (image.width != png_uint_32(kSheetPngWidth) || image.height != png_uint_32(kSheetPngHeight)) {
    const std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    png_image_free(&image);
    throw Error("Картинка " + size + " точек не лист скина: лист скина 176 x 229");
  }
  // Set after the header read, which fills in the file's own format. A format without alpha makes
  // libpng blend transparent pixels onto the background colour passed below.
  image.format = PNG_FORMAT_RGB;
  Bitmap sheet(kSheetPngWidth, kSheetPngHeight);
  const png_color white{255, 255, 255};
  // Rows are contiguous in the bitmap, top row first, three bytes a pixel.
  if (!png_image_finish_read(&image, &white, sheet.Row(0), 0, nullptr)) {
    png_image_free(&image);
    throw Error("Картинка PNG повреждена");
  }
  png_image_free(&image);
  return sheet;
}

}  // namespace tw
