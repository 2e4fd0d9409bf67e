#include "app/phone_view.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "app/focus_overlay.h"
#include "app/image_control.h"
#include "app/window_view.h"

namespace tw::app {

PhoneView::PhoneView(QWidget* parent) : QAbstractScrollArea(parent), phone_(new QWidget(viewport())) {
  setObjectName(QStringLiteral("PhoneView"));
  phone_->setObjectName(QStringLiteral("Phone"));
  setFrameShape(QFrame::NoFrame);
  // The window's face shows round the phone, as it does at 1:1.
  viewport()->setAutoFillBackground(false);
  // The arrow keys move the selected object; the tab order is the commands'.
  setFocusPolicy(Qt::NoFocus);
  horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
  verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  phone_->resize(kPhoneRect.right() + 1, kPhoneRect.bottom() + 1);
  Place();
}

QSize PhoneView::ContentSize() const { return kPhoneRect.size() * zoom_; }

PhoneView::Bars PhoneView::BarsWithin(QSize room) const {
  const QSize content = ContentSize();
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  Bars b;
  b.vertical = content.height() > room.height();
  b.horizontal = content.width() + (b.vertical ? bar : 0) > room.width();
  if (b.horizontal && !b.vertical) b.vertical = content.height() + bar > room.height();
  b.extent = bar;
  return b;
}

QSize PhoneView::SizeWithin(QSize room) const {
  room = room.expandedTo(kPhoneRect.size());
  const QSize content = ContentSize();
  const Bars b = BarsWithin(room);
  return QSize(std::min(room.width(), content.width() + (b.vertical ? b.extent : 0)),
               std::min(room.height(), content.height() + (b.horizontal ? b.extent : 0)));
}

void PhoneView::SetZoom(int zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == zoom_) return;
  // A phone shown whole is zoomed on its screen; one scrolled keeps the middle of what is shown.
  if (horizontalScrollBar()->maximum() == 0 && verticalScrollBar()->maximum() == 0) focus_ = kScreenMiddle;
  zoom_ = zoom;
  phone_->resize((kPhoneRect.right() + 1) * zoom_, (kPhoneRect.bottom() + 1) * zoom_);
  for (ImageControl* c : phone_->findChildren<ImageControl*>()) c->SetZoom(zoom_);
  for (FocusOverlay* o : phone_->findChildren<FocusOverlay*>()) o->SetZoom(zoom_);
  Place();
}

void PhoneView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  Place();
}

void PhoneView::scrollContentsBy(int, int) {
  if (!placing_) {
    // The user's scroll: what is in the middle now stays there through a resize or a zoom.
    const QSize shown = viewport()->size();
    focus_ = QPointF(kPhoneRect.topLeft()) +
             QPointF(horizontalScrollBar()->value() + shown.width() / 2.0, verticalScrollBar()->value() + shown.height() / 2.0) / zoom_;
  }
  Place();
}

void PhoneView::Place() {
  placing_ = true;
  // The bars the whole view needs, decided once: shown as the ranges come and go, a bar would
  // take the room that made it needed and stay.
  const Bars b = BarsWithin(size());
  const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
  if (horizontalScrollBarPolicy() != policy(b.horizontal)) setHorizontalScrollBarPolicy(policy(b.horizontal));
  if (verticalScrollBarPolicy() != policy(b.vertical)) setVerticalScrollBarPolicy(policy(b.vertical));
  const QSize content = ContentSize();
  const QSize shown = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, content.width() - shown.width()));
  v->setRange(0, std::max(0, content.height() - shown.height()));
  h->setPageStep(shown.width());
  v->setPageStep(shown.height());
  h->setSingleStep(8 * zoom_);
  v->setSingleStep(8 * zoom_);
  const QPointF middle = (focus_ - QPointF(kPhoneRect.topLeft())) * zoom_;
  h->setValue(int(std::lround(middle.x() - shown.width() / 2.0)));
  v->setValue(int(std::lround(middle.y() - shown.height() / 2.0)));
  // Centred where the view is wider or taller than the phone.
  const QPoint margin(std::max(0, (shown.width() - content.width()) / 2), std::max(0, (shown.height() - content.height()) / 2));
  phone_->move(margin - kPhoneRect.topLeft() * zoom_ - QPoint(h->value(), v->value()));
  placing_ = false;
}

}  // namespace tw::app
