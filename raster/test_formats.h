/*
 * Builds picture files in memory from plain RGBA samples, so that a reader can be checked against
 * known pixels. Each encoder takes w, h and a buffer of w x h x 4 bytes, row by row from the top,
 * with the options of its format, and returns the bytes of the whole file; TIFF alone goes through
 * a temporary file. OpaqueRgba makes such samples from a Bitmap. The profile builders give bytes
 * for the encoders' icc options, and DisplayP3ToSrgb computes the colour to expect for a Display
 * P3 pixel. Both WebP encoders end in WithWebpChunks, which adds the metadata.
 */
#pragma once
// For tests and fuzz seeds: pictures of the formats the import reads beside JPEG and BMP, written
// by each format's own library, and the colour profiles they carry.
#include <lcms2.h>
#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <utility>
#include <stdexcept>
#include <vector>

#include "raster/bitmap.h"

namespace tw::testing {

// RGBA samples of a bitmap, opaque.
inline std::vector<std::uint8_t> OpaqueRgba(const Bitmap& b) {
  std::vector<std::uint8_t> out;
  // The cast comes first so that the product is formed in size_t and not in int.
  out.reserve(std::size_t(b.Width()) * b.Height() * 4);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const Rgb c = b.Pixel(x, y);
      out.insert(out.end(), {c.r, c.g, c.b, 255});
    }
  }
  return out;
}

// The profile without the time it was made (header bytes 24 to 35), so the same one is the same file.
inline std::vector<std::uint8_t> Undated(std::vector<std::uint8_t> icc) {
  // The date field is twelve bytes, six 16-bit numbers. The size test lets a shorter buffer, even
  // an empty one, pass through without a write beyond its end.
  for (std::size_t i = 24; i < 36 && i < icc.size(); ++i) icc[i] = 0;
  return icc;
}

// A matrix-and-curve ICC profile with the sRGB tone curve and the given primaries (x, y of red,
// green, blue), white D65: Display P3 with kDisplayP3.
struct Primaries {
  // RgbProfile hands these to lcms as xyY triples with Y set to 1.
  double rx, ry, gx, gy, bx, by;
};
constexpr Primaries kDisplayP3 = {0.680, 0.320, 0.265, 0.690, 0.150, 0.060};

inline std::vector<std::uint8_t> RgbProfile(const Primaries& p) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{p.rx, p.ry, 1.0}, {p.gx, p.gy, 1.0}, {p.bx, p.by, 1.0}};
  // Parameters of lcms curve type 4 in the order g, a, b, c, d: (a * x + b) ^ g from d upwards,
  // and c * x below it.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
  // One curve serves all three channels. The profile takes its own copy, so the curve is freed
  // once, before the profile is saved.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  // With a null buffer the call reports the size needed; the second call then fills a buffer of
  // exactly that size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return Undated(bytes);
}

// A grey profile whose tone curve is gamma 1.0 (linear light), so a stored 128 is sRGB's 188.
inline std::vector<std::uint8_t> LinearGreyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.0);
  // D50 is the white point of the ICC connection space, so the grey axis needs no adaptation to
  // another white.
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return Undated(bytes);
}

// The colour a Display P3 pixel shows as in sRGB, by the textbook: the sRGB curve undone, the
// primaries changed by the matrix from P3 to sRGB (both D65), clipped, the curve put back.
inline Rgb DisplayP3ToSrgb(Rgb c) {
  // Takes a sample scaled to 0..1 back to linear light: 128 / 255 is 0.502 and gives about 0.216.
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const auto encode = [](double v) {
    // Colours outside sRGB are clipped before the power is taken, as a negative base with a
    // fractional exponent has no real value. Full P3 red comes in as 1.2249, -0.0420 and -0.0197
    // and so ends as 255, 0, 0.
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    const double e = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    // Adding 0.5 before the cast rounds to the nearest step, as the cast itself cuts the fraction
    // off.
    return std::uint8_t(e * 255 + 0.5);
  };
  const double r = linear(c.r / 255.0), g = linear(c.g / 255.0), b = linear(c.b / 255.0);
  // The factors of each row add up to 1 within rounding, so greys and white keep their values.
  return Rgb{encode(1.2249 * r - 0.2247 * g + 0.0000 * b), encode(-0.0420 * r + 1.0419 * g + 0.0000 * b),
             encode(-0.0197 * r - 0.0786 * g + 1.0979 * b)};
}

