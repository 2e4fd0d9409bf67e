#pragma once
// For tests: the program's own package (its script and ten dummy player files) in a fresh
// temporary folder, and small file helpers.
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/test_support.h"

namespace tw::sistest {

inline void WriteText(const std::string& path, const std::string& text) { fs::WriteFileReplacing(path, text); }

// The names in a folder, to show that a run left nothing behind.
inline std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct PlayerFile {
  std::string name;
  std::string destination;
  std::vector<std::uint8_t> data;
};

// The ten files of the program's package with dummy contents of different kinds: noise that
// does not compress, repetitive text that does, an empty file and one larger than zlib's window.
inline std::vector<PlayerFile> PlayerFiles() {
  const std::string app = "e:\\system\\apps\\Mp3Player\\";
  std::vector<PlayerFile> files = {
      {"siemens_iw.png", app + "skins\\siemens_iw.png", {}},
      {"siemens_iw.txt", app + "skins\\siemens_iw.txt", {}},
      {"Mp3Player.aif", app + "Mp3Player.aif", {}},
      {"Mp3Player.app", app + "Mp3Player.app", {}},
      {"Mp3Player.r01", app + "Mp3Player.r01", {}},
      {"Mp3Player.r03", app + "Mp3Player.r03", {}},
      {"Mp3Player_caption.r01", app + "Mp3Player_caption.r01", {}},
      {"Mp3Player_caption.r03", app + "Mp3Player_caption.r03", {}},
      {"mp3Player_data.mbm", app + "mp3Player_data.mbm", {}},
      {"SIEMENSMP3DLL.dll", app + "SIEMENSMP3DLL.dll", {}},
  };
  std::mt19937 rng(1234);
  for (std::size_t i = 0; i < files.size(); ++i) {
    auto& d = files[i].data;
    if (i == 6) continue;  // empty
    const std::size_t size = i == 8 ? 300000 : 1000 + 777 * i;
    for (std::size_t k = 0; k < size; ++k)
      d.push_back(i % 2 == 0 ? std::uint8_t(rng()) : std::uint8_t("buttonright: 140 13 175 91\r\n"[k % 28]));
  }
  return files;
}

// Writes the player files into `filesDir` and returns the script that names them by
// `sourcePrefix` + name, line by line as the program writes it (CR LF).
inline std::string WritePlayerPackage(const std::vector<PlayerFile>& files, const std::string& filesDir,
                                      const std::string& sourcePrefix) {
  std::string script =
      "&EN\r\n\r\n#{\"MP3Player_Taliwen\"},(0x101F75EC),1,03,0\r\n\r\n"
      "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}\r\n\r\n";
  for (const PlayerFile& f : files) {
    fs::WriteFileReplacing(filesDir + f.name, f.data);
    script += "\"" + sourcePrefix + f.name + "\"-\"" + f.destination + "\",FF\r\n";
  }
  return script;
}

}  // namespace tw::sistest
