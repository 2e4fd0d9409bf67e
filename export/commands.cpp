/*
 * Wraps skin export, package building and picture editing as NoStep commands; their lambdas hold
 * references, so the document and the services passed in must outlive the command.
 */
#include "export/commands.h"

#include "export/package_build.h"
#include "export/paint_launch.h"
#include "export/skin_export.h"

namespace tw {

Command ExportCommand(Document& document) {
  return NoStep([&document] { ExportSkin(document); });
}

Command BuildPackageCommand(Document& document, SaveDialog& dialog, Shell& shell, Waiter& waiter, InfoPanel& panel,
                            std::function<void(const std::string&)> written) {
  return NoStep([&document, &dialog, &shell, &waiter, &panel, written = std::move(written)] {
    const std::string package = BuildSkinPackage(document, dialog, shell, waiter, panel);
    // An empty path means no callback; testing `written` matters too, because calling an empty
    // std::function throws.
    if (!package.empty() && written) written(package);
  });
}

Command EditInPaintCommand(Document& document, Shell& shell, InfoPanel& panel, Asset file) {
  return NoStep([&document, &shell, &panel, file] { EditInPaint(document, shell, panel, file); });
}

}  // namespace tw
