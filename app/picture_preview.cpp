// The open dialog's preview (declared in qt_ports.h): read by the import's own reader, which
// decodes only the rows it samples within a fixed memory budget and turns the picture by its EXIF
// orientation, so the dialog never holds more than its box and shows nothing the import refuses.
#include <QImage>

#include <cstring>

#include "app/qt_ports.h"
#include "platform/error.h"
#include "raster/picture_file.h"

namespace tw::app {

QImage PicturePreview(const QString& path, const QSize& box) {
  if (path.isEmpty() || box.width() <= 0 || box.height() <= 0) return QImage();
  Bitmap picture;
  try {
    // Only a regular file is opened, and never so that it waits: the dialog hands over whatever
    // name is typed or under the cursor, a named pipe included.
    picture = LoadPictureFitted(path.toStdString(), box.width(), box.height());
  } catch (const Error&) {
    return QImage();
  }
  if (picture.Empty()) return QImage();
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
  for (int y = 0; y < picture.Height(); ++y) {
    std::memcpy(image.scanLine(y), picture.Row(y), std::size_t(picture.Width()) * 3);
  }
  return image;
}

}  // namespace tw::app
