#include "raster/bmp.h"
#include "platform/i18n.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/byte_reader.h"
#include "raster/draw.h"

namespace tw {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr std::uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40, kCoreHeaderSize = 12;
// Everything that precedes the pixels and that we read: the largest header, the three masks
// that follow a 40-byte one, and a full palette.
constexpr std::size_t kHeaderWindow = kFileHeaderSize + 124 + 12 + 256 * 4;

[[noreturn]] void Invalid() { throw Error(kInvalidBitmap); }

// One colour of a 16- or 32-bit pixel, scaled from its mask's width to 0..255 with rounding.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the mask moved down: the channel at full strength

  std::uint8_t Of(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    return std::uint8_t((v * 255 + max / 2) / max);
  }
};

Channel MakeChannel(std::uint32_t mask, int bpp) {
  Channel c;
  if (mask == 0) return c;  // a channel the file leaves out is black
  if (bpp < 32 && (mask >> bpp) != 0) Invalid();
  c.mask = mask;
  c.shift = std::countr_zero(mask);
  c.max = mask >> c.shift;
  if (((std::uint64_t(c.max) + 1) & c.max) != 0) Invalid();  // a gap in the mask
  return c;
}

struct Layout {
  int width = 0, height = 0;  // height always positive
  bool topDown = false;
  int bpp = 0;
  std::uint32_t compression = kRgb;
  // Indexed pictures; entries past the file's own repeat its last colour, which is how an index
  // beyond the palette is clamped without a test in the pixel loops.
  std::array<Rgb, 256> palette{};
  Channel red, green, blue;
  std::uint64_t pixels = 0;  // file offset of the pixel data
  std::uint64_t stride = 0;  // bytes a stored row, uncompressed pictures only

  bool Rle() const { return compression == kRle8 || compression == kRle4; }
};

enum class Limit { Held, Streamed };

// OS/2 2.x headers are the full 64 bytes cut after any of their fields: 16 to 40 bytes in steps
// of 4, the 2-byte fields from 40 to 48, then steps of 4 again. 40, 52 and 56 are read as the
// Windows headers of those sizes, which is what the files that carry them are.
bool Os2HeaderSize(std::uint32_t size) {
  if (size < 16 || size > 64) return false;
  return size % 4 == 0 || (size > 40 && size < 48 && size % 2 == 0);
}

