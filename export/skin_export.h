#pragma once
// "Сохранить": the skin sheet as siemens_iw.png and its description as siemens_iw.txt.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/editor.h"

namespace tw {

// Throws unless start-up prepared the folders and a composition has run to its end.
void RequireComposedSheet(const Editor& editor);

// The sheet's PNG bytes, made through a temporary "BMP.bmp" in ButtonsDir that it removes.
std::vector<std::uint8_t> SheetPngBytes(Editor& editor);

// Writes the sheet as a PNG file (SheetPngBytes), replacing the file.
void SaveSheetAsPng(Editor& editor, const std::string& path);

// "Сохранить" (Button8): both files into ExeDir + "Files/", replaced together or not at all.
// Never changes the sheet or the state.
void ExportSkin(Editor& editor);
// The same pair into another folder, which must exist (the command line's export).
void ExportSkinTo(Editor& editor, const std::string& folder);

}  // namespace tw
