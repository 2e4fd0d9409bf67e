#pragma once
// Dotted focus rectangles over every control of the window, drawn by inverting what lies below:
// drawing the same rectangle again removes it. A transparent layer on top of the window, so a
// drag repaints only the rectangles, never the sheet.
#include <QWidget>
#include <vector>

#include "skin/ports.h"

namespace tw::app {

class FocusOverlay : public QWidget, public tw::FocusOverlay {
 public:
  explicit FocusOverlay(QWidget* window);

  // A rectangle of the sheet, shown where the sheet stands in the window.
  void ToggleFocusRect(int left, int top, int right, int bottom) override;
  void Clear();
  // The rectangles shown now, in the window's coordinates, in the order they were drawn.
  const std::vector<QRect>& shown() const { return rects_; }
  // The dotted rectangle around the selected object, kept apart from the toggled ones so that a
  // drag's guides never take it away; an empty rectangle for none.
  void SetSelection(const QRect& around);
  const QRect& selection() const { return selection_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<QRect> rects_;
  QRect selection_;
};

}  // namespace tw::app
