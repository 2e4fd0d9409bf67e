// Writes the named seeds of the PNG, WebP, GIF, TIFF and HEIF readers' fuzz targets (fuzz/README.md):
//   make_picture_seeds fuzz/corpus/
// Small pictures of each kind, written by the format's own library: turned by EXIF, carrying a
// colour profile, transparent, interlaced, of each depth.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "raster/test_formats.h"
#include "raster/test_pictures.h"

namespace {

using namespace tw;

// Set once by main before a seed function runs, and it ends in a slash there because Write appends
// the target name straight onto it.
std::string root;

// Doesn't create folders, so the target's folder must already exist under root. A failed open
// leaves the stream in a failed state, so the one check after the write covers both steps. A
// failure is reported with its path and the next seeds are still tried.
void Write(const std::string& target, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = root + target + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// Drops the first six bytes, the length of the "Exif\0\0" mark that JPEG puts before the TIFF
// data; PNG and WebP chunks start at the TIFF header itself. The block must be at least six bytes
// long.
std::vector<std::uint8_t> Tiff(int orientation) {
  const std::vector<std::uint8_t> block = testing::ExifBlock(orientation);
  return {block.begin() + 6, block.end()};
}

// The rgba buffer holds 12 x 9 opaque pixels; fewRgba is the same picture with few colours and
// some transparent pixels, so it fits a palette with transparency.
void PngSeeds(const std::vector<std::uint8_t>& rgba, const std::vector<std::uint8_t>& fewRgba) {
  using F = testing::PngFormat;
  // The flags are positional: interlaced comes first, then sixteenBits, so a 16-bit picture
  // without interlacing must pass false before true.
  const auto format = [](F::Kind kind, bool interlaced = false, bool sixteenBits = false) {
    F f;
    f.kind = kind, f.interlaced = interlaced, f.sixteenBits = sixteenBits;
    return f;
  };
  Write("png_read", "rgb.png", testing::EncodeTestPng(12, 9, rgba, format(F::Rgb)));
  Write("png_read", "rgba_interlaced.png", testing::EncodeTestPng(12, 9, rgba, format(F::Rgba, true)));
  Write("png_read", "rgb16.png", testing::EncodeTestPng(12, 9, rgba, format(F::Rgb, false, true)));
  Write("png_read", "grey_interlaced16.png", testing::EncodeTestPng(12, 9, rgba, format(F::Grey, true, true)));
  Write("png_read", "palette_trns.png", testing::EncodeTestPng(12, 9, fewRgba, format(F::Palette)));
  F turned = format(F::Rgb);
  // Orientation 6 is a quarter turn, so the 12 x 9 pixels stand for a picture 9 wide and 12 high.
  turned.exif = Tiff(6);
  Write("png_read", "exif_6.png", testing::EncodeTestPng(12, 9, rgba, turned));
  F p3 = format(F::Rgb);
  p3.icc = testing::RgbProfile(testing::kDisplayP3);
  Write("png_read", "display_p3.png", testing::EncodeTestPng(12, 9, rgba, p3));
  F grey = format(F::Grey);
  // A grey PNG may only carry a grey profile, so the RGB profile used above would not do here.
  grey.icc = testing::LinearGreyProfile();
  Write("png_read", "grey_profile.png", testing::EncodeTestPng(12, 9, rgba, grey));
}

void WebpSeeds(const std::vector<std::uint8_t>& rgba, const std::vector<std::uint8_t>& fewRgba) {
  Write("webp", "lossless.webp", testing::EncodeTestWebp(12, 9, rgba));
  Write("webp", "alpha.webp", testing::EncodeTestWebp(12, 9, fewRgba));
  Write("webp", "exif_8_display_p3.webp",
        testing::EncodeTestWebp(12, 9, rgba, Tiff(8), testing::RgbProfile(testing::kDisplayP3)));
  // The frames differ: the first has transparent pixels and the second is opaque, so a reader that
  // takes the wrong frame gives another picture.
  Write("webp", "animation.webp", testing::EncodeTestWebpAnimation(12, 9, {fewRgba, rgba}, Tiff(6)));
  // Lossy, through the library's defaults.
  std::uint8_t* lossy = nullptr;
  // The stride is 12 * 4 = 48 bytes a row and 75 is the quality. The library allocates the output,
  // so it is copied into a vector before WebPFree releases it.
  const std::size_t size = WebPEncodeRGBA(rgba.data(), 12, 9, 12 * 4, 75, &lossy);
  Write("webp", "lossy.webp", std::vector<std::uint8_t>(lossy, lossy + size));
  WebPFree(lossy);
}

// Takes only the reduced picture, since a GIF frame has at most 256 colours and its pixels are
// either opaque or fully transparent.
void GifSeeds(const std::vector<std::uint8_t>& fewRgba) {
  testing::GifFormat f;
  Write("gif", "plain.gif", testing::EncodeTestGif(12, 9, fewRgba, f));
  f.interlaced = true;
  f.secondFrame = true;
  Write("gif", "interlaced_animation.gif", testing::EncodeTestGif(12, 9, fewRgba, f));
  f = {};
  // The frame overhangs the screen: 12 x 9 pixels placed at (3, 2) cover rows 2 to 10, but a
  // screen 7 high ends at row 6, so the last four rows fall outside.
  f.screenW = 20, f.screenH = 7, f.left = 3, f.top = 2;
  Write("gif", "frame_on_screen.gif", testing::EncodeTestGif(12, 9, fewRgba, f));
  f = {};
  f.icc = testing::RgbProfile(testing::kDisplayP3);
  Write("gif", "display_p3.gif", testing::EncodeTestGif(12, 9, fewRgba, f));
}

void TiffSeeds(const std::vector<std::uint8_t>& rgba, const std::vector<std::uint8_t>& fewRgba) {
  using F = testing::TiffFormat;
  // One format value serves the whole function. Each f = {} puts back the defaults; without it,
  // settings such as planar or bigEndian would leak into the next seed.
  F f;
  Write("tiff", "rgba_lzw_strips.tif", testing::EncodeTestTiff(12, 9, rgba, f));
  f.tiled = true, f.compression = COMPRESSION_ADOBE_DEFLATE;
  Write("tiff", "rgba_deflate_tiles.tif", testing::EncodeTestTiff(12, 9, fewRgba, f));
  f = {};
  f.kind = F::Rgb, f.planar = true, f.compression = COMPRESSION_PACKBITS, f.bigEndian = true, f.orientation = 6;
  Write("tiff", "planar_packbits_be_orientation_6.tif", testing::EncodeTestTiff(12, 9, rgba, f));
  f = {};
  f.kind = F::Rgb, f.compression = COMPRESSION_NONE, f.icc = testing::RgbProfile(testing::kDisplayP3);
  Write("tiff", "display_p3.tif", testing::EncodeTestTiff(12, 9, rgba, f));
  f = {};
  f.kind = F::Palette;
  Write("tiff", "palette.tif", testing::EncodeTestTiff(12, 9, fewRgba, f));
  f = {};
  f.kind = F::Grey, f.sixteenBits = true, f.icc = testing::LinearGreyProfile();
  Write("tiff", "grey16_profile.tif", testing::EncodeTestTiff(12, 9, rgba, f));
}

void HeifSeeds(const std::vector<std::uint8_t>& rgba) {
  testing::HeifFormat f;
  Write("heif", "lossless.heic", testing::EncodeTestHeic(12, 9, rgba, f));
  f.lossless = false, f.orientation = 6;
  Write("heif", "lossy_orientation_6.heic", testing::EncodeTestHeic(12, 9, rgba, f));
  f = {};
  f.icc = testing::RgbProfile(testing::kDisplayP3);
  Write("heif", "display_p3_icc.heic", testing::EncodeTestHeic(12, 9, rgba, f));
  f = {};
  // Here the colour space is given by a code for the primaries and not by an ICC profile.
  // Orientation 5 mirrors as well as turns, and it also swaps width and height.
  f.primaries = 12, f.orientation = 5;
  Write("heif", "display_p3_nclx_orientation_5.heic", testing::EncodeTestHeic(12, 9, rgba, f));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_picture_seeds CORPUS_DIR/\n");
    return 2;
  }
  root = argv[1];
  if (root.back() != '/') root += '/';
  const Bitmap picture = testing::PositionCoded(12, 9);
  std::vector<std::uint8_t> rgba = testing::OpaqueRgba(picture), few = rgba;
  // Steps by pixel, four bytes each. Keeping the top two bits turns 200 into 192 and leaves four
  // values each for red and green; with blue at 0 that is at most 16 colours.
  for (std::size_t i = 0; i < few.size(); i += 4) {
    few[i] = std::uint8_t(few[i] & 0xC0), few[i + 1] = std::uint8_t(few[i + 1] & 0xC0), few[i + 2] = 0;
    // i counts bytes, so i % 12 == 0 is every third pixel. Rows are 12 pixels wide, which makes
    // columns 0, 3, 6 and 9 transparent.
    few[i + 3] = i % 12 == 0 ? 0 : 255;
  }
  PngSeeds(rgba, few);
  WebpSeeds(rgba, few);
  GifSeeds(few);
  TiffSeeds(rgba, few);
  HeifSeeds(rgba);
  return 0;
}
