#pragma once
// The phone in the window — its body, the screen with the sheet and the objects, the guides —
// at a whole zoom (1:1 to 4:1), each picture pixel a square block, centred, with scroll bars where
// the room given is smaller than the zoomed phone. Its pictures are children of phone(), whose
// coordinates are those of the window's layout times the zoom: at 1:1, with the view standing at
// kPhoneRect, a picture's geometry reads as it does in the client area.
#include <QAbstractScrollArea>
#include <QPointF>
#include <QSize>

#include "app/window_view.h"

namespace tw::app {

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 4;

class PhoneView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit PhoneView(QWidget* parent);

  QWidget* phone() const { return phone_; }
  int zoom() const { return zoom_; }
  // Every picture of phone() and its overlay take the zoom; what was in the middle of the view
  // stays there, or the phone's screen when the phone was shown whole.
  void SetZoom(int zoom);
  // The zoomed phone's size, and the view's size that shows it within `room` (at least the 1:1
  // phone): the whole phone where it fits, else as much as fits beside the scroll bars it needs.
  QSize ContentSize() const;
  QSize SizeWithin(QSize room) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The scroll bars, where they show, and where phone() stands in the viewport.
  void Place();
  struct Bars {
    bool horizontal = false, vertical = false;
    int extent = 0;
  };
  Bars BarsWithin(QSize room) const;

  QWidget* phone_;
  int zoom_ = 1;
  // The point of the phone, at 1:1, kept in the middle of the view; the screen's at first.
  QPointF focus_ = kScreenMiddle;
  bool placing_ = false;  // the view's own scroll, not the user's
};

}  // namespace tw::app
