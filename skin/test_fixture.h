#pragma once
// Test fixtures: a private temporary folder, and a document whose ButtonsDir holds small pictures
// in which every pixel tells where it came from.
#include <stdlib.h>

#include <functional>
#include <map>
#include <string>

#include "assets/work_folders.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/document.h"
#include "skin/model.h"

namespace tw::testing {

// A picture whose every other pixel is white (its bottom-left key), the rest `colour` with the
// pixel's position folded into the blue channel, so a wrong offset shows.
inline Bitmap Sparse(int w, int h, Rgb colour) {
  Bitmap b(w, h, kWhite);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if ((x * 7 + y * 3) % 5 != 0) b.SetPixel(x, y, Rgb{colour.r, colour.g, std::uint8_t((x + 16 * y) % 200)});
    }
  }
  b.SetPixel(0, h - 1, kWhite);
  return b;
}

// Background: pixel (x, y) is (x, y, 77).
inline Bitmap PositionPicture() {
  Bitmap b(PictureWidth, PictureHeight);
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) b.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), 77});
  }
  return b;
}

// The test pictures by file name; every one has its own red/green pair.
inline std::map<std::string, Bitmap> TestAssets() {
  std::map<std::string, Bitmap> a;
  a["Picture.bmp"] = PositionPicture();
  const char* buttons[] = {"Buttonall.bmp", "Button1.bmp", "Button2.bmp", "Button3.bmp", "Button4.bmp"};
  for (int i = 0; i < 5; ++i) a[buttons[i]] = Sparse(28, 28, Rgb{std::uint8_t(200 + i), 1, 0});
  const char* icons[] = {"BackBlue.bmp",  "Backred.bmp",       "ForwardBlue.bmp",  "ForwardRed.bmp",
                         "PauseBlue.bmp", "PauseRed.bmp",      "PlayBlue.bmp",     "PlayPauseBlue.bmp",
                         "PlayPauseRed.bmp", "PlayRed.bmp",    "StopBlue.bmp",     "StopRed.bmp"};
  for (int i = 0; i < 12; ++i) a[icons[i]] = Sparse(10, 9, Rgb{std::uint8_t(220 + i), 2, 0});
  a["Shuffle.bmp"] = Sparse(30, 11, Rgb{240, 3, 0});
  a["Repeat.bmp"] = Sparse(30, 11, Rgb{241, 3, 0});
  a["PreviousSong.bmp"] = Sparse(12, 7, Rgb{242, 3, 0});
  a["NextSong.bmp"] = Sparse(12, 7, Rgb{243, 3, 0});
  Bitmap column(65, 8, kBlack);
  column.SetPixel(10, 2, Rgb{250, 250, 250});
  a["Column.bmp"] = column;
  return a;
}

// A document over a fresh ButtonsDir holding the test pictures (or the given ones).
struct DocumentFixture {
  TempDir dir;
  Document document;
  std::map<std::string, Bitmap> assets = TestAssets();

  DocumentFixture() {
    WorkFolders& f = document.folders;
    f.TempRoot = dir.path();
    f.ButtonsDir = dir.path() + "Temp_MP3_Buttons/";
    f.PlayerDir = dir.path() + "MP3_Player_files/";
    f.ExeDir = dir.path() + "exe/";
    f.PlayerSourceDir = f.ExeDir + "MP3_Player/";
    f.set = true;
    f.ready = true;
    fs::CreateDir(f.ButtonsDir);
    fs::CreateDir(f.PlayerDir);
    fs::CreateDir(f.ExeDir);
    WriteAssets();
  }
  // Writes the pictures into the working folder and reads them into the document, as start-up does.
  void WriteAssets() {
    for (const auto& [name, picture] : assets) SaveBmpFile(document.folders.ButtonsDir + name, picture);
    ReadPictures(document);
  }
  std::string AssetFile(const std::string& name) const { return document.folders.ButtonsDir + name; }
  std::string AssetFile(tw::Asset a) const { return AssetFile(std::string(FileName(a))); }
};

}  // namespace tw::testing