// Options of EncodeTestPng; the defaults give a plain 8-bit RGB file without metadata. sixteenBits
// has no effect on the palette kind, whose samples are indices.
struct PngFormat {
  enum Kind { Rgb, Rgba, Grey, Palette } kind = Rgb;
  bool interlaced = false;
  bool sixteenBits = false;
  std::vector<std::uint8_t> exif;  // an eXIf chunk: TIFF data
  std::vector<std::uint8_t> icc;   // an iCCP chunk
};

// A PNG of the RGBA samples (w x h) written by libpng: grey takes the red sample, the palette
// kind needs at most 256 colours and keeps alpha in tRNS.
inline std::vector<std::uint8_t> EncodeTestPng(int w, int h, const std::vector<std::uint8_t>& rgba,
                                               const PngFormat& f = {}) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> out;
  // The library hands over the file in pieces, and the callback appends each to out, which must
  // outlive the last write.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto& o = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        o.insert(o.end(), data, data + n);
      },
      nullptr);
  const int depth = f.sixteenBits && f.kind != PngFormat::Palette ? 16 : 8;
  const int type = f.kind == PngFormat::Rgb    ? PNG_COLOR_TYPE_RGB
                   : f.kind == PngFormat::Rgba ? PNG_COLOR_TYPE_RGBA
                   : f.kind == PngFormat::Grey ? PNG_COLOR_TYPE_GRAY
                                               : PNG_COLOR_TYPE_PALETTE;
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, type,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Kept in the order of first appearance, so a colour's position here is its palette index in the
  // rows.
  std::vector<std::uint32_t> colours;  // RGBA packed, for the palette kind
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
      std::vector<std::uint8_t>& row = rows[std::size_t(y)];
      // Adds one sample at the file's depth. At 16 bits 0x80 becomes 0x8080, which scales back to
      // exactly 0x80 in a reader that reduces to 8 bits.
      const auto put = [&](std::uint8_t v) {
        if (depth == 16) row.push_back(v);  // v * 257: the high byte and the low byte alike
        row.push_back(v);
      };
      switch (f.kind) {
        case PngFormat::Rgb:
          put(p[0]), put(p[1]), put(p[2]);
          break;
        case PngFormat::Rgba:
          put(p[0]), put(p[1]), put(p[2]), put(p[3]);
          break;
        case PngFormat::Grey:
          put(p[0]);
          break;
        case PngFormat::Palette: {
          // Alpha is part of the key, so the same RGB with two different alphas takes two palette
          // entries.
          const std::uint32_t c = std::uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
          std::size_t i = 0;
          while (i < colours.size() && colours[i] != c) ++i;
          // A colour not found is appended, and i already equals its new index. The 257th distinct
          // colour gets i = 256, which no longer fits a byte, and throws.
          if (i == colours.size()) colours.push_back(c);
          if (i > 255) throw std::runtime_error("more than 256 colours");
          row.push_back(std::uint8_t(i));
          break;
        }
      }
    }
  }
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  for (const std::uint32_t c : colours) {
    // Each packed colour is split again: red from the lowest byte, then green and blue, with alpha
    // from the highest. Both lists keep the order of colours, so entry i of one belongs to entry i
    // of the other.
    palette.push_back({png_byte(c), png_byte(c >> 8), png_byte(c >> 16)});
    alpha.push_back(png_byte(c >> 24));
  }
  // The palette and the other metadata must be set before png_write_info, which writes the chunks
  // that stand ahead of the pixels.
  if (f.kind == PngFormat::Palette) {
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
  }
  if (!f.icc.empty()) {
    png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, f.icc.data(), png_uint_32(f.icc.size()));
  }
  if (!f.exif.empty()) png_set_eXIf_1(png, info, png_uint_32(f.exif.size()), const_cast<png_bytep>(f.exif.data()));
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // These point into rows, which must stay unchanged until png_write_image returns.
  for (auto& r : rows) pointers.push_back(r.data());
  // Takes whole rows even for an interlaced file: the library makes the Adam7 passes itself.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Declared ahead because EncodeTestWebp calls it before its definition.
