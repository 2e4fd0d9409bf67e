#pragma once
// "Сохранить sis" (Button4): an installation package of the phone's player with the new skin,
// made by the package tool from a script, copied to the name the user chose with ".SIS" added.
#include <string>
#include <vector>

#include "import/player_files.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Those of the player's own files (kPlayerFileNames) that `folder` lacks (names matched without regard to case).
std::vector<std::string> MissingPlayerFiles(const std::string& folder);

// The 16 lines of "MP3.pkg" for the player's files in playerDir.
std::vector<std::string> PackageScriptLines(const std::string& playerDir);

// How long the command waits for the package tool to end.
constexpr int kPackageWaitMs = 60000;

// The package's path once it is written; empty when the build was called off (the program closing).
std::string BuildSkinPackage(Document& document, SaveDialog& saveDialog, Shell& shell, Waiter& waiter, InfoPanel& panel,
                             int waitMs = kPackageWaitMs);
// The same with the package's whole name given (the command line's -o): nothing is added to it.
void BuildSkinPackageAt(Document& document, const std::string& target, Shell& shell, Waiter& waiter, InfoPanel& panel,
                        int waitMs = kPackageWaitMs);

}  // namespace tw
