#include "assets/data_folder.h"

#include <climits>
#include <cstdlib>

#include "platform/fs.h"

#ifndef TALIWEN_INSTALL_BINDIR
#define TALIWEN_INSTALL_BINDIR ""
#endif

namespace tw {

namespace {

std::string RealFolder(const std::string& path) {
  char buf[PATH_MAX];
  if (path.empty() || !::realpath(path.c_str(), buf)) return path;
  return buf;
}

// Every folder of the path, parents first, so a fresh home without Documents/ works too.
void CreateFolders(const std::string& path) {
  for (std::size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1)) {
    fs::CreateDir(path.substr(0, i));
  }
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
  const std::string folder = DataFolder(installBindir, installBindir, documentsDir);
  CreateFolders(folder + "MP3_Player/");
  return folder;
}

}  // namespace tw