inline std::vector<std::uint8_t> WithWebpChunks(std::vector<std::uint8_t> out, const std::vector<std::uint8_t>& exif,
                                                const std::vector<std::uint8_t>& icc);

// A lossless WebP of the RGBA samples (exact: transparent pixels keep their colour), with EXIF
// (TIFF data) and ICCP chunks when given, put in by the muxer.
inline std::vector<std::uint8_t> EncodeTestWebp(int w, int h, const std::vector<std::uint8_t>& rgba,
                                                const std::vector<std::uint8_t>& exif = {},
                                                const std::vector<std::uint8_t>& icc = {}) {
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  config.exact = 1;
  WebPPicture picture;
  WebPPictureInit(&picture);
  // Set before the import, so that the samples are kept as ARGB. Otherwise they would be converted
  // to YUV and a lossless file would no longer give them back exactly.
  picture.use_argb = 1;
  picture.width = w, picture.height = h;
  WebPPictureImportRGBA(&picture, rgba.data(), w * 4);
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  // The encoder passes its output to this callback, which gathers it in writer through custom_ptr.
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  if (!WebPEncode(&config, &picture)) throw std::runtime_error("WebPEncode");
  WebPPictureFree(&picture);
  // The bytes are copied out first, as clearing the writer frees its memory.
  std::vector<std::uint8_t> out(writer.mem, writer.mem + writer.size);
  WebPMemoryWriterClear(&writer);
  return WithWebpChunks(out, exif, icc);
}

// The WebP file with EXIF and ICCP chunks put in by the muxer, when given.
inline std::vector<std::uint8_t> WithWebpChunks(std::vector<std::uint8_t> out, const std::vector<std::uint8_t>& exif,
                                                const std::vector<std::uint8_t>& icc) {
  // With nothing to add, the encoder's bytes are returned unchanged and the muxer is not used.
  if (exif.empty() && icc.empty()) return out;
  const WebPData image = {out.data(), out.size()};
  // The 1 makes the muxer copy the data, so out can be overwritten below while mux still exists.
  WebPMux* mux = WebPMuxCreate(&image, 1);
  const WebPData exifData = {exif.data(), exif.size()}, iccData = {icc.data(), icc.size()};
  if (!exif.empty()) WebPMuxSetChunk(mux, "EXIF", &exifData, 1);
  if (!icc.empty()) WebPMuxSetChunk(mux, "ICCP", &iccData, 1);
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux, &assembled) != WEBP_MUX_OK) throw std::runtime_error("WebPMuxAssemble");
  // The assembled buffer belongs to this function, so it is copied into out before WebPDataClear
  // frees it.
  out.assign(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// A lossless WebP animation of whole frames (RGBA, w x h each), 100 ms apiece.
inline std::vector<std::uint8_t> EncodeTestWebpAnimation(int w, int h,
                                                         const std::vector<std::vector<std::uint8_t>>& frames,
                                                         const std::vector<std::uint8_t>& exif = {},
                                                         const std::vector<std::uint8_t>& icc = {}) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  config.exact = 1;
  // Start time of the next frame in milliseconds: three frames start at 0, 100 and 200.
  int timestamp = 0;
  for (const auto& frame : frames) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = w, picture.height = h;
    WebPPictureImportRGBA(&picture, frame.data(), w * 4);
    WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
    WebPPictureFree(&picture);
    timestamp += 100;
  }
  // The null frame marks the end and gives the last frame its length: after three frames the time
  // is 300, so the third also lasts 100 ms.
  WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
  WebPData assembled;
  WebPDataInit(&assembled);
  if (!WebPAnimEncoderAssemble(encoder, &assembled)) throw std::runtime_error("WebPAnimEncoderAssemble");
  std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  WebPAnimEncoderDelete(encoder);
  // The metadata goes in after the animation is assembled, by the same route as for a still
  // picture.
  return WithWebpChunks(out, exif, icc);
}

