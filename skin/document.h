#pragma once
// Everything the editing commands share: the skin state, the working folders, the pictures of the
// window's image controls and the work bitmaps. The window shows these surfaces as they are.
#include <array>
#include <string>
#include <vector>

#include "assets/work_folders.h"
#include "raster/surface.h"
#include "skin/model.h"
#include "skin/ports.h"

namespace tw {

// The hidden text buffer the file writers assemble their lines in: every line ends CR LF.
class TextBuffer {
 public:
  void Clear() { lines_.clear(); }
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  std::string Text() const;
  // Replaces the file with the buffer's text.
  void SaveToFile(const std::string& path) const;
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_{"mmDst"};
};

// Where each object's control stands before the first composition moves it over the sheet.
constexpr std::array<std::array<int, 2>, kObjectCount> kObjectControlHome{{
    {273, 121}, {273, 155}, {273, 190}, {273, 224}, {276, 509}, {278, 526},
    {261, 455}, {296, 543}, {314, 509}, {314, 525}, {314, 541}, {394, 541},
}};

struct Document {
  Document();

  SkinState state;
  WorkFolders folders;

  Surface sheet{SheetLeft, SheetTop, SheetWidth, SheetHeight};  // Image2
  Surface pictureTop{56, 92, 176, 56};                          // Image3
  Surface column{374, 119, 30, 133};                            // Image1
  Surface pictureStaging{289, 24, PictureWidth, PictureHeight}; // Image1000
  Surface buttonStaging{374, 120, ButtonSize, ButtonSize};      // Image1001
  std::array<Surface, kObjectCount> objects;                    // ObjectImages: Image4 to Image15

  // Work bitmaps.
  Bitmap spriteBuffer;
  Bitmap pictureBitmap;
  Bitmap iconBitmap;
  // "Picture.bmp" as the latest composition loaded it; the previews draw their background from it.
  Bitmap loadedPicture;

  TextBuffer mmDst;
  // How many compositions have started, for the window's and the tests' eyes.
  int compositionCount = 0;
  // A composition has run to its end: only then is there a sheet to export.
  bool sheetComposed = false;

  // Filled by the window (or a test).
  InfoPanel* panel = nullptr;

  void AppendInfo(const std::string& line) {
    if (panel) panel->AppendLine(line);
  }
  Bitmap LoadAsset(std::string_view name, bool transparent) const;
};

}  // namespace tw