// Reads and checks everything before the pixels, and that the pixels of an uncompressed picture
// are all there.
Layout ReadLayout(ByteSource& src, Limit limit) {
  ByteReader r = src.ReaderAt(0, std::size_t(std::min<std::uint64_t>(src.Size(), kHeaderWindow)));
  if (r.U8() != 'B' || r.U8() != 'M') Invalid();
  r.Skip(8);  // bfSize, wrong in many files, and the reserved words
  const std::uint32_t offBits = r.U32();
  const std::uint32_t headerSize = r.U32();
  const bool core = headerSize == kCoreHeaderSize;
  const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                       headerSize == 108 || headerSize == 124;
  const bool os2 = !windows && Os2HeaderSize(headerSize);

  std::int64_t width = 0, height = 0;
  unsigned planes = 0, bpp = 0;
  std::uint32_t compression = kRgb, colorsUsed = 0;
  std::array<std::uint32_t, 3> masks{};
  if (core) {
    width = r.U16();
    height = r.U16();
    planes = r.U16();
    bpp = r.U16();
  } else if (os2) {
    // The Windows 3 layout as far as it goes, every field left out reading as zero. Sizes are
    // unsigned and rows always bottom-up. Compression 3 and 4 mean Huffman 1D and RLE24 here,
    // which nothing writes any more: refused below with the other unknown compressions.
    width = r.U32();
    height = r.U32();
    planes = r.U16();
    bpp = r.U16();
    if (headerSize >= 20) compression = r.U32();
    if (compression > kRle4) Invalid();
    if (headerSize >= 36) {
      r.Skip(12);  // cbImage and the resolution
      colorsUsed = r.U32();
    }
  } else if (windows) {
    width = r.S32();
    height = r.S32();
    planes = r.U16();
    bpp = r.U16();
    compression = r.U32();
    r.Skip(12);  // biSizeImage (0 or wrong in many files) and the resolution
    colorsUsed = r.U32();
    r.Skip(4);  // biClrImportant
    // Larger headers carry the masks themselves; what follows them (alpha, colour space) does
    // not change the colours shown.
    if (headerSize >= 52) {
      for (auto& m : masks) m = r.U32();
    }
  } else {
    Invalid();
  }
  std::uint64_t headerEnd = kFileHeaderSize + headerSize;
  if (compression == kBitFields && headerSize == kInfoHeaderSize) {
    for (auto& m : masks) m = r.U32();
    headerEnd += 12;
  }

  if (planes != 1 || width <= 0 || height == 0) Invalid();
  Layout L;
  L.topDown = height < 0;
  if (height < 0) height = -height;
  const bool bppKnown =
      bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || (windows && (bpp == 16 || bpp == 32));
  if (!bppKnown) Invalid();
  switch (compression) {
    case kRgb:
      break;
    case kRle8:
      if (bpp != 8) Invalid();
      break;
    case kRle4:
      if (bpp != 4) Invalid();
      break;
    case kBitFields:
      if (bpp != 16 && bpp != 32) Invalid();
      break;
    default:
      Invalid();
  }
  L.compression = compression;
  if (L.Rle() && L.topDown) Invalid();
  if (limit == Limit::Held ? !BitmapSizeAllowed(width, height)
                           : width > kMaxStreamedBmpSide || height > kMaxStreamedBmpSide) {
    Invalid();
  }
  L.width = int(width);
  L.height = int(height);
  L.bpp = int(bpp);

  if (compression != kBitFields) {
    if (bpp == 16) masks = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }
  if (bpp == 16 || bpp == 32) {
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) Invalid();
    L.red = MakeChannel(masks[0], L.bpp);
    L.green = MakeChannel(masks[1], L.bpp);
    L.blue = MakeChannel(masks[2], L.bpp);
  }

  if (offBits < headerEnd || offBits > src.Size()) Invalid();
  L.pixels = offBits;

  if (bpp <= 8) {
    const std::uint32_t entrySize = core ? 3 : 4;
    const std::uint32_t most = 1u << bpp;
    if (colorsUsed > most) Invalid();
    const std::uint64_t room = (offBits - headerEnd) / entrySize;
    const std::uint32_t count =
        std::uint32_t(std::min<std::uint64_t>(colorsUsed ? colorsUsed : most, room));
    if (count == 0) Invalid();
    r.Seek(std::size_t(headerEnd));
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t bgr = r.U24();
      L.palette[i] = Rgb{std::uint8_t(bgr >> 16), std::uint8_t(bgr >> 8), std::uint8_t(bgr)};
      if (!core) r.Skip(1);
    }
    std::fill(L.palette.begin() + count, L.palette.end(), L.palette[count - 1]);
  }

  if (!L.Rle()) {
    L.stride = (std::uint64_t(L.width) * bpp + 31) / 32 * 4;
    if (L.stride > (src.Size() - L.pixels) / std::uint64_t(L.height)) Invalid();
  }
  return L;
}