// Options of EncodeTestGif. The frame keeps the size w x h whatever the screen is; a screen size
// of 0 is replaced for each side on its own.
struct GifFormat {
  bool interlaced = false;
  std::vector<std::uint8_t> icc;  // in an ICCRGBG1012 application extension
  bool secondFrame = false;       // a second frame of other colours after the first
  int screenW = 0, screenH = 0;   // the logical screen, the frame's size when 0
  int left = 0, top = 0;          // where the frame lies on it
};

// A GIF of the RGBA samples, one global palette of their colours (at most 255; a pixel of alpha
// under 128 takes the transparent index 255), written by giflib.
inline std::vector<std::uint8_t> EncodeTestGif(int w, int h, const std::vector<std::uint8_t>& rgba,
                                               const GifFormat& f = {}) {
  // The table has the full 256 entries, as a GIF colour table's length is a power of two. Entries
  // not used stay black, and 255 is kept for transparency.
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  int used = 0;
  bool transparent = false;
  std::vector<GifPixelType> indices;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // GIF has no partial alpha: 127 becomes transparent and loses its colour, while 128 becomes
    // fully opaque.
    if (rgba[i + 3] < 128) {
      indices.push_back(255);
      transparent = true;
      continue;
    }
    int k = 0;
    while (k < used && !(colours[std::size_t(k)].Red == rgba[i] && colours[std::size_t(k)].Green == rgba[i + 1] &&
                         colours[std::size_t(k)].Blue == rgba[i + 2])) {
      ++k;
    }
    // Reaching used means that the colour is new and takes the next free entry. The check stops at
    // 255 entries, so an opaque pixel cannot get the transparent index.
    if (k == used) {
      if (used == 255) throw std::runtime_error("more than 255 colours");
      colours[std::size_t(used++)] = GifColorType{rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    indices.push_back(GifPixelType(k));
  }
  std::vector<std::uint8_t> out;
  int error = 0;
  // The callback returns the number of bytes taken; giflib treats a different number as a failed
  // write.
  GifFileType* gif = EGifOpen(
      &out,
      [](GifFileType* g, const GifByteType* data, int n) {
        auto& o = *static_cast<std::vector<std::uint8_t>*>(g->UserData);
        o.insert(o.end(), data, data + n);
        return n;
      },
      &error);
  // Selects GIF89a, the version that defines the extension blocks used below.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifPutScreenDesc(gif, f.screenW ? f.screenW : w, f.screenH ? f.screenH : h, 8, 0, map);
  // The library keeps its own copy of the colour map, so this one can go at once.
  GifFreeMapObject(map);
  if (!f.icc.empty()) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "ICCRGBG1012");
    // A sub-block's length is stored in one byte, so the profile is cut into pieces of at most
    // 255: 600 bytes go out as 255, 255 and 90.
    for (std::size_t at = 0; at < f.icc.size(); at += 255) {
      EGifPutExtensionBlock(gif, int(std::min<std::size_t>(255, f.icc.size() - at)), f.icc.data() + at);
    }
    EGifPutExtensionTrailer(gif);
  }
  // Writes one frame at the same place and with the same interlacing. The order of calls is the
  // file's order: graphic control, image descriptor, then the lines.
  const auto frame = [&](const std::vector<GifPixelType>& pixels) {
    if (transparent) {
      // Flag 1 switches transparency on, the two zero bytes are the delay, and 255 is the
      // transparent index.
      const GifByteType control[4] = {1, 0, 0, 255};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    EGifPutImageDesc(gif, f.left, f.top, w, h, f.interlaced, nullptr);
    std::vector<int> order;
    // The library writes lines as they come, so interlaced ones must be given in GIF's four
    // passes. For a height of 10 that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    if (f.interlaced) {
      for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
        for (int y = start; y < h; y += step) order.push_back(y);
      }
    } else {
      for (int y = 0; y < h; ++y) order.push_back(y);
    }
    for (const int y : order) {
      // A copy of the line, because EGifPutLine takes a buffer it may change, and pixels is const.
      std::vector<GifPixelType> line(pixels.begin() + std::ptrdiff_t(y) * w, pixels.begin() + std::ptrdiff_t(y + 1) * w);
      EGifPutLine(gif, line.data(), w);
    }
  };
  frame(indices);
  if (f.secondFrame) {
    std::vector<GifPixelType> other = indices;
    // Mirrors the indices, so 3 becomes 251, and turns transparent pixels into entry 0. The result
    // is never 255, so the second frame has no transparent pixel.
    for (GifPixelType& p : other) p = GifPixelType(p == 255 ? 0 : 254 - p);
    frame(other);
  }
  // Writes the trailer byte that ends the file and frees gif, so out is complete only after this
  // call.
  EGifCloseFile(gif, &error);
  return out;
}

