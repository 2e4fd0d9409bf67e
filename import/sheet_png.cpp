#include "import/sheet_png.h"
#include "platform/i18n.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"

namespace tw {

namespace {

// The file as the library reads it, and what went wrong: the library's own message, or that the
// bytes ran out.
struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  bool ranOut = false;
  char message[256] = "";
};

// Never returns: the library's state is left for png_destroy_read_struct.
void OnError(png_structp png, png_const_charp message) {
  auto& source = *static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(source.message, sizeof source.message, "%s", message ? message : "");
  png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, extra image data) change nothing we read.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto& source = *static_cast<Source*>(png_get_io_ptr(png));
  if (n > source.bytes.size() - source.at) {
    source.ranOut = true;
    png_error(png, "file ends early");
  }
  std::memcpy(out, source.bytes.data() + source.at, n);
  source.at += n;
}

// "Картинка PNG "name"" or, without a name, "Картинка PNG".
std::string Picture(const std::string& name) {
  return name.empty() ? Tr("tw", "Картинка PNG") : Fill(Tr("tw", "Картинка PNG \"%1\""), {name});
}

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const std::string& name) : name_(name) {
    source_.bytes = bytes;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source_, OnError, OnWarning);
    if (!png_) throw Error(Tr("tw", "Не хватает памяти для чтения картинки PNG"));
    info_ = png_create_info_struct(png_);
    if (!info_) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw Error(Tr("tw", "Не хватает памяти для чтения картинки PNG"));
    }
    png_set_read_fn(png_, &source_, ReadBytes);
  }
  ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // One library call under the error handler. The step must hold nothing with a destructor, as
  // the library's longjmp skips its frame.
  template <class Step>
  void Run(Step&& step) {
    if (setjmp(png_jmpbuf(png_))) {
      if (source_.ranOut) throw Error(Fill(Tr("tw", "%1 обрезана: файл кончается раньше картинки"), {Picture(name_)}));
      throw Error(Fill(Tr("tw", "%1 повреждена (libpng: %2)"), {Picture(name_), source_.message}));
    }
    step();
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;

 private:
  Source source_;
  const std::string& name_;
};

std::uint8_t OverWhite(unsigned c, unsigned a) { return std::uint8_t((c * a + 255 * (255 - a) + 127) / 255); }

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

Bitmap DecodeSheetPng(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (!LooksLikePng(bytes)) {
    throw Error(name.empty() ? Tr("tw", "Файл не является картинкой PNG")
                             : Fill(Tr("tw", "Файл \"%1\" не является картинкой PNG"), {name}));
  }
  if (bytes.size() > kMaxSheetPngSize) throw Error(Fill(Tr("tw", "%1 слишком велика для листа скина"), {Picture(name)}));
  Reader r(bytes, name);
  png_structp png = r.png_;
  png_infop info = r.info_;
  // Only what makes the pixels is read: the colour chunks (gAMA, sRGB, iCCP, cHRM), text and
  // the rest are passed over unread, so none of them changes a stored sample.
  r.Run([&] { png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1); });
  r.Run([&] { png_read_info(png, info); });
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width != png_uint_32(kSheetPngWidth) || height != png_uint_32(kSheetPngHeight)) {
    throw Error(Fill(Tr("tw", "%1 размером %2 x %3 точек не лист скина: лист скина 176 x 229"),
                     {Picture(name), std::to_string(width), std::to_string(height)}));
  }
  const int colourType = png_get_color_type(png, info), bitDepth = png_get_bit_depth(png, info);
  // The stored samples as they are: palette entries and grey levels spread to 8-bit RGB, 16-bit
  // samples by their high byte, never a gamma or colour-space conversion.
  r.Run([&] {
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });
  const int channels = png_get_channels(png, info);
  if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != std::size_t(width) * channels) {
    throw Error(Fill(Tr("tw", "%1 не читается: неожиданный формат строк"), {Picture(name)}));
  }
  std::vector<std::uint8_t> pixels(std::size_t(width) * height * channels);
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[std::size_t(y) * width * channels];
  png_bytepp rowPointers = rows.data();
  r.Run([&] {
    png_read_image(png, rowPointers);
    png_read_end(png, nullptr);  // the rest of the file, up to its closing chunk
  });
  Bitmap sheet(kSheetPngWidth, kSheetPngHeight);
  for (int y = 0; y < kSheetPngHeight; ++y) {
    const std::uint8_t* in = rows[std::size_t(y)];
    std::uint8_t* out = sheet.Row(y);
    for (int x = 0; x < kSheetPngWidth; ++x, in += channels, out += 3) {
      if (channels == 4) {
        out[0] = OverWhite(in[0], in[3]), out[1] = OverWhite(in[1], in[3]), out[2] = OverWhite(in[2], in[3]);
      } else {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
      }
    }
  }
  return sheet;
}

}  // namespace tw
