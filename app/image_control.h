#pragma once
// An image control: shows a surface's picture from its top-left corner (nothing when it has none),
// where the window places it, and passes the mouse on to the window's handlers. In the zoomed
// phone view it stands and draws at a whole multiple of its place and size, each picture pixel a
// square block; the mouse still reaches the handlers in picture pixels.
#include <QWidget>
#include <functional>
#include <optional>

#include "raster/surface.h"

namespace tw::app {

class ImageControl : public QWidget {
  Q_OBJECT
 public:
  // Where the control stands; none keeps it hidden (an object before a composition has placed it).
  using Place = std::function<std::optional<QPoint>()>;
  ImageControl(const QString& name, const Surface* surface, Place place, int tag, QWidget* parent);

  const Surface* surface() const { return surface_; }
  int tag() const { return tag_; }
  // Takes its place in the window and the surface's size, and repaints; hides while it has none.
  void Sync();
  // Whole steps: 1 is 1:1. Takes effect at once.
  void SetZoom(int zoom);
  int zoom() const { return zoom_; }
  // Where it stands at 1:1, in the coordinates of the window's layout; empty while it has no place.
  QRect layoutGeometry() const;

 signals:
  void pressed(ImageControl* self, Qt::MouseButton button, int x, int y);
  void moved(ImageControl* self, int x, int y);
  void released(ImageControl* self, Qt::MouseButton button, int x, int y);
  void doubleClicked(ImageControl* self);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  const Surface* surface_;
  // A mouse position in picture pixels; a block of the zoomed picture is one pixel.
  int Unzoomed(qreal v) const;

  Place place_;
  int tag_;
  int zoom_ = 1;
  bool unplaced_ = false;  // hidden for want of a place, shown again once it has one
};

// The surface's picture as a Qt image (a copy).
QImage ToQImage(const Bitmap& bitmap);

}  // namespace tw::app