// Options of EncodeTestTiff. rowsPerStrip counts only when tiled is false, and sixteenBits does
// not apply to the palette kind.
struct TiffFormat {
  enum Kind { Rgba, Rgb, Grey, Palette } kind = Rgba;
  std::uint16_t compression = COMPRESSION_LZW;
  int rowsPerStrip = 3;
  bool tiled = false;  // 32 x 32 tiles
  bool planar = false;  // one plane for each sample
  bool sixteenBits = false;
  bool bigEndian = false;
  int orientation = 1;
  std::vector<std::uint8_t> icc;
};

// A TIFF of the RGBA samples written by libtiff: alpha unassociated, grey the red sample, the
// palette kind of at most 256 colours (alpha dropped).
inline std::vector<std::uint8_t> EncodeTestTiff(int w, int h, const std::vector<std::uint8_t>& rgba,
                                                const TiffFormat& f = {}) {
  char name[] = "/tmp/taliwen-test-tiff-XXXXXX";
  // mkstemp replaces the X's in name, so the array must be writable; the same name serves later
  // for reading the file back and removing it.
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("mkstemp");
  // The second letter of the mode sets the byte order of the file: b for big-endian, l for
  // little-endian.
  TIFF* tif = TIFFFdOpen(fd, name, f.bigEndian ? "wb" : "wl");
  const int samples = f.kind == TiffFormat::Rgba ? 4 : f.kind == TiffFormat::Rgb ? 3 : 1;
  const int bits = f.sixteenBits && f.kind != TiffFormat::Palette ? 16 : 8;
  // TIFFSetField takes variable arguments and cannot convert them, so the casts here and below
  // give each tag the type it expects.
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bits));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               f.kind == TiffFormat::Grey ? PHOTOMETRIC_MINISBLACK
               : f.kind == TiffFormat::Palette ? PHOTOMETRIC_PALETTE
                                               : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, f.compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, std::uint16_t(f.orientation));
  if (f.kind == TiffFormat::Rgba) {
    // Tells readers that the fourth sample is alpha and that the colours are not multiplied by it.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (!f.icc.empty()) TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(f.icc.size()), f.icc.data());
  // The samples of each pixel, 8 bits each, before packing.
  std::vector<std::uint8_t> values;
  // Distinct colours in order of first appearance; the position is the palette index. Unlike in
  // the PNG encoder, alpha is not part of the key, so pixels that differ in alpha alone share an
  // entry.
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    switch (f.kind) {
      case TiffFormat::Rgba: values.insert(values.end(), {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}); break;
      case TiffFormat::Rgb: values.insert(values.end(), {rgba[i], rgba[i + 1], rgba[i + 2]}); break;
      case TiffFormat::Grey: values.push_back(rgba[i]); break;
      case TiffFormat::Palette: {
        const std::uint32_t c = std::uint32_t(rgba[i]) | rgba[i + 1] << 8 | rgba[i + 2] << 16;
        std::size_t k = 0;
        while (k < colours.size() && colours[k] != c) ++k;
        if (k == colours.size()) colours.push_back(c);
        if (k > 255) throw std::runtime_error("more than 256 colours");
        values.push_back(std::uint8_t(k));
        break;
      }
    }
  }
  if (f.kind == TiffFormat::Palette) {
    // An 8-bit palette picture needs 256 entries in each channel, however few are used; the rest
    // stay 0.
    std::vector<std::uint16_t> r(256), g(256), b(256);
    for (std::size_t k = 0; k < colours.size(); ++k) {
      // Colour map entries have 16 bits. Multiplying by 257 spreads 0..255 over the full range:
      // 128 becomes 32896 and 255 becomes 65535.
      r[k] = std::uint16_t((colours[k] & 0xFF) * 257), g[k] = std::uint16_t((colours[k] >> 8 & 0xFF) * 257);
      b[k] = std::uint16_t((colours[k] >> 16 & 0xFF) * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // Sample s of pixel (x, y), packed at the file's depth, into out.
  const auto put = [&](std::vector<std::uint8_t>& out, int x, int y, int s) {
    // Positions outside the picture give 0, which pads the tiles at the right and bottom edges to
    // their full size.
    const std::uint8_t v = x < w && y < h ? values[(std::size_t(y) * w + x) * samples + s] : 0;
    if (bits == 16) {
      // Both bytes of v * 257 are equal, 0x12 giving 0x1212, so a swap of bytes leaves the value
      // as it is.
      const std::uint16_t wide = std::uint16_t(v * 257);
      out.insert(out.end(), {std::uint8_t(wide), std::uint8_t(wide >> 8)});  // the library swaps for MM
    } else {
      out.push_back(v);
    }
  };
  // In the loops below, plane + s is the sample's number in both layouts. Planar RGB runs through
  // planes 0 to 2 with s = 0; the other layout has the one plane 0 with s from 0 to 2.
  const int planes = f.planar ? samples : 1, perPlane = f.planar ? 1 : samples;
  if (f.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 32u);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 32u);
    for (int plane = 0; plane < planes; ++plane) {
      // Tiles start at multiples of 32, so a 40 x 40 picture takes four, and those at the edge are
      // partly padding.
      for (int ty = 0; ty < h; ty += 32) {
        for (int tx = 0; tx < w; tx += 32) {
          std::vector<std::uint8_t> tile;
          for (int y = ty; y < ty + 32; ++y) {
            for (int x = tx; x < tx + 32; ++x) {
              for (int s = 0; s < perPlane; ++s) put(tile, x, y, plane + s);
            }
          }
          // The 0 is the depth coordinate of a flat picture; the last argument picks the plane and
          // is 0 when samples lie together.
          TIFFWriteTile(tif, tile.data(), std::uint32_t(tx), std::uint32_t(ty), 0, std::uint16_t(plane));
        }
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(f.rowsPerStrip));
    // The rows of one plane are written from top to bottom before the next plane starts, as a
    // compressed strip can only be written in sequence.
    for (int plane = 0; plane < planes; ++plane) {
      for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> line;
        for (int x = 0; x < w; ++x) {
          for (int s = 0; s < perPlane; ++s) put(line, x, y, plane + s);
        }
        TIFFWriteScanline(tif, line.data(), std::uint32_t(y), std::uint16_t(plane));
      }
    }
  }
  // Writes out what is still buffered and the directory, and closes fd, so the file can be read
  // back only after this.
  TIFFClose(tif);
  std::ifstream in(name, std::ios::binary);
  std::vector<std::uint8_t> out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(name);
  return out;
}

