#pragma once
// The skin being edited: its state, its working folders, and the pictures made from them (the
// sheet, the top of the background, the button column and each object's preview). Where the
// window shows these pictures is the window's business; places here are on the sheet.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "assets/work_folders.h"
#include "raster/surface.h"
#include "skin/model.h"

namespace tw {

struct SheetPoint {
  int x = 0, y = 0;
  friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

// An object's preview: its picture, and where on the sheet it was last drawn for (none until the
// first composition reaches it).
struct ObjectPreview {
  Surface picture;
  std::optional<SheetPoint> place;
};

// Hands out one of the skin's pictures, marked transparent or not; throws (Error) when it cannot.
using AssetLoader = std::function<Bitmap(Asset asset, bool transparent)>;

struct Document {
  Document();

  SkinState state;
  WorkFolders folders;

  Surface sheet{SheetWidth, SheetHeight};
  // The top 56 rows of the background picture, above the play area.
  Surface pictureTop{PictureWidth, PictureOffset};
  // The four buttons with their icons, one under another.
  Surface column{30, 133};
  std::array<ObjectPreview, kObjectCount> previews;

  // How many compositions have started, for the window's and the tests' eyes.
  int compositionCount = 0;
  // A composition has run to its end: only then is there a sheet to export.
  bool sheetComposed = false;

  Bitmap LoadAsset(Asset asset, bool transparent) const;
};

}  // namespace tw
