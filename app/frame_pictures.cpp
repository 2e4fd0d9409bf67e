/*
 * Loads the phone's body pictures from the built-in resources and recolours their surround. A
 * picture that cannot be opened or has another size than its table entry is replaced by a white
 * one of the listed size.
 */
#include "app/frame_pictures.h"

#include <QFile>

#include "raster/bmp.h"
#include "raster/draw.h"

namespace tw::app {

// The pieces meet edge to edge: 11 + 45 = 56 and 56 + 176 = 232.
const std::array<FramePicture, 4> kFramePictures{{
    {"Image202", 56, 292, 176, 252, {{1, 251}}},
    {"Image201", 56, 15, 176, 78, {{1, 1}, {175, 1}}},
    {"Image203", 232, 15, 45, 527, {{44, 1}, {44, 526}}},
    {"Image200", 11, 15, 45, 527, {{1, 1}, {1, 526}}},
}};

Bitmap LoadFramePicture(const FramePicture& frame) {
  QFile file(QStringLiteral(":/pictures/") + QString::fromLatin1(frame.name) + QStringLiteral(".bmp"));
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray data = file.readAll();
    Bitmap b = DecodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())));
    if (b.Width() == frame.width && b.Height() == frame.height) return b;
  }
  return Bitmap(frame.width, frame.height, kWhite);
}

void FillFrameSurround(Surface& surface, const FramePicture& frame) {
  surface.brush = clBtnFace;
  Bitmap& canvas = surface.Canvas();
  // The colour to replace is read at each point just before its fill.
  for (const auto& [x, y] : frame.fillPoints) {
    if (!canvas.Contains(x, y)) continue;
    FloodFill(canvas, x, y, canvas.Pixel(x, y), Resolve(surface.brush));
  }
}

}  // namespace tw::app
