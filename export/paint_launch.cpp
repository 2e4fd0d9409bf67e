/*
 * Opens a mark's picture in whichever paint program is found. EditInPaint writes the launcher
 * file, hands the picture out through HandOutPicture, and only then resolves the program to a full
 * path and starts it. The launcher is therefore written even when nothing can be started, and a
 * program not found or not started ends as a line in the panel.
 */
#include "export/paint_launch.h"
#include "platform/i18n.h"

#include "export/text_lines.h"
#include "platform/process.h"

namespace tw {

namespace {
// In the order they are preferred; xdg-open, the desktop's opener, comes last.
constexpr const char* kPaintPrograms[] = {"kolourpaint", "mtpaint", "pinta", "gimp"};
}  // namespace

std::string PaintProgram() {
  for (const char* p : kPaintPrograms) {
    if (!process::FindProgram(p).empty()) return p;
  }
  // Returned without a lookup, so EditInPaint has to search for the name again.
  return "xdg-open";
}

std::string PaintLauncherLine(const std::string& program, const std::string& assetPath) {
  // Quotes belong to the batch line only; Start gets the path as a separate argument without them.
  const bool quote = assetPath.find_first_of(" \t") != std::string::npos;
  return program + " " + (quote ? "\"" + assetPath + "\"" : assetPath);
}

void EditInPaint(Document& document, Shell& shell, InfoPanel& panel, Asset file) {
  RequireReady(document.folders);
  const std::string program = PaintProgram();
  const std::string asset = AssetPath(document.folders, file);
  WriteLines(document.folders.PlayerDir + "StartPicture.bat", {PaintLauncherLine(program, asset)});
  HandOutPicture(document, file);
  const std::string path = process::FindProgram(program);
  if (path.empty()) {
    std::string looked;
    for (const char* p : kPaintPrograms) looked += std::string(looked.empty() ? "" : ", ") + Fill(Tr("tw", "ни %1"), {p});
    panel.AppendLine(Fill(Tr("tw", "Не удалось запустить графический редактор: не найден %1, ни xdg-open. Установите один "
                                   "из них: sudo apt install kolourpaint"),
                          {looked}));
    return;
  }
  if (!shell.Start({path, asset}, document.folders.PlayerDir, document.folders.PlayerDir + "StartPicture.log")) {
    panel.AppendLine(Tr("tw", "Не удалось запустить графический редактор"));
  }
}

}  // namespace tw
