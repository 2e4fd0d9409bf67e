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
  setGeometry(QRect(*at * zoom_, QSize(surface_->width, surface_->height) * zoom_));
  if (std::exchange(unplaced_, false)) show();
  update();
}

void ImageControl::SetZoom(int zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Sync();
}

QRect ImageControl::layoutGeometry() const {
  const std::optional<QPoint> at = place_();
  return at ? QRect(*at, QSize(surface_->width, surface_->height)) : QRect();
}

int ImageControl::Unzoomed(qreal v) const {
  // As at 1:1 first (towards zero); then whole blocks, left of the control's edge negative.
  const int at = int(v);
  return at >= 0 ? at / zoom_ : -((-at + zoom_ - 1) / zoom_);
}

QImage ToQImage(const Bitmap& b) {
  if (b.Empty()) return {};
  // QImage only wraps the bitmap's rows here; copy() gives the result pixels of its own, so it may
  // outlive the bitmap.
  return QImage(b.Row(0), b.Width(), b.Height(), b.Width() * 3, QImage::Format_RGB888).copy();
}

void ImageControl::paintEvent(QPaintEvent* e) {
  if (!surface_->HasPicture()) return;
  const Bitmap& b = surface_->Picture();
  QPainter p(this);
  const QImage image(b.Row(0), b.Width(), b.Height(), b.Width() * 3, QImage::Format_RGB888);
  if (zoom_ == 1) {
    p.drawImage(0, 0, image);
    return;
  }
  // Only the blocks the repaint needs: a drag's guides ask for thin strips of the sheet. Whole
  // blocks, so each stays one colour.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const QRect& r : e->region()) {
    const QRect source = QRect(QPoint(r.left() / zoom_, r.top() / zoom_), QPoint(r.right() / zoom_, r.bottom() / zoom_))
                             .intersected(image.rect());
    if (source.isEmpty()) continue;
    p.drawImage(QRect(source.topLeft() * zoom_, source.size() * zoom_), image, source);
  }
}

void ImageControl::mousePressEvent(QMouseEvent* e) {
  emit pressed(this, e->button(), Unzoomed(e->position().x()), Unzoomed(e->position().y()));
}
void ImageControl::mouseMoveEvent(QMouseEvent* e) { emit moved(this, Unzoomed(e->position().x()), Unzoomed(e->position().y())); }
void ImageControl::mouseReleaseEvent(QMouseEvent* e) {
  emit released(this, e->button(), Unzoomed(e->position().x()), Unzoomed(e->position().y()));
}
void ImageControl::mouseDoubleClickEvent(QMouseEvent* e) {
  // The double-click handler runs first; the second press then starts a drag that the release
  // which follows ends.
  if (e->button() == Qt::LeftButton) emit doubleClicked(this);
  emit pressed(this, e->button(), Unzoomed(e->position().x()), Unzoomed(e->position().y()));
}

}  // namespace tw::app
