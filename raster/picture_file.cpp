#include "raster/picture_file.h"
#include "platform/i18n.h"

#include <errno.h>
#include <unistd.h>

#include <cstdint>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "raster/gif.h"
#include "raster/heif.h"
#include "raster/jpeg.h"
#include "raster/picture_rows.h"
#include "raster/png_read.h"
#include "raster/tiff.h"
#include "raster/webp.h"

namespace tw {

namespace {

enum class Format { Jpeg, Bmp, Png, Webp, Gif, Tiff, Heif, Unknown };

// Reads the first bytes of the file. The file is opened again by its decoder afterwards; a file
// swapped in between is then judged by that decoder, which is as safe.
Format Sniff(const std::string& path) {
  const fs::Fd fd = fs::OpenRegularFile(path);
  std::uint8_t head[16] = {};
  std::size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = ::read(fd.get(), head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OpenError(path, errno);
    if (n == 0) break;
    got += std::size_t(n);
  }
  const std::span<const std::uint8_t> bytes(head, got);
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Format::Jpeg;
  if (got >= 2 && head[0] == 'B' && head[1] == 'M') return Format::Bmp;
  if (StartsPng(bytes)) return Format::Png;
  if (StartsWebp(bytes)) return Format::Webp;
  if (StartsGif(bytes)) return Format::Gif;
  if (StartsTiff(bytes)) return Format::Tiff;
  if (StartsHeif(bytes)) return Format::Heif;
  return Format::Unknown;
}

// JPEG and BMP check `cancel` between rows; the other readers before they start and once they
// are done, so a called-off read is never taken.
Bitmap Decode(const std::string& path, const PictureTarget& target, const CancelToken* cancel) {
  switch (Sniff(path)) {
    case Format::Jpeg:
      return target.fit ? LoadJpegFileFitted(path, target.w, target.h, JpegMemoryBudget(), cancel)
                        : LoadJpegFileScaled(path, target.w, target.h, JpegMemoryBudget(), cancel);
    case Format::Bmp:
      return target.fit ? LoadBmpFileFitted(path, target.w, target.h, cancel)
                        : LoadBmpFileScaled(path, target.w, target.h, cancel);
    case Format::Png:
      return LoadPngFile(path, target);
    case Format::Webp:
      return LoadWebpFile(path, target);
    case Format::Gif:
      return LoadGifFile(path, target);
    case Format::Tiff:
      return LoadTiffFile(path, target);
    case Format::Heif:
      return LoadHeifFile(path, target);
    case Format::Unknown:
      break;
  }
  throw Error(Fill(Tr("tw", "Файл %1 не является картинкой JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP"), {path}));
}

Bitmap Load(const std::string& path, const PictureTarget& target, const CancelToken* cancel) {
  CheckCancel(cancel);
  Bitmap picture = Decode(path, target, cancel);
  CheckCancel(cancel);
  return picture;
}

}  // namespace

Bitmap LoadPictureScaled(const std::string& path, int w, int h, const CancelToken* cancel) {
  return Load(path, {w, h, false}, cancel);
}

Bitmap LoadPictureFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel) {
  return Load(path, {boxW, boxH, true}, cancel);
}

}  // namespace tw
