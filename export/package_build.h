#pragma once
// "Сохранить sis" (Button4): an installation package of the phone's player with the new skin,
// made by the package tool from a script, copied to the name the user chose with ".SIS" added.
#include <array>
#include <string>
#include <vector>

#include "skin/editor.h"
#include "skin/ports.h"

namespace tw {

// The phone player's own files, which every package carries beside the skin.
inline constexpr std::array<const char*, 8> kPlayerFiles = {
    "Mp3Player.aif",         "Mp3Player.app",         "Mp3Player.r01",      "Mp3Player.r03",
    "Mp3Player_caption.r01", "Mp3Player_caption.r03", "mp3Player_data.mbm", "SIEMENSMP3DLL.dll"};

// Those of kPlayerFiles that `folder` lacks (names matched without regard to case).
std::vector<std::string> MissingPlayerFiles(const std::string& folder);

// The 16 lines of "MP3.pkg" for the player's files in playerDir.
std::vector<std::string> PackageScriptLines(const std::string& playerDir);

// How long the command waits for the package tool to end.
constexpr int kPackageWaitMs = 60000;

void Button4Click(Editor& editor, SaveDialog& saveDialog, Shell& shell, Waiter& waiter,
                  int waitMs = kPackageWaitMs);

}  // namespace tw
