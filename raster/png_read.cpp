/*
 * Decodes a PNG file row by row into a bitmap of the target's size. LoadPngFile builds a Decoder,
 * reads the header, turns the target into a size from the shown width and height, then decodes;
 * the order matters, as the header sets up the orientation, the colour conversion, the row buffer
 * and the library's transforms. Rows go from the file descriptor through libpng into one shared
 * buffer, and from there to a ShownSampler. Library errors come back by longjmp to Run, which
 * turns them into exceptions.
 */
#include "raster/png_read.h"
#include "platform/i18n.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/exif.h"

namespace tw {

namespace {

// What the library's callbacks need; they leave by longjmp, so everything here is plain.
struct Context {
  // The same descriptor that Decoder's fd_ holds, which stays the owner.
  int fd = -1;
  bool ended = false;       // the file ran out under the decoder
  bool readFailed = false;  // a read error of the system
  int readErrno = 0;
  char message[256] = {};
};

// libpng requires that this does not return. The text is copied into the fixed buffer, cut at 255
// characters, before the jump back to the setjmp in Run.
void OnError(png_structp png, png_const_charp text) {
  auto& c = *static_cast<Context*>(png_get_error_ptr(png));
  std::snprintf(c.message, sizeof c.message, "%s", text ? text : "");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A read may give fewer bytes than asked, so it loops until the library's request is filled. The
// flags are set before png_error, since that call does not return and Fail picks its message by
// them.
void OnRead(png_structp png, png_bytep out, png_size_t size) {
  auto& c = *static_cast<Context*>(png_get_io_ptr(png));
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(c.fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      c.readFailed = true;
      c.readErrno = errno;
      png_error(png, "read error");
    }
    if (n == 0) {
      c.ended = true;
      png_error(png, "end of file");
    }
    got += std::size_t(n);
  }
}

class Decoder {
 public:
  explicit Decoder(const std::string& path) : path_(path), fd_(fs::OpenRegularFile(path)) {
    context_.fd = fd_.get();
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context_, OnError, OnWarning);
    if (!png_) throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки PNG из файла %1"), {path_}));
    info_ = png_create_info_struct(png_);
    if (!info_) {
      // The destructor does not run when the constructor throws, so the read struct is freed here.
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки PNG из файла %1"), {path_}));
    }
    png_set_read_fn(png_, &context_, OnRead);
    // The memory check below gives the reason; the library would refuse wide pictures first.
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  }
  ~Decoder() { png_destroy_read_struct(&png_, &info_, nullptr); }
  // The library holds the address of context_ inside this object, so a copy would share the
  // structs and point at the wrong context.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void ReadHeader() {
    Run([&] { png_read_info(png_, info_); });
    width_ = png_get_image_width(png_, info_);
    height_ = png_get_image_height(png_, info_);
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
    png_bytep exif = nullptr;
    png_uint_32 exifSize = 0;
    if (png_get_eXIf_1(png_, info_, &exifSize, &exif) != 0 && exif) {
      orientation_ = TiffOrientation({exif, exifSize});
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileSize = 0;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &profileSize) != 0 && profile) {
      colours_ = SrgbConversion({profile, profileSize});
    }
    // The library's rows (the one read and the one before, at up to 8 bytes a pixel) and ours.
    const std::uint64_t need = std::uint64_t(width_) * (8 + 8 + 4);
    // Counted in 64 bits at 20 bytes a pixel of width: a row of 1000 pixels needs 20000. The check
    // comes before the row buffer is allocated.
    if (need > PictureMemoryBudget()) throw Error(TooLargeForMemory("PNG", path_, width_, height_, need));
    Run([&] {
      // Together these steps bring every PNG kind to four 8-bit samples, RGBA, which row_ and the
      // sampler rely on. The filler adds an opaque alpha just where the expanded row has none.
      png_set_expand(png_);
      png_set_scale_16(png_);
      png_set_gray_to_rgb(png_);
      png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
      png_read_update_info(png_, info_);
    });
    row_.resize(std::size_t(width_) * 4);
  }

  std::int64_t ShownWidth() const { return OrientationTransposes(orientation_) ? height_ : width_; }
  std::int64_t ShownHeight() const { return OrientationTransposes(orientation_) ? width_ : height_; }

  Bitmap Decode(const PictureSize& s) {
    ShownSampler sampler(orientation_, width_, height_, s.w, s.h);
    if (sampler.LastRow() < 0) return Bitmap();
    if (!interlaced_) {
      // Reading stops at the last row the output samples, though rows before it must be decoded
      // even if unwanted, as PNG rows come in sequence.
      for (std::int64_t y = 0; y <= sampler.LastRow(); ++y) {
        ReadRow();
        sampler.Put(y, row_.data());
      }
      return sampler.Finish(colours_);
    }
    // Without the library's interlace handling each pass comes as its own smaller picture, whose
    // pixels go straight to their places.
    for (int pass = 0; pass < 7; ++pass) {
      const std::int64_t rows = PNG_PASS_ROWS(std::int64_t(height_), pass);
      const std::int64_t cols = PNG_PASS_COLS(std::int64_t(width_), pass);
      // A small picture leaves some passes empty, and libpng skips them too; reading a row for one
      // would take a row of a later pass.
      if (rows == 0 || cols == 0) continue;
      for (std::int64_t r = 0; r < rows; ++r) {
        ReadRow();
        // For example, the second pass (index 1) starts at column 4 with step 8, so its pixels
        // land in columns 4, 12, 20 of rows 0, 8, 16.
        const std::int64_t y = PNG_PASS_START_ROW(pass) + r * PNG_PASS_ROW_OFFSET(pass);
        sampler.Put(y, row_.data(), PNG_PASS_START_COL(pass), PNG_PASS_COL_OFFSET(pass), cols);
      }
    }
    return sampler.Finish(colours_);
  }

 private:
  void ReadRow() {
    png_bytep row = row_.data();
    Run([&] { png_read_row(png_, row, nullptr); });
  }

  // One library call; the step holds nothing with a destructor, as the longjmp skips its frame.
  template <class Step>
  void Run(Step&& step) {
    // The setjmp is renewed for each call because the jump needs a frame that is still live. The
    // exception is thrown from here, after the library's C frames have been left.
    if (setjmp(png_jmpbuf(png_))) Fail();
    step();
  }

  // The context's flags are asked first: in both of those cases message holds just the short text
  // given by OnRead.
  [[noreturn]] void Fail() const {
    if (context_.readFailed) throw OpenError(path_, context_.readErrno);
    if (context_.ended) throw Error(Fill(Tr("tw", "Файл %1 обрезан: картинка PNG в нём не вся"), {path_}));
    throw Error(Fill(Tr("tw", "Файл %1 повреждён: картинку PNG в нём не прочесть (%2)"), {path_, context_.message}));
  }

  std::string path_;
  fs::Fd fd_;
  Context context_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_uint_32 width_ = 0, height_ = 0;
  bool interlaced_ = false;
  int orientation_ = 1;
  SrgbConversion colours_;
  std::vector<std::uint8_t> row_;
};

}  // namespace

bool StartsPng(std::span<const std::uint8_t> head) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return head.size() >= 8 && std::memcmp(head.data(), kSignature, 8) == 0;
}

Bitmap LoadPngFile(const std::string& path, const PictureTarget& target) {
  Decoder d(path);
  d.ReadHeader();
  return d.Decode(target.For(d.ShownWidth(), d.ShownHeight()));
}

}  // namespace tw
