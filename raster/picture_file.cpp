#include "raster/picture_file.h"
#include "platform/i18n.h"

#include <errno.h>
#include <unistd.h>

#include <cstdint>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "raster/jpeg.h"

namespace tw {

namespace {

enum class Format { Jpeg, Bmp, Unknown };

// Reads the first bytes of the file. The file is opened again by its decoder afterwards; a file
// swapped in between is then judged by that decoder, which is as safe.
Format Sniff(const std::string& path) {
  const fs::Fd fd = fs::OpenRegularFile(path);
  std::uint8_t head[3] = {};
  std::size_t got = 0;
  while (got < sizeof head) {
    const ssize_t n = ::read(fd.get(), head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OpenError(path, errno);
    if (n == 0) break;
    got += std::size_t(n);
  }
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Format::Jpeg;
  if (got >= 2 && head[0] == 'B' && head[1] == 'M') return Format::Bmp;
  return Format::Unknown;
}

}  // namespace

Bitmap LoadPictureScaled(const std::string& path, int w, int h, const CancelToken* cancel) {
  switch (Sniff(path)) {
    case Format::Jpeg:
      return LoadJpegFileScaled(path, w, h, JpegMemoryBudget(), cancel);
    case Format::Bmp:
      return LoadBmpFileScaled(path, w, h, cancel);
    case Format::Unknown:
      break;
  }
  throw Error(Fill(Tr("tw", "Файл %1 не является картинкой JPEG или BMP"), {path}));
}

Bitmap LoadPictureFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel) {
  switch (Sniff(path)) {
    case Format::Jpeg:
      return LoadJpegFileFitted(path, boxW, boxH, JpegMemoryBudget(), cancel);
    case Format::Bmp:
      return LoadBmpFileFitted(path, boxW, boxH, cancel);
    case Format::Unknown:
      break;
  }
  throw Error(Fill(Tr("tw", "Файл %1 не является картинкой JPEG или BMP"), {path}));
}

}  // namespace tw