void PutRgb(std::uint8_t* out, Rgb c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

// A stored row of an uncompressed picture into width RGB triples.
void DecodeRow(const Layout& L, ByteReader row, std::uint8_t* out) {
  const int w = L.width;
  switch (L.bpp) {
    case 1:
    case 4:
    case 8: {
      const int bits = L.bpp, mask = (1 << bits) - 1;
      for (int x = 0; x < w;) {
        const std::uint8_t byte = row.U8();
        for (int shift = 8 - bits; shift >= 0 && x < w; shift -= bits, ++x) {
          PutRgb(out + 3 * x, L.palette[(byte >> shift) & mask]);
        }
      }
      break;
    }
    case 16:
    case 32:
      for (int x = 0; x < w; ++x) {
        const std::uint32_t px = L.bpp == 16 ? row.U16() : row.U32();
        PutRgb(out + 3 * x, Rgb{L.red.Of(px), L.green.Of(px), L.blue.Of(px)});
      }
      break;
    case 24:
      for (int x = 0; x < w; ++x) {
        const std::uint32_t bgr = row.U24();
        PutRgb(out + 3 * x,
               Rgb{std::uint8_t(bgr >> 16), std::uint8_t(bgr >> 8), std::uint8_t(bgr)});
      }
      break;
  }
}

// Runs an RLE8 or RLE4 stream from the start of the pixels to its end-of-bitmap mark. Hands over
// the stored rows bottom first: emit(row, 1, indices) for each row the stream reached (at least
// width palette indices, 0 where nothing was set), emit(row, n, nullptr) for n rows it skipped.
template <class Emit>
void RunRle(const Layout& L, ByteSource& src, Emit emit) {
  StreamReader in(src, L.pixels);
  const bool four = L.compression == kRle4;
  const int h = L.height;
  // ImageMagick encodes each row out to its 4-byte padding, as the uncompressed form would store
  // it; those pixels are dropped, and only a run past the padding is an error.
  const int w = int((std::int64_t(L.width) * L.bpp + 31) / 32 * 32 / L.bpp);
  std::vector<std::uint8_t> row(std::size_t(w), 0);
  int x = 0, y = 0;
  int dirtyFrom = w, dirtyTo = 0;  // what to clear for the next row, so a sparse stream stays cheap
  const auto finishRow = [&] {
    emit(y, 1, row.data());
    if (dirtyFrom < dirtyTo) std::fill(row.begin() + dirtyFrom, row.begin() + dirtyTo, 0);
    dirtyFrom = w;
    dirtyTo = 0;
    ++y;
  };
  const auto claim = [&](int n) {
    if (y >= h || n > w - x) Invalid();
    dirtyFrom = std::min(dirtyFrom, x);
    dirtyTo = std::max(dirtyTo, x + n);
  };
  for (;;) {
    const int count = in.U8();
    const int value = in.U8();
    if (count > 0) {  // one byte repeated; in RLE4 its two halves alternate
      claim(count);
      const std::uint8_t even = four ? std::uint8_t(value >> 4) : std::uint8_t(value);
      const std::uint8_t odd = four ? std::uint8_t(value & 15) : std::uint8_t(value);
      for (int i = 0; i < count; ++i) row[std::size_t(x + i)] = (i & 1) ? odd : even;
      x += count;
    } else if (value == 0) {  // end of line
      if (y >= h) Invalid();
      finishRow();
      x = 0;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta: right and towards the top
      const int dx = in.U8(), dy = in.U8();
      if (dx > w - x || dy > h - y) Invalid();
      if (dy > 0) {
        finishRow();
        if (dy > 1) emit(y, dy - 1, nullptr);
        y += dy - 1;
      }
      x += dx;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      claim(value);
      std::size_t bytes = 0;
      if (four) {
        std::uint8_t pair = 0;
        for (int i = 0; i < value; ++i) {
          if ((i & 1) == 0) {
            pair = in.U8();
            ++bytes;
          }
          row[std::size_t(x + i)] = (i & 1) ? pair & 15 : pair >> 4;
        }
      } else {
        for (int i = 0; i < value; ++i) row[std::size_t(x + i)] = in.U8();
        bytes = std::size_t(value);
      }
      if (bytes & 1) in.Skip(1);
      x += value;
    }
  }
  if (y < h) {
    finishRow();
    if (y < h) emit(y, h - y, nullptr);
  }
}

// The output picture, receiving decoded source rows (counted from the top) and putting each on
// the output rows that nearest sampling takes from it. Without scaling it is a plain copy.
class Sampler {
 public:
  Sampler(int srcW, int srcH, int w, int h)
      : out_(w, h), srcW_(srcW), srcH_(srcH), columns_(std::size_t(w)) {
    for (int x = 0; x < w; ++x) columns_[std::size_t(x)] = NearestSource(x, w, srcW);
  }

  // The output rows d with NearestSource(d) in [from, to): the inverse of floor(d * srcH / h).
  std::pair<int, int> Rows(std::int64_t from, std::int64_t to) const {
    const std::int64_t h = out_.Height();
    return {int((from * h + srcH_ - 1) / srcH_), int((to * h + srcH_ - 1) / srcH_)};
  }
  bool Wants(int y) const {
    const auto [first, end] = Rows(y, y + 1);
    return first < end;
  }

  void Put(int y, const std::uint8_t* rgb) {
    const auto [first, end] = Rows(y, y + 1);
    if (first >= end) return;
    const std::size_t bytes = std::size_t(out_.Width()) * 3;
    std::uint8_t* dst = out_.Row(first);
    if (out_.Width() == srcW_) {
      std::memcpy(dst, rgb, bytes);
    } else {
      for (std::size_t x = 0; x < columns_.size(); ++x)
        std::memcpy(dst + 3 * x, rgb + 3 * std::size_t(columns_[x]), 3);
    }
    for (int d = first + 1; d < end; ++d) std::memcpy(out_.Row(d), dst, bytes);
  }

  void Fill(int from, int to, Rgb c) {
    const auto [first, end] = Rows(from, to);
    for (int d = first; d < end; ++d) {
      std::uint8_t* p = out_.Row(d);
      for (int x = 0; x < out_.Width(); ++x) PutRgb(p + 3 * x, c);
    }
  }

  Bitmap Take() { return std::move(out_); }

 private:
  Bitmap out_;
  int srcW_, srcH_;
  std::vector<int> columns_;
};

// The one decoding path: the full picture is the case w, h = its own size.
Bitmap DecodeRows(const Layout& L, ByteSource& src, int w, int h, const CancelToken* cancel = nullptr) {
  Sampler sampler(L.width, L.height, w, h);
  std::vector<std::uint8_t> rgb(std::size_t(L.width) * 3);
  if (L.Rle()) {
    RunRle(L, src, [&](int stored, int count, const std::uint8_t* indices) {
      CheckCancel(cancel);
      const int top = L.height - stored - count;  // RLE rows are always stored bottom-up
      if (!indices) {
        sampler.Fill(top, top + count, L.palette[0]);
      } else if (sampler.Wants(top)) {
        for (int x = 0; x < L.width; ++x) PutRgb(&rgb[3 * std::size_t(x)], L.palette[indices[x]]);
        sampler.Put(top, rgb.data());
      }
    });
  } else {
    int last = -1;
    for (int d = 0; d < h; ++d) {
      const int y = NearestSource(d, h, L.height);
      if (y == last) continue;  // Put already gave this row to every output row taking it
      last = y;
      CheckCancel(cancel);
      const std::uint64_t stored = L.topDown ? std::uint64_t(y) : std::uint64_t(L.height - 1 - y);
      DecodeRow(L, src.ReaderAt(L.pixels + stored * L.stride, std::size_t(L.stride)), rgb.data());
      sampler.Put(y, rgb.data());
    }
  }
  return sampler.Take();
}

Bitmap DecodeScaled(ByteSource& src, int w, int h, const CancelToken* cancel = nullptr) {
  const Layout L = ReadLayout(src, Limit::Streamed);
  if (w <= 0 || h <= 0) return Bitmap();
  if (!BitmapSizeAllowed(w, h)) throw Error(Tr("tw", "Картинка слишком велика"));
  return DecodeRows(L, src, w, h, cancel);
}

void PutU16(std::uint8_t*& p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p += 2;
}

void PutU32(std::uint8_t*& p, std::uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p, v >> 16);
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
  MemorySource src(bytes);
  const Layout L = ReadLayout(src, Limit::Held);
  return DecodeRows(L, src, L.width, L.height);
}

