// The open dialog's preview (declared in qt_ports.h): read by the import's own reader, which
// decodes only the rows it samples within a fixed memory budget and turns the picture by its EXIF
// orientation, so the dialog never holds more than its box and shows nothing the import refuses.
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstring>

#include "app/qt_ports.h"
#include "platform/error.h"
#include "raster/picture_file.h"

namespace tw::app {

QImage PicturePreview(const QString& path, const QSize& box, const CancelToken* cancel) {
  if (path.isEmpty() || box.width() <= 0 || box.height() <= 0) return QImage();
  Bitmap picture;
  try {
    // Only a regular file is opened, and never so that it waits: the dialog hands over whatever
    // name is typed or under the cursor, a named pipe included.
    picture = LoadPictureFitted(path.toStdString(), box.width(), box.height(), cancel);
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

PreviewLoader::PreviewLoader(QLabel* label, Reader read) : QObject(label), label_(label), read_(std::move(read)) {
  if (!read_) read_ = [](const QString& path, const QSize& box, const CancelToken& cancel) {
    return PicturePreview(path, box, &cancel);
  };
  connect(&poll_, &QTimer::timeout, this, [this] { Collect(); });
}

void PreviewLoader::Show(const QString& path) {
  if (path == path_) return;
  path_ = path;
  if (job_) job_->token.Cancel();
  label_->setPixmap(QPixmap());
  image_ = std::make_shared<QImage>();
  job_ = workers_.Start([read = read_, path, box = label_->size(), image = image_](const CancelToken& cancel) {
    *image = read(path, box, cancel);
  });
  poll_.start(10);
}

void PreviewLoader::Collect() {
  if (!job_ || !job_->done.load()) return;
  // A read that failed shows nothing, as a file the import refuses does.
  if (!job_->error && !image_->isNull()) label_->setPixmap(QPixmap::fromImage(*image_));
  job_.reset();
  poll_.stop();
}

}  // namespace tw::app
