#pragma once
// "Сохранить": the skin sheet as siemens_iw.png and its description as siemens_iw.txt.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/document.h"

namespace tw {

// Throws unless start-up prepared the folders and a composition has run to its end.
void RequireComposedSheet(const Document& document);

// The sheet's PNG bytes, made through a temporary "BMP.bmp" in ButtonsDir that it removes.
std::vector<std::uint8_t> SheetPngBytes(Document& document);

// Writes the sheet as a PNG file (SheetPngBytes), replacing the file.
void SaveSheetAsPng(Document& document, const std::string& path);

// "Сохранить" (Button8): both files into ExeDir + "Files/", replaced together or not at all.
// Never changes the sheet or the state.
void ExportSkin(Document& document);
// The same pair into another folder, which must exist (the command line's export).
void ExportSkinTo(Document& document, const std::string& folder);

}  // namespace tw
