#include "export/paint_launch.h"

#include "export/text_lines.h"
#include "platform/process.h"

namespace tw {

std::string PaintProgram() {
  for (const char* p : {"kolourpaint", "mtpaint", "pinta", "gimp"}) {
    if (!process::FindProgram(p).empty()) return p;
  }
  return "xdg-open";
}

std::string PaintLauncherLine(const std::string& program, const std::string& assetPath) {
  const bool quote = assetPath.find_first_of(" \t") != std::string::npos;
  return program + " " + (quote ? "\"" + assetPath + "\"" : assetPath);
}

void EditInPaint(Document& e, Shell& shell, InfoPanel& panel, Asset file) {
  RequireReady(e.folders);
  WriteLines(e.folders.PlayerDir + "StartPicture.bat", {PaintLauncherLine(PaintProgram(), AssetPath(e.folders, file))});
  HandOutPicture(e, file);
  if (!shell.RunBatch("StartPicture.bat", e.folders.PlayerDir)) {
    panel.AppendLine("Не удалось запустить графический редактор");
  }
}

}  // namespace tw
