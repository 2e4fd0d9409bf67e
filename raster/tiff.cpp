/*
 * Reads a TIFF through libtiff and turns it into a sampled Bitmap. LoadTiffFile builds a Decoder,
 * which opens the file, then calls ReadHeader and Decode in that order, because Decode relies on
 * the sizes, the band height and the image_ state that ReadHeader sets up. Decode pulls bands of
 * rows out of libtiff, undoes the alpha multiplication and hands the wanted rows to a
 * ShownSampler, which builds the result. Failures leave as Error: Damaged picks the wording from
 * the file's length and from the first message libtiff reported.
 */
#include "raster/tiff.h"
#include "platform/i18n.h"

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/exif.h"

namespace tw {

namespace {

struct Messages {
  char first[256] = {};
};

// Keeps the first non-empty message of a file and drops later ones. Damaged reads it when it words
// its error.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto& m = *static_cast<Messages*>(user);
  if (m.first[0] == 0) {
    char text[200];
    std::vsnprintf(text, sizeof text, format, args);
    (void)module;  // the file name or a function of the library
    std::snprintf(m.first, sizeof m.first, "%s", text);
  }
  return 1;  // handled: nothing goes to stderr
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Owns the descriptor, the libtiff handle and the RGBA reader state for one file. ReadHeader must
// succeed before Decode is called.
class Decoder {
 public:
  explicit Decoder(const std::string& path) : path_(path), fd_(fs::OpenRegularFile(path)) {
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) NoMemory();
    // Caps any single allocation inside libtiff, so a header claiming a huge size fails there
    // instead of exhausting memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(PictureMemoryBudget()));
    // libtiff keeps the address of messages_ for as long as the handle lives. The options object
    // itself may go once the open call returns.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &messages_);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, nullptr);
    // Not mapped: a file cut while mapped would end the program.
    tif_ = TIFFFdOpenExt(fd_.get(), path.c_str(), "rm", options.get());
    if (!tif_) Damaged();
  }
  ~Decoder() {
    // The RGBA state refers to the handle, so it has to end before the handle is cleaned up.
    if (begun_) TIFFRGBAImageEnd(&image_);
    if (tif_) TIFFCleanup(tif_);  // the descriptor is fd_'s to close
  }
  // A copy would free the same handle twice, and the error handler would still point at the
  // messages_ of the first object.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void ReadHeader() {
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h) || w == 0 ||
        h == 0) {
      Damaged();
    }
    width_ = w, height_ = h;
    std::uint16_t orientation = 1;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);
    // Orientation has eight defined values; anything else, such as 0 or 9, is taken as 1, the
    // picture as stored.
    orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
    std::uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tif_, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile) {
      colours_ = SrgbConversion({static_cast<const std::uint8_t*>(profile), profileSize});
    }
    // One band: a strip, or a row of tiles, which the library reads whole.
    std::uint64_t libraryBytes = 0;
    if (TIFFIsTiled(tif_)) {
      std::uint32_t tileH = 0;
      TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tileH);
      band_ = tileH;
      libraryBytes = ClaimedBytes(TIFFTileSize64(tif_), 2);
    } else {
      std::uint32_t rows = 0;
      TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rows);
      band_ = rows;
      libraryBytes = ClaimedBytes(TIFFStripSize64(tif_), 2);
    }
    // A file with no rows-per-strip tag gets the library's default, the largest 32-bit number,
    // which becomes the full height here. The lower bound of 1 keeps the loop in Decode moving
    // when the tag holds 0.
    band_ = std::clamp<std::uint64_t>(band_, 1, height_);
    // Strips or tiles never share their bytes in a real file; a few kilobytes pointed at a
    // thousand times would keep the decoder busy for minutes.
    struct stat st {};
    if (::fstat(fd_.get(), &st) == 0) {
      const std::uint32_t striles = TIFFIsTiled(tif_) ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
      std::uint64_t total = 0;
      for (std::uint32_t i = 0; i < striles; ++i) {
        int failed = 0;
        // The running sum is compared after each part, so the loop stops at the first excess. Two
        // strips of 600 bytes in a 1000-byte file are refused at the second one.
        total += TIFFGetStrileByteCountWithErr(tif_, i, &failed);
        if (total > std::uint64_t(st.st_size)) {
          throw Error(Fill(Tr("tw", "Файл %1 повреждён: картинку TIFF в нём не прочесть (её части делят одни и те же байты)"), {path_}));
        }
      }
    }
    // Four bytes a pixel for the band buffer of Decode, together with the library's share worked
    // out above. A picture 1000 wide with 64-row strips needs 256000 bytes for that buffer,
    // whatever its height.
    const std::uint64_t need = ClaimedBytes(width_ * 4, band_, libraryBytes);
    if (need > PictureMemoryBudget()) throw Error(TooLargeForMemory("TIFF", path_, width_, height_, need));
    char why[1024] = {};
    // Asked before Begin so that a valid but unsupported form gets its own message with the
    // library's reason, not the one for damage.
    if (!TIFFRGBAImageOK(tif_, why)) {
      throw Error(Fill(Tr("tw", "Файл %1: такая картинка TIFF не поддерживается (%2)"), {path_, why}));
    }
    // The 1 makes libtiff stop at a read error, so a bad strip fails TIFFRGBAImageGet in Decode
    // instead of leaving a gap in the picture.
    if (!TIFFRGBAImageBegin(&image_, tif_, 1, why)) Damaged();
    // Set only after Begin has succeeded; the destructor must not end a state that was never
    // begun.
    begun_ = true;
    // The rows as stored: the turn is ours to make.
    image_.req_orientation = image_.orientation;
  }

  // Sizes after the turn: a picture stored 400 by 300 whose orientation transposes is shown 300 by
  // 400. The target size is chosen from these, while the sampler gets the stored ones.
  std::int64_t ShownWidth() const { return std::int64_t(OrientationTransposes(orientation_) ? height_ : width_); }
  std::int64_t ShownHeight() const { return std::int64_t(OrientationTransposes(orientation_) ? width_ : height_); }

  Bitmap Decode(const PictureSize& s) {
    ShownSampler sampler(orientation_, std::int64_t(width_), std::int64_t(height_), s.w, s.h);
    if (sampler.LastRow() < 0) return Bitmap();
    std::vector<std::uint32_t> band(std::size_t(width_) * std::size_t(band_));
    std::vector<std::uint8_t> row(std::size_t(width_) * 4);
    // With height 100 and bands of 64 the tops are 0 and 64, and the second band has 36 rows.
    // Bands past the last row the sampler wants are never decoded.
    for (std::uint64_t top = 0; std::int64_t(top) <= sampler.LastRow(); top += band_) {
      const std::uint64_t rows = std::min(band_, height_ - top);
      bool wanted = false;
      for (std::uint64_t r = 0; r < rows && !wanted; ++r) wanted = sampler.Wants(std::int64_t(top + r));
      // A strong reduction can pass over whole bands; skipping them here saves their decoding.
      if (!wanted) continue;
      image_.row_offset = int(top);
      if (!TIFFRGBAImageGet(&image_, band.data(), std::uint32_t(width_), std::uint32_t(rows))) Damaged();
      for (std::uint64_t r = 0; r < rows; ++r) {
        // One wanted row brings in its whole band, so the rows are asked about again one by one.
        if (!sampler.Wants(std::int64_t(top + r))) continue;
        const std::uint32_t* p = &band[std::size_t(r) * std::size_t(width_)];
        for (std::size_t x = 0; x < std::size_t(width_); ++x) {
          std::uint8_t* o = &row[x * 4];
          const unsigned a = TIFFGetA(p[x]);
          o[0] = Straight(TIFFGetR(p[x]), a), o[1] = Straight(TIFFGetG(p[x]), a), o[2] = Straight(TIFFGetB(p[x]), a);
          o[3] = std::uint8_t(a);
        }
        sampler.Put(std::int64_t(top + r), row.data());
      }
    }
    return sampler.Finish(colours_);
  }

 private:
  // The library hands out colours multiplied by alpha.
  static std::uint8_t Straight(unsigned c, unsigned a) {
    if (a == 255) return std::uint8_t(c);
    if (a == 0) return 0;
    // Rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap covers a colour
    // larger than its alpha, which would otherwise wrap in eight bits.
    return std::uint8_t(std::min(255u, (c * 255 + a / 2) / a));
  }

  [[noreturn]] void NoMemory() const { throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки TIFF из файла %1"), {path_})); }

  // Whether the file ends before data it points at: its first directory, or a strip or tile.
  bool Cut() const {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return false;
    const std::uint64_t size = std::uint64_t(st.st_size);
    // The library refused to open the file, so the header is read by hand. Fewer than eight bytes
    // cannot hold a classic TIFF header and count as cut.
    if (!tif_) {
      std::uint8_t head[8] = {};
      if (::pread(fd_.get(), head, sizeof head, 0) != ssize_t(sizeof head)) return true;
      const bool big = head[0] == 'M';
      std::uint64_t offset = 0;
      // Builds the 32-bit directory offset from bytes 4 to 7 in the file's byte order.
      // Little-endian 08 00 00 00 gives 8.
      for (int i = 0; i < 4; ++i) offset |= std::uint64_t(head[4 + (big ? i : 3 - i)]) << (8 * (3 - i));
      // The sum is 42 in either byte order. The 2 is the entry count that a classic directory
      // starts with.
      return head[2] + head[3] == 42 && offset + 2 > size;
    }
    const std::uint32_t striles = TIFFIsTiled(tif_) ? TIFFNumberOfTiles(tif_) : TIFFNumberOfStrips(tif_);
    for (std::uint32_t i = 0; i < striles; ++i) {
      int failed = 0;
      const std::uint64_t end = TIFFGetStrileOffsetWithErr(tif_, i, &failed) + TIFFGetStrileByteCountWithErr(tif_, i, &failed);
      if (!failed && end > size) return true;
    }
    return false;
  }

  // Cut is asked first, since a shortened file also makes libtiff complain and the shorter length
  // is the more useful answer.
  [[noreturn]] void Damaged() const {
    if (Cut()) throw Error(Fill(Tr("tw", "Файл %1 обрезан: картинка TIFF в нём не вся"), {path_}));
    const std::string what = messages_.first;
    throw Error(what.empty() ? Fill(Tr("tw", "Файл %1 повреждён: картинку TIFF в нём не прочесть"), {path_})
                             : Fill(Tr("tw", "Файл %1 повреждён: картинку TIFF в нём не прочесть (%2)"), {path_, what}));
  }

  std::string path_;
  fs::Fd fd_;
  Messages messages_;
  TIFF* tif_ = nullptr;
  TIFFRGBAImage image_{};
  bool begun_ = false;
  std::uint64_t width_ = 0, height_ = 0, band_ = 1;
  int orientation_ = 1;
  SrgbConversion colours_;
};

}  // namespace

bool StartsTiff(std::span<const std::uint8_t> head) {
  if (head.size() < 4) return false;
  const bool little = head[0] == 'I' && head[1] == 'I' && head[3] == 0 && (head[2] == 42 || head[2] == 43);
  const bool big = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
  return little || big;
}

// The target is computed between the two calls because it needs the shown size, known only after
// ReadHeader.
Bitmap LoadTiffFile(const std::string& path, const PictureTarget& target) {
  Decoder d(path);
  d.ReadHeader();
  return d.Decode(target.For(d.ShownWidth(), d.ShownHeight()));
}

}  // namespace tw
