#include "export/commands.h"

#include "export/package_build.h"
#include "export/paint_launch.h"
#include "export/skin_export.h"

namespace tw {

Command ExportCommand(Document& e) {
  return NoStep([&e] { ExportSkin(e); });
}

Command BuildPackageCommand(Document& e, SaveDialog& dialog, Shell& shell, Waiter& waiter, InfoPanel& panel) {
  return NoStep([&e, &dialog, &shell, &waiter, &panel] { BuildSkinPackage(e, dialog, shell, waiter, panel); });
}

Command EditInPaintCommand(Document& e, Shell& shell, InfoPanel& panel, Asset file) {
  return NoStep([&e, &shell, &panel, file] { EditInPaint(e, shell, panel, file); });
}

}  // namespace tw
