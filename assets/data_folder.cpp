/*
 * Decides where the program keeps its data and creates that place when it lies in the user's
 * documents. DataFolder only compares texts, while PrepareDataFolder resolves links first and then
 * relies on DataFolder for the final path. An empty documents folder, which UserDocumentsFolder
 * returns without a home or a usable setting, keeps the data beside the executable.
 */
#include "assets/data_folder.h"

#include <climits>
#include <cstdlib>
#include <fstream>

#include "platform/fs.h"

#ifndef TALIWEN_INSTALL_BINDIR
#define TALIWEN_INSTALL_BINDIR ""
#endif

namespace tw {

namespace {

// A path that cannot be resolved comes back as given, so a missing folder is still compared by its
// text.
std::string RealFolder(const std::string& path) {
  char buf[PATH_MAX];
  if (path.empty() || !::realpath(path.c_str(), buf)) return path;
  return buf;
}


}  // namespace

std::string DataFolder(const std::string& exeDir, const std::string& installBindir, const std::string& documentsDir) {
  const std::string exe = fs::WithSlash(exeDir);
  if (installBindir.empty() || documentsDir.empty() || exe != fs::WithSlash(installBindir)) return exe;
  return fs::WithSlash(documentsDir) + "Taliwen/";
}

std::string InstallBindir() { return TALIWEN_INSTALL_BINDIR; }

std::string PrepareDataFolder(const std::string& exeDir, const std::string& installBindir,
                              const std::string& documentsDir) {
  const std::string exe = fs::WithSlash(exeDir);
  if (installBindir.empty() || documentsDir.empty()) return exe;
  if (fs::WithSlash(RealFolder(exe)) != fs::WithSlash(RealFolder(installBindir))) return exe;
  // The install folder is passed on both sides, so the text comparison succeeds even when exeDir
  // reached it through a link.
  const std::string folder = DataFolder(installBindir, installBindir, documentsDir);
  // Every folder of the path, parents first, so a fresh home without Documents/ works too.
  fs::CreateFolders(folder + "MP3_Player/");
  return folder;
}

std::string UserDocumentsFolder() {
  const char* homeVar = std::getenv("HOME");
  const std::string home = homeVar && homeVar[0] == '/' ? std::string(homeVar) : std::string();
  const char* configVar = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      configVar && configVar[0] == '/' ? std::string(configVar) : home.empty() ? std::string() : home + "/.config";
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
      const std::string key = "XDG_DOCUMENTS_DIR=\"";
      // The size check demands a closing quote apart from the opening one: the bare 19-character
      // key also ends in a quote.
      if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(key.size(), line.size() - key.size() - 1);
      if (value.rfind("$HOME", 0) == 0) {
        if (home.empty()) break;
        // Dropping the five characters of "$HOME" turns "$HOME/Docs" into "/home/u/Docs" for the
        // home "/home/u".
        value = home + value.substr(5);
      }
      if (!value.empty() && value[0] == '/') return value;
    }
  }
  return home.empty() ? std::string() : home + "/Documents";
}

}  // namespace tw
