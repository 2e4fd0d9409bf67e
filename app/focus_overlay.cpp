/*
 * Draws dotted rectangles on a transparent widget laid over the window. Toggling and selecting
 * only change the stored rectangles and ask for a repaint of the area concerned; paintEvent then
 * draws them all again from that list, so removing one needs no second inversion.
 */
#include "app/focus_overlay.h"

#include "app/window_view.h"

#include <QPainter>

#include <algorithm>

namespace tw::app {

FocusOverlay::FocusOverlay(QWidget* window) : QWidget(window) {
  setObjectName(QStringLiteral("FocusOverlay"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(window->rect());
  raise();
}

void FocusOverlay::ToggleFocusRect(int left, int top, int right, int bottom) {
  const QRect r = OnWindow(left, top, right, bottom);
  const auto it = std::find(rects_.begin(), rects_.end(), r);
  if (it != rects_.end()) {
    rects_.erase(it);
  } else {
    rects_.push_back(r);
  }
  update(r.adjusted(-1, -1, 1, 1));
}

void FocusOverlay::Clear() {
  if (rects_.empty()) return;
  rects_.clear();
  update();
}

void FocusOverlay::SetSelection(const QRect& around) {
  if (around == selection_) return;
  // The old place needs a repaint to lose its dots and the new one to gain them.
  update(selection_.adjusted(-1, -1, 1, 1));
  selection_ = around;
  update(selection_.adjusted(-1, -1, 1, 1));
}

void FocusOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Every other pixel of the outline inverted, as a focus rectangle is drawn.
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  std::vector<QRect> all = rects_;
  if (!selection_.isEmpty()) all.push_back(selection_);
  for (const QRect& r : all) {
    for (int x = r.left(); x <= r.right(); x += 2) {
      p.fillRect(x, r.top(), 1, 1, Qt::black);
      // In a rectangle one pixel high, top and bottom are the same row, and inverting it twice
      // would wipe out the dots.
      if (r.bottom() != r.top()) p.fillRect(x, r.bottom(), 1, 1, Qt::black);
    }
    // Starts two below the top, because the corner is already inverted.
    for (int y = r.top() + 2; y < r.bottom(); y += 2) {
      p.fillRect(r.left(), y, 1, 1, Qt::black);
      if (r.right() != r.left()) p.fillRect(r.right(), y, 1, 1, Qt::black);
    }
  }
}

}  // namespace tw::app
