/*
 * Decodes the first frame of a GIF through giflib and samples it to the size the target asks for.
 * LoadGifFile builds a Decoder, ReadToFrame walks the records up to the frame's descriptor and
 * settles the size and palette, and only then can the target choose a size for Decode. That order
 * is fixed, as giflib reads the file forward and the pixel data follows the descriptor. Bytes
 * reach giflib through ReadInput, which leaves the cause of a short read in Source for Fail to
 * turn into a message.
 */
#include "raster/gif.h"
#include "platform/i18n.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

namespace {

// A profile larger than this is not read (real ones are a few kilobytes).
constexpr std::size_t kMaxProfileBytes = std::size_t(4) << 20;

struct Source {
  int fd = -1;
  bool ended = false;
  int readErrno = 0;
};

// Loops because read may give less than asked. giflib sees only the count, so the cause of a short
// one goes into Source: with 5 bytes left and 13 asked, the first pass gets 5, the second gets 0,
// sets ended and returns 5.
int ReadInput(GifFileType* gif, GifByteType* out, int size) {
  auto& s = *static_cast<Source*>(gif->UserData);
  int got = 0;
  while (got < size) {
    const ssize_t n = ::read(s.fd, out + got, std::size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      s.readErrno = errno;
      break;
    }
    if (n == 0) {
      s.ended = true;
      break;
    }
    got += int(n);
  }
  return got;
}

class Decoder {
 public:
  explicit Decoder(const std::string& path) : path_(path), fd_(fs::OpenRegularFile(path)) {
    source_.fd = fd_.get();
    int error = 0;
    // giflib keeps the pointer to source_, so the object must stay where it is; copying is deleted
    // for that reason too.
    gif_ = DGifOpen(&source_, ReadInput, &error);
    if (!gif_) Fail(error);
  }
  ~Decoder() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Reads up to the first frame's descriptor: its transparent colour and a colour profile on the
  // way.
  void ReadToFrame() {
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      Check(DGifGetRecordType(gif_, &type));
      if (type == IMAGE_DESC_RECORD_TYPE) break;
      if (type == TERMINATE_RECORD_TYPE) throw Error(Fill(Tr("tw", "В файле %1 нет картинки: в GIF нет ни одного кадра"), {path_}));
      if (type != EXTENSION_RECORD_TYPE) Damaged();
      int code = 0;
      GifByteType* block = nullptr;
      Check(DGifGetExtension(gif_, &code, &block));
      // block[0] is the length, bit 0 of block[1] says whether a transparent index is given, and
      // block[4] is that index. A later control block replaces an earlier one.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        transparent_ = (block[1] & 1) ? int(block[4]) : -1;
      }
      // Worked out before the loop fills icc_, so that the first profile found is taken whole and
      // later ones are passed over.
      const bool profile = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                           std::memcmp(block + 1, "ICCRGBG1012", 11) == 0 && icc_.empty();
      while (block) {
        Check(DGifGetExtensionNext(gif_, &block));
        if (block && profile && icc_.size() + block[0] <= kMaxProfileBytes) {
          icc_.insert(icc_.end(), block + 1, block + 1 + block[0]);
        }
      }
    }
    Check(DGifGetImageDesc(gif_));
    const GifImageDesc& d = gif_->Image;
    if (d.Width <= 0 || d.Height <= 0) Damaged();
    left_ = d.Left, top_ = d.Top, frameW_ = d.Width, frameH_ = d.Height;
    // The screen grows to hold the frame: a screen 100 wide with a frame 90 wide at 30 becomes
    // 120, while one of 200 stays 200.
    width_ = std::max<std::int64_t>(gif_->SWidth, std::int64_t(left_) + frameW_);
    height_ = std::max<std::int64_t>(gif_->SHeight, std::int64_t(top_) + frameH_);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (!map || map->ColorCount <= 0) throw Error(Fill(Tr("tw", "Файл %1 повреждён: у картинки GIF нет палитры"), {path_}));
    // Each index's colour; past the palette's end, black.
    palette_.assign(256 * 4, 0);
    // All 256 entries are filled, so Decode can look up any index byte without a range check.
    for (int i = 0; i < 256; ++i) {
      std::uint8_t* p = &palette_[std::size_t(i) * 4];
      if (i < map->ColorCount) p[0] = map->Colors[i].Red, p[1] = map->Colors[i].Green, p[2] = map->Colors[i].Blue;
      p[3] = i == transparent_ ? 0 : 255;
    }
    interlaced_ = d.Interlace;
  }

  std::int64_t Width() const { return width_; }
  std::int64_t Height() const { return height_; }

  Bitmap Decode(const PictureSize& s) {
    ShownSampler sampler(1, width_, height_, s.w, s.h);
    if (sampler.LastRow() < 0) return Bitmap();
    std::vector<GifPixelType> line(static_cast<std::size_t>(frameW_));
    std::vector<std::uint8_t> rgba(std::size_t(frameW_) * 4);
    // The rows as stored: interlaced files give every eighth row from 0, from 4, every fourth from
    // 2, every second from 1.
    static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = interlaced_ ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = interlaced_ ? kStart[pass] : 0, step = interlaced_ ? kStep[pass] : 1;
      for (int r = start; r < frameH_; r += step) {
        const std::int64_t y = std::int64_t(top_) + r;
        // Plain rows come top down, so nothing below the last wanted one matters. Interlaced rows
        // jump back up: ten of them come as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        if (!interlaced_ && y > sampler.LastRow()) break;
        Check(DGifGetLine(gif_, line.data(), frameW_));
        // Skipped only after reading, as the compressed rows can be unpacked only in order.
        if (!sampler.Wants(y)) continue;
        for (int x = 0; x < frameW_; ++x) std::memcpy(&rgba[std::size_t(x) * 4], &palette_[line[std::size_t(x)] * 4u], 4);
        sampler.Put(y, rgba.data(), left_, 1, frameW_);
      }
    }
    return sampler.Finish(SrgbConversion(icc_));
  }

 private:
  void Check(int result) const {
    if (result != GIF_OK) Fail(gif_->Error);
  }

  // The read error is tested first, since giflib knows it only as missing data and the file would
  // be called cut.
  [[noreturn]] void Fail(int error) const {
    if (source_.readErrno != 0) throw OpenError(path_, source_.readErrno);
    if (source_.ended || error == D_GIF_ERR_EOF_TOO_SOON) {
      throw Error(Fill(Tr("tw", "Файл %1 обрезан: картинка GIF в нём не вся"), {path_}));
    }
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM) throw Error(Fill(Tr("tw", "Не хватает памяти для чтения картинки GIF из файла %1"), {path_}));
    Damaged();
  }

  [[noreturn]] void Damaged() const { throw Error(Fill(Tr("tw", "Файл %1 повреждён: картинку GIF в нём не прочесть"), {path_})); }

  std::string path_;
  fs::Fd fd_;
  Source source_;
  GifFileType* gif_ = nullptr;
  // -1 matches no palette index, so every colour stays opaque.
  int transparent_ = -1;
  std::vector<std::uint8_t> icc_;
  std::vector<std::uint8_t> palette_;
  int left_ = 0, top_ = 0, frameW_ = 0, frameH_ = 0;
  std::int64_t width_ = 0, height_ = 0;
  bool interlaced_ = false;
};

}  // namespace

bool StartsGif(std::span<const std::uint8_t> head) {
  return head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0);
}

Bitmap LoadGifFile(const std::string& path, const PictureTarget& target) {
  Decoder d(path);
  d.ReadToFrame();
  return d.Decode(target.For(d.Width(), d.Height()));
}

}  // namespace tw
