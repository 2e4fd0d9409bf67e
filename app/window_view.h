#pragma once
// Where the document's pictures stand in the window's client area. The document knows places on
// the sheet only; the sheet itself stands at kSheetPlace, so object (x, y) shows at
// (56 + x, 148 + y).
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>

#include "skin/document.h"

namespace tw::app {

constexpr QPoint kSheetPlace{56, 148};           // Image2
constexpr QPoint kPictureTopPlace{56, 92};       // Image3
constexpr QPoint kColumnPlace{374, 119};         // Image1
constexpr QPoint kPictureStagingPlace{289, 24};  // Image1000
constexpr QPoint kButtonStagingPlace{374, 120};  // Image1001

// The phone's body, the four frame pictures together; the commands stand to its right.
constexpr QRect kPhoneRect{QPoint(11, 15), QPoint(276, 543)};
// The middle of the phone's screen opening, where a zoomed view first looks.
constexpr QPointF kScreenMiddle{144, 192};
// The information panel at 1:1; it takes the height a zoomed phone adds to the window.
constexpr QRect kInfoPanelRect{283, 423, 182, 88};
// The client area at 1:1.
constexpr QSize kClientSize{473, 563};

// Where each object's control stands before the first composition moves it over the sheet.
constexpr std::array<QPoint, kObjectCount> kObjectControlHome{{
    {273, 121}, {273, 155}, {273, 190}, {273, 224}, {276, 509}, {278, 526},
    {261, 455}, {296, 543}, {314, 509}, {314, 525}, {314, 541}, {394, 541},
}};

// An object's control: over its place on the sheet once its preview has one, else at home.
inline QPoint ObjectControlPlace(const Document& document, int object) {
  const std::optional<SheetPoint>& place = document.previews[std::size_t(object)].place;
  return place ? kSheetPlace + QPoint(place->x, place->y) : kObjectControlHome[std::size_t(object)];
}

// A rectangle of the sheet in the window.
inline QRect OnWindow(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(kSheetPlace);
}

}  // namespace tw::app