std::pair<int, int> BmpSize(std::span<const std::uint8_t> bytes) {
  MemorySource src(bytes);
  const Layout L = ReadLayout(src, Limit::Streamed);
  return {L.width, L.height};
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  if (bitmap.Empty()) Invalid();
  const std::uint32_t w = std::uint32_t(bitmap.Width()), h = std::uint32_t(bitmap.Height());
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  const std::uint32_t image = stride * h;
  const std::uint32_t offBits = kFileHeaderSize + kInfoHeaderSize;
  std::vector<std::uint8_t> out(offBits + std::size_t(image), 0);
  std::uint8_t* p = out.data();
  *p++ = 'B';
  *p++ = 'M';
  PutU32(p, offBits + image);
  PutU32(p, 0);  // reserved
  PutU32(p, offBits);
  PutU32(p, kInfoHeaderSize);
  PutU32(p, w);
  PutU32(p, h);  // positive: bottom-up
  PutU16(p, 1);  // planes
  PutU16(p, 24);
  PutU32(p, kRgb);
  PutU32(p, image);
  PutU32(p, 0);  // resolution: not stated
  PutU32(p, 0);
  PutU32(p, 0);  // no palette
  PutU32(p, 0);
  for (std::uint32_t row = 0; row < h; ++row) {
    const std::uint8_t* src = bitmap.Row(int(h - 1 - row));
    std::uint8_t* dst = out.data() + offBits + std::size_t(row) * stride;
    for (std::uint32_t x = 0; x < w; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  return out;
}

Bitmap LoadBmpFile(const std::string& path) { return DecodeBmp(fs::ReadFile(path)); }

void SaveBmpFile(const std::string& path, const Bitmap& bitmap) {
  fs::ReplaceFile(path, EncodeBmp(bitmap), fs::Durability::Scratch);
}

Bitmap DecodeBmpScaled(std::span<const std::uint8_t> bytes, int w, int h) {
  MemorySource src(bytes);
  return DecodeScaled(src, w, h);
}

Bitmap LoadBmpFileScaled(const std::string& path, int w, int h, const CancelToken* cancel) {
  FileSource src(path);
  return DecodeScaled(src, w, h, cancel);
}

Bitmap LoadBmpFileFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel) {
  FileSource src(path);
  const Layout L = ReadLayout(src, Limit::Streamed);
  const PictureSize s = FitInside(L.width, L.height, boxW, boxH);
  if (s.w == 0) return Bitmap();
  return DecodeRows(L, src, s.w, s.h, cancel);
}

}  // namespace tw
