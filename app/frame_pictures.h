#pragma once
// The four pictures of the phone's body around the screen, and the start points from which
// start-up paints their white surround in the window's face colour.
#include <array>
#include <vector>

#include "raster/surface.h"

namespace tw::app {

struct FramePicture {
  const char* name;  // Image200 to Image203
  int left, top, width, height;
  std::vector<std::array<int, 2>> fillPoints;
};

extern const std::array<FramePicture, 4> kFramePictures;

// The built-in picture of a frame control.
Bitmap LoadFramePicture(const FramePicture& frame);

// Start-up step 3: from each start point, the region of the colour found there takes the brush.
void FillFrameSurround(Surface& surface, const FramePicture& frame);

}  // namespace tw::app
