#pragma once
// The pictures of the shuffle and repeat marks and the list arrows can be edited in a paint
// program, started through the batch file "StartPicture.bat"; the document reads the edited file
// back when the window comes to the front again (TakeBackEditedPictures).
#include <string>

#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// The paint program: the first of kolourpaint, mtpaint, pinta and gimp found on PATH, else
// xdg-open.
std::string PaintProgram();

// The launcher line for an asset: the program, a space, the asset's full path (quoted when it
// holds spaces).
std::string PaintLauncherLine(const std::string& program, const std::string& assetPath);

// Image8DblClick to Image11DblClick: file is a mark's picture ("Shuffle.bmp", "Repeat.bmp",
// "PreviousSong.bmp" or "NextSong.bmp"). Writes the launcher line to "StartPicture.bat" and starts
// the paint program with the picture's path as its one argument. Does not wait and does not
// compose; a program that cannot be found or started is said in the panel.
void EditInPaint(Document& document, Shell& shell, InfoPanel& panel, Asset file);

}  // namespace tw