// Options of EncodeTestHeic. The orientation uses EXIF's numbers 1 to 8, and the ICC profile is
// written beside the nclx description, not in place of it.
struct HeifFormat {
  int orientation = 1;  // written as irot and imir boxes
  std::vector<std::uint8_t> icc;
  int primaries = 1;  // nclx colour primaries (1 sRGB's, 12 Display P3's), transfer sRGB's
  bool lossless = true;  // 4:4:4 with the identity matrix: the samples come back exactly
  bool fast = false;     // x265's quickest preset, for large pictures
};

// A HEIC of the RGBA samples (alpha dropped) through libheif's HEVC encoder (x265).
inline std::vector<std::uint8_t> EncodeTestHeic(int w, int h, const std::vector<std::uint8_t>& rgba,
                                                const HeifFormat& f = {}) {
  heif_context* ctx = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  // Fails when this libheif has no HEVC encoder, as that depends on how the library was built and
  // on its plugins.
  if (heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    throw std::runtime_error("no HEVC encoder");
  }
  heif_encoder_set_lossless(encoder, f.lossless);
  if (!f.lossless) heif_encoder_set_lossy_quality(encoder, 90);
  // Lossless needs 4:4:4, since 4:2:0 keeps one colour sample for each block of 2 x 2 pixels.
  heif_encoder_set_parameter_string(encoder, "chroma", f.lossless ? "444" : "420");
  if (f.fast) heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
  heif_image* image = nullptr;
  heif_image_create(w, h, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, w, h, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  for (int y = 0; y < h; ++y) {
    // Rows are placed by stride, which may be larger than w * 3 because the library can pad them.
    // Three of every four bytes are copied, which drops alpha.
    for (int x = 0; x < w; ++x) std::memcpy(plane + std::size_t(y) * stride + x * 3, &rgba[(std::size_t(y) * w + x) * 4], 3);
  }
  if (!f.icc.empty()) heif_image_set_raw_color_profile(image, "prof", f.icc.data(), f.icc.size());
  heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
  heif_nclx_color_profile_set_color_primaries(nclx, std::uint16_t(f.primaries));
  heif_nclx_color_profile_set_transfer_characteristics(nclx, heif_transfer_characteristic_IEC_61966_2_1);
  // The identity matrix stores the RGB samples themselves, so no rounding comes from a change to
  // luma and chroma. The lossy file uses the BT.601 matrix.
  heif_nclx_color_profile_set_matrix_coefficients(
      nclx, f.lossless ? heif_matrix_coefficients_RGB_GBR : heif_matrix_coefficients_ITU_R_BT_601_6);
  // Samples use the whole range 0 to 255, not the narrower video range.
  nclx->full_range_flag = 1;
  heif_image_set_nclx_color_profile(image, nclx);
  heif_encoding_options* options = heif_encoding_options_alloc();
  // The options only point to nclx, so it is freed after the encoding.
  options->output_nclx_profile = nclx;
  options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
  options->macOS_compatibility_workaround_no_nclx_profile = 0;  // write the nclx box
  // The values of heif_orientation are the EXIF numbers, so a cast is enough.
  options->image_orientation = heif_orientation(f.orientation);
  // The result is checked after the four releases below, so they happen whether the encoding
  // worked or not.
  const heif_error e = heif_context_encode_image(ctx, image, encoder, options, nullptr);
  heif_encoding_options_free(options);
  heif_nclx_color_profile_free(nclx);
  heif_image_release(image);
  heif_encoder_release(encoder);
  if (e.code != heif_error_Ok) throw std::runtime_error(e.message);
  std::vector<std::uint8_t> out;
  // The 1 is the version of the writer interface. The callback gets out through the last argument
  // of heif_context_write and appends the data to it.
  heif_writer writer = {1, [](heif_context*, const void* data, std::size_t size, void* user) {
                          auto& o = *static_cast<std::vector<std::uint8_t>*>(user);
                          o.insert(o.end(), static_cast<const std::uint8_t*>(data),
                                   static_cast<const std::uint8_t*>(data) + size);
                          return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                        }};
  heif_context_write(ctx, &writer, &out);
  heif_context_free(ctx);
  return out;
}

}  // namespace tw::testing
