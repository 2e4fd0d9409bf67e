#pragma once
// The skin being edited: its state, its 23 pictures, its working folders, and the pictures made
// from them (the sheet, the top of the background, the button column and each object's preview).
// Where the window shows these pictures is the window's business; places here are on the sheet.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/work_folders.h"
#include "raster/surface.h"
#include "skin/model.h"

namespace tw {

using Bytes = std::vector<std::uint8_t>;
// The asset files of a skin, indexed as the assets (IndexOf).
constexpr std::size_t kSkinFileCount = AssetFileNames.size();

// One of the skin's pictures: the bytes of its BMP file and the picture they hold. Never changed
// once made: a command that changes a picture makes a new one, so the document and the undo steps
// share every picture they have in common.
struct SkinPicture {
  std::optional<Bytes> file;     // nothing: there is no such file
  std::optional<Bitmap> bitmap;  // nothing: no picture to draw, and `failure` says why
  std::string failure;

  // A picture as a file holds it (the bytes are kept as they are, the picture decoded).
  static std::shared_ptr<const SkinPicture> FromFile(Bytes bytes);
  // The file that is not there, with the error reading it gave.
  static std::shared_ptr<const SkinPicture> Missing(std::string failure);
  // A picture a command drew, as its BMP file.
  static std::shared_ptr<const SkinPicture> Of(const Bitmap& picture);
};
using SharedPicture = std::shared_ptr<const SkinPicture>;
using SkinPictures = std::array<SharedPicture, kSkinFileCount>;

// Equal bytes, or both missing.
bool SameFile(const SharedPicture& a, const SharedPicture& b);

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
  // Read from the working folder once, at start-up; from then on the commands change them here
  // and write each changed one through to its file, which stays for the paint program and the
  // package build.
  SkinPictures pictures;
  WorkFolders folders;
  // The pictures handed to the paint program, read again when the window comes back to the front.
  std::vector<Asset> handedOut;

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

  // The picture as held, marked transparent or not; throws the error its file gave.
  Bitmap LoadAsset(Asset asset, bool transparent) const;
  AssetLoader Loader() const;
  // Makes `picture` the asset: its file in the working folder is replaced first, so a picture
  // that cannot be written changes nothing (Error).
  void SetPicture(Asset asset, const Bitmap& picture);
  // The same with a picture as held (nothing: a missing file, which is removed).
  void PutPicture(std::size_t index, const SharedPicture& picture);
};

// Reads the 23 pictures from the working folder. A file that is missing is held as missing;
// one that is there but cannot be read is an error, never taken for a missing one.
void ReadPictures(Document& document);

// Reads one asset's file again, as the paint program left it; true when it changed. A file that
// cannot be read throws and leaves the picture held as it was.
bool ReadPictureAgain(Document& document, Asset asset);

// The asset's file is given to the paint program: it is read again when the window comes back.
void HandOutPicture(Document& document, Asset asset);

}  // namespace tw
