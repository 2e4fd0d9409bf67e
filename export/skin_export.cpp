#include "export/skin_export.h"
#include "platform/i18n.h"

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"

namespace tw {

std::vector<std::uint8_t> SheetPngBytes(Document& document) {
  RequireComposedSheet(document);
  const std::string temp = fs::ResolvePath(document.folders.ButtonsDir, "BMP.bmp");
  SaveBmpFile(temp, document.sheet.Canvas());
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

void SaveSheetAsPng(Document& document, const std::string& path) { fs::ReplaceFile(path, SheetPngBytes(document), fs::Durability::Scratch); }

void RequireComposedSheet(const Document& document) {
  RequireReady(document.folders);
  // Export only reads: it never makes a sheet of its own.
  if (!document.sheetComposed || !document.sheet.HasPicture()) throw Error(Tr("tw", "Скин ещё не создан: сохранять нечего"));
}

void ExportSkin(Document& document) {
  RequireComposedSheet(document);
  const std::string files = document.folders.ExeDir + "Files";
  fs::CreateDir(files);
  ExportSkinTo(document, files + "/");
}

void ExportSkinTo(Document& document, const std::string& folder) {
  RequireComposedSheet(document);
  fs::RemoveFile(fs::ResolvePath(document.folders.PlayerDir, "MP3.SIS"));
  // The phone reads the two as one skin: a new picture beside an old description is no skin.
  const std::vector<std::uint8_t> png = SheetPngBytes(document);
  fs::ReplacePair(folder + "siemens_iw.png", png, folder + "siemens_iw.txt", SkinDescriptionText(document.state),
                   fs::Durability::Synced);
}

}  // namespace tw
