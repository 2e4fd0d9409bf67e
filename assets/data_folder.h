#pragma once
// Where "Files/" and "MP3_Player/" live. A copy run from its build folder or unpacked somewhere
// keeps them beside its executable; an installed program cannot write its program folder, so it
// keeps them in the user's documents folder instead.
#include <string>

namespace tw {

// The folder that holds "Files/" and "MP3_Player/", with a final "/": documentsDir + "Taliwen/"
// when exeDir is the install's program folder installBindir and documentsDir is known, else
// exeDir. Compares the paths as given, up to a final "/"; nothing is read from disk.
std::string DataFolder(const std::string& exeDir, const std::string& installBindir, const std::string& documentsDir);

// The program folder the build installs into (absolute), empty when the build did not say.
std::string InstallBindir();

// DataFolder with both program folders taken through their real paths (a link on the way to
// the program must not make an installed program write beside itself); creates the data folder
// and its "MP3_Player/" when it is not exeDir. A folder that cannot be created is not reported
// here: the first file written into it fails instead.
std::string PrepareDataFolder(const std::string& exeDir, const std::string& installBindir,
                              const std::string& documentsDir);

// The user's documents folder as the desktop names it: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/), "$HOME/..." or absolute, else
// $HOME/Documents. Empty without a home. The window asks Qt, which reads the same file.
std::string UserDocumentsFolder();

}  // namespace tw
