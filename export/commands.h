#pragma once
// The export commands as the history sees them: none is an undo step (skin/commands.h).
#include "skin/commands.h"

namespace tw {

// "Сохранить", "Сохранить sis", and a double-click on a mark or a list arrow (its picture to the
// paint program).
Command ExportCommand(Document& document);
// `written` is handed the package's path once it is written.
Command BuildPackageCommand(Document& document, SaveDialog& dialog, Shell& shell, Waiter& waiter, InfoPanel& panel,
                            std::function<void(const std::string&)> written = {});
Command EditInPaintCommand(Document& document, Shell& shell, InfoPanel& panel, Asset file);

}  // namespace tw
