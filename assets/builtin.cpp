#include "assets/builtin.h"

#include <string>

#include "platform/ascii.h"
#include "platform/error.h"
#include "raster/bmp.h"

namespace tw {

namespace embedded {
// Written by assets/embed.cmake into the build folder: a picture file's bytes by its exact name.
std::span<const std::uint8_t> PictureFile(std::string_view fileName);
}  // namespace embedded

namespace {

}  // namespace

std::span<const std::uint8_t> BuiltinBmpData(std::string_view resourceName) {
  for (std::size_t i = 0; i < AssetResourceNames.size(); ++i) {
    if (EqualIgnoringAsciiCase(AssetResourceNames[i], resourceName)) {
      return embedded::PictureFile(AssetFileNames[i]);
    }
  }
  return {};
}

Bitmap LoadBuiltinBitmap(std::string_view resourceName) {
  const std::span<const std::uint8_t> bytes = BuiltinBmpData(resourceName);
  if (bytes.empty()) {
    throw Error("There is no built-in picture named \"" + std::string(resourceName) + "\"");
  }
  return DecodeBmp(bytes);
}

}  // namespace tw
