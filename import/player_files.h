#pragma once
// The stock player's eight files taken out of an installation package that holds them (one this
// program built, another skin maker's, or the player's own), for "Сохранить sis".
#include <array>
#include <cstdint>
#include <utility>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/work_folders.h"

namespace tw {

// The names the package script gives them, as "MP3_Player/" keeps them.
inline constexpr std::array<std::string_view, 8> kPlayerFileNames{
    "Mp3Player.aif",         "Mp3Player.app",         "Mp3Player.r01",      "Mp3Player.r03",
    "Mp3Player_caption.r01", "Mp3Player_caption.r03", "mp3Player_data.mbm", "SIEMENSMP3DLL.dll"};

// What to do with files of the folder that differ from the package's.
enum class ReplaceAnswer { Replace, Keep, Cancel };
// Asked with the names of those files, only when there are any.
using ReplaceQuestion = std::function<ReplaceAnswer(const std::vector<std::string>& names)>;

struct PlayerFilesResult {
  std::vector<std::string> found;    // in the package, in the order of kPlayerFileNames
  std::vector<std::string> missing;  // not in the package
  std::vector<std::string> written;  // put into the folder (new or replaced)
  std::vector<std::string> same;     // already there with the same bytes: nothing to do
  std::vector<std::string> kept;     // already there with other bytes, left as they were
  bool cancelled = false;            // the question was called off: nothing was written
};

// Reads the package whole and checks it, finds the player's files by their destination
// ("...\Mp3Player\<name>" in any letter case), then writes each one into targetDir byte for byte,
// under a temporary name renamed over the old one. A file already there with other bytes is
// replaced only when `ask` says so. A package that cannot be read, or holds none of the eight,
// is Error and nothing is written.
PlayerFilesResult TakePlayerFiles(const std::string& packagePath, const std::string& targetDir,
                                  const ReplaceQuestion& ask);

// The two halves of TakePlayerFiles: reading the package (slow for a large one, and free of side
// effects, so the window runs it on a thread of its own) and writing what it holds.
struct PackagePlayerFiles {
  std::vector<std::string> found, missing;  // as in PlayerFilesResult
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  // name and bytes, as found
};
PackagePlayerFiles ReadPlayerFiles(const std::string& packagePath);
PlayerFilesResult WritePlayerFiles(const PackagePlayerFiles& taken, const std::string& targetDir,
                                   const ReplaceQuestion& ask);

// "Взять файлы плеера из пакета...": into the folders' PlayerSourceDir, then PlayerDir is filled
// from it again as start-up fills it, so that the package build finds the files at once.
PlayerFilesResult TakePlayerFiles(WorkFolders& folders, const std::string& packagePath, const ReplaceQuestion& ask);
PlayerFilesResult WritePlayerFiles(WorkFolders& folders, const PackagePlayerFiles& taken, const ReplaceQuestion& ask);

// The question and the report, in Russian.
std::string ReplaceQuestionText(const std::vector<std::string>& names);
std::string PlayerFilesReport(const PlayerFilesResult& result);

}  // namespace tw
