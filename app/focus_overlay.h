#pragma once
// Dotted focus rectangles over the phone, drawn by inverting what lies below: drawing the same
// rectangle again removes it. A transparent layer on top of the phone view, so a drag repaints
// only the rectangles, never the sheet. Zoomed with the view: each dot is a block of the zoom's
// size, so the zoomed view is the 1:1 view enlarged.
#include <QWidget>
#include <vector>

#include "skin/ports.h"

namespace tw::app {

class FocusOverlay : public QWidget, public tw::FocusOverlay {
  Q_OBJECT
 public:
  // Over the whole of `phone`, whose coordinates are those of the window's layout times the zoom.
  explicit FocusOverlay(QWidget* phone);

  // A rectangle of the sheet, shown where the sheet stands in the window.
  void ToggleFocusRect(int left, int top, int right, int bottom) override;
  void Clear();
  void SetZoom(int zoom);
  // The rectangles shown now, in the coordinates of the window's layout at 1:1, in the order
  // they were drawn.
  const std::vector<QRect>& shown() const { return rects_; }
  // The dotted rectangle around the selected object, kept apart from the toggled ones so that a
  // drag's guides never take it away; an empty rectangle for none.
  void SetSelection(const QRect& around);
  const QRect& selection() const { return selection_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The area of the zoomed view a rectangle's outline covers.
  QRect Covered(const QRect& r) const;

  std::vector<QRect> rects_;
  QRect selection_;
  int zoom_ = 1;
};

}  // namespace tw::app
