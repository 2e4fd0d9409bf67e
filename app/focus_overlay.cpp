/*
 * Keeps a list of toggled rectangles plus one selection rectangle and paints them as inverted dots
 * on a layer above the phone widget. Rectangles are stored at 1:1 and multiplied by the zoom only
 * when an area is invalidated or painted, so a zoom change needs just a repaint. The setters
 * change this state and request updates; paintEvent then redraws from it.
 */
#include "app/focus_overlay.h"

#include "app/window_view.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tw::app {

FocusOverlay::FocusOverlay(QWidget* phone) : QWidget(phone) {
  setObjectName(QStringLiteral("FocusOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(phone->rect());
  raise();
  phone->installEventFilter(this);
}

bool FocusOverlay::eventFilter(QObject* watched, QEvent* e) {
  // It covers the phone at every zoom.
  if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, e);
}

void FocusOverlay::SetZoom(int zoom) {
  if (zoom == zoom_) return;
  zoom_ = zoom;
  update();
}

// Reaches one block beyond the outline on each side: at zoom 2, a 10 by 5 rectangle at (4, 3)
// gives 24 by 14 pixels at (6, 4).
QRect FocusOverlay::Covered(const QRect& r) const {
  return QRect(r.topLeft() * zoom_, r.size() * zoom_).adjusted(-zoom_, -zoom_, zoom_, zoom_);
}

void FocusOverlay::ToggleFocusRect(int left, int top, int right, int bottom) {
  const QRect r = OnWindow(left, top, right, bottom);
  const auto it = std::find(rects_.begin(), rects_.end(), r);
  if (it != rects_.end()) {
    rects_.erase(it);
  } else {
    rects_.push_back(r);
  }
  // The outline only: a drag's step repaints four thin strips, not the rectangle's inside.
  const QRect c = Covered(r);
  // Three blocks: the margin from Covered, the outline itself and one block inside it.
  const int edge = 3 * zoom_;
  update(QRect(c.left(), c.top(), c.width(), edge));
  update(QRect(c.left(), c.bottom() - edge + 1, c.width(), edge));
  update(QRect(c.left(), c.top(), edge, c.height()));
  update(QRect(c.right() - edge + 1, c.top(), edge, c.height()));
}

void FocusOverlay::Clear() {
  if (rects_.empty()) return;
  rects_.clear();
  update();
}

void FocusOverlay::SetSelection(const QRect& around) {
  if (around == selection_) return;
  update(Covered(selection_));
  selection_ = around;
  update(Covered(selection_));
}

void FocusOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Every other pixel of the outline inverted, as a focus rectangle is drawn.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  std::vector<QRect> all = rects_;
  if (!selection_.isEmpty()) all.push_back(selection_);
  const int z = zoom_;
  auto dot = [&](int x, int y) { p.fillRect(x * z, y * z, z, z, Qt::black); };
  for (const QRect& r : all) {
    for (int x = r.left(); x <= r.right(); x += 2) {
      dot(x, r.top());
      // With a single row, a second inversion would undo the first.
      if (r.bottom() != r.top()) dot(x, r.bottom());
    }
    // Starts below the top row and stops before the bottom one, so no corner dot is inverted twice
    // and lost.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
      dot(r.left(), y);
      if (r.right() != r.left()) dot(r.right(), y);
    }
  }
}

}  // namespace tw::app
