#include "export/skin_export.h"
#include "platform/i18n.h"

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"

namespace tw {

std::vector<std::uint8_t> SheetPngBytes(Document& e) {
  RequireComposedSheet(e);
  const std::string temp = fs::ResolvePath(e.folders.ButtonsDir, "BMP.bmp");
  SaveBmpFile(temp, e.sheet.Canvas());
  Bitmap sheet;
  try {
    sheet = LoadBmpFile(temp);
  } catch (...) {
    fs::RemoveFile(temp);
    throw;
  }
  fs::RemoveFile(temp);
  return EncodeSheetPng(sheet);
}

void SaveSheetAsPng(Document& e, const std::string& path) { fs::ReplaceFile(path, SheetPngBytes(e), fs::Durability::Scratch); }

void RequireComposedSheet(const Document& e) {
  RequireReady(e.folders);
  // Export only reads: it never makes a sheet of its own.
  if (!e.sheetComposed || !e.sheet.HasPicture()) throw Error(Tr("tw", "Скин ещё не создан: сохранять нечего"));
}

void ExportSkin(Document& e) {
  RequireComposedSheet(e);
  const std::string files = e.folders.ExeDir + "Files";
  fs::CreateDir(files);
  ExportSkinTo(e, files + "/");
}

void ExportSkinTo(Document& e, const std::string& folder) {
  RequireComposedSheet(e);
  fs::RemoveFile(fs::ResolvePath(e.folders.PlayerDir, "MP3.SIS"));
  // The phone reads the two as one skin: a new picture beside an old description is no skin.
  const std::vector<std::uint8_t> png = SheetPngBytes(e);
  fs::ReplacePair(folder + "siemens_iw.png", png, folder + "siemens_iw.txt", SkinDescriptionText(e.state),
                   fs::Durability::Synced);
}

}  // namespace tw
