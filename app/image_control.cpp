#include "app/image_control.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace tw::app {

ImageControl::ImageControl(const QString& name, const Surface* surface, Place place, int tag, QWidget* parent)
    : QWidget(parent), surface_(surface), place_(std::move(place)), tag_(tag) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  Sync();
}

void ImageControl::Sync() {
  const std::optional<QPoint> at = place_();
  if (!at) {
    unplaced_ = true;
    hide();
    return;
  }
  setGeometry(QRect(*at, QSize(surface_->width, surface_->height)));
  if (std::exchange(unplaced_, false)) show();
  update();
}

QImage ToQImage(const Bitmap& b) {
  if (b.Empty()) return {};
  return QImage(b.Row(0), b.Width(), b.Height(), b.Width() * 3, QImage::Format_RGB888).copy();
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (!surface_->HasPicture()) return;
  const Bitmap& b = surface_->Picture();
  QPainter p(this);
  p.drawImage(0, 0, QImage(b.Row(0), b.Width(), b.Height(), b.Width() * 3, QImage::Format_RGB888));
}

void ImageControl::mousePressEvent(QMouseEvent* e) {
  emit pressed(this, e->button(), int(e->position().x()), int(e->position().y()));
}
void ImageControl::mouseMoveEvent(QMouseEvent* e) { emit moved(this, int(e->position().x()), int(e->position().y())); }
void ImageControl::mouseReleaseEvent(QMouseEvent* e) {
  emit released(this, e->button(), int(e->position().x()), int(e->position().y()));
}
void ImageControl::mouseDoubleClickEvent(QMouseEvent* e) {
  // The double-click handler runs first; the second press then starts a drag that the release
  // which follows ends.
  if (e->button() == Qt::LeftButton) emit doubleClicked(this);
  emit pressed(this, e->button(), int(e->position().x()), int(e->position().y()));
}

}  // namespace tw::app
