#pragma once
// The working folders: one holds every picture the skin is made of, one a copy of the player's
// files. Made at start-up under a root private to the user, removed at close. Each running copy
// of the program holds a lock on its own root, so two copies never touch each other's files.
#include <functional>
#include <string>
#include <vector>

#include "assets/builtin.h"
#include "platform/lock.h"
#include "raster/bitmap.h"

namespace tw {

struct WorkFolders {
  std::string TempRoot;         // this run's private root, e.g. $XDG_RUNTIME_DIR/Temp/ or .../Temp.2/
  std::string ButtonsDir;       // TempRoot + "Temp_MP3_Buttons/"
  std::string PlayerDir;        // TempRoot + "MP3_Player_files/"
  std::string ExeDir;           // folder of the executable; of an installed one, <Documents>/Taliwen/
  std::string PlayerSourceDir;  // ExeDir + "MP3_Player/"
  bool set = false;             // the root is ours and locked: close may remove the folders
  bool ready = false;           // start-up prepared every folder and file
  std::string failure;          // what stopped start-up, when it failed
  std::vector<std::string> copyFailures;  // the player's files that could not be copied, and why
  // On TempRoot + kWorkLockName, from start-up until close (or the end of the process). Close
  // releases it through the const reference the window hands over.
  mutable FileLock lock;
};

// The lock file inside each root; a run holds it for as long as it works there.
inline constexpr const char* kWorkLockName = "taliwen.lock";
// How many copies of the program may run at once, each in a root of its own.
inline constexpr int kMaxWorkRoots = 100;

// Throws unless start-up has prepared the folders: a command must never read or write through
// paths whose root was refused or whose files were never written.
void RequireReady(const WorkFolders& folders);

// The root: $TALIWEN_TEMP_ROOT when set, else $XDG_RUNTIME_DIR/Temp/, else /tmp/Temp-<uid>/;
// always absolute (a relative one is taken from the current folder at the time of the call).
std::string WorkRootPath();

// The root of the n-th copy running at once (n from 1): root itself for 1, else the folder
// beside it named root + "." + n, e.g. /run/user/1000/Temp.2/.
std::string WorkRootOfRun(const std::string& root, int n);

// Creates the root (mode 0700) when missing and checks that it is a real folder of ours that
// nobody else can write; throws Error otherwise. A fixed folder in a shared place could be a
// link planted by another user, and close would then delete what it points to.
void CheckWorkRoot(const std::string& root);

// Sets every path (absolute) before anything can fail, then takes a root: the first of
// WorkRootOfRun(WorkRootPath(), 1, 2, ...) that passes CheckWorkRoot and whose lock file no other
// run holds (a root left by a run that was killed is taken over as it is). Then creates the
// folders, writes the 23 built-in pictures and "NullPicture.bmp" into ButtonsDir and copies the
// player's files flat into PlayerDir (CopyTree), when PlayerSourceDir is a real folder that can
// be entered; nothing is copied otherwise. The process's current folder is never changed.
// Throws Error at the first step that fails, with `failure` set and `ready` false; `set` is true once a root is locked, and the paths then name that root. A lock held
// from an earlier call is given up first. documentsDir is the user's documents folder, where an
// installed program keeps "Files/" and "MP3_Player/" (PrepareDataFolder).
void PrepareWorkFolders(WorkFolders& folders, const std::string& exeDir, const std::string& documentsDir = {});

// Copies the eligible files of the folder `from` and of its eligible sub-folders into playerDir,
// flat, each folder's files before its sub-folders, in name order: regular files not hidden;
// sub-folders that are real folders, not hidden and writable by their owner. Links and special
// files are never copied or entered, not even one put in place of an entry after the folder was
// listed; `from` itself may be reached through a link, as a folder named by the user can be.
// False, with nothing copied, when `from` is no folder or cannot be entered. A sub-folder that
// cannot be entered throws Error naming it, ending the copy; a file that cannot be copied is left
// and the copy goes on, its message (naming the file and the cause) added to `failures` when given.
// `listed` is called with each folder's path once it is listed and before anything of it is
// copied (tests change the folder there).
bool CopyTree(const std::string& from, const std::string& playerDir, std::vector<std::string>* failures = nullptr,
              const std::function<void(const std::string&)>& listed = {});

// Deletes the folder with everything in it; never follows a link and never leaves the folder.
void DeleteTree(const std::string& folder);

// Deletes ButtonsDir and PlayerDir and the lock file, gives up the lock, then removes TempRoot
// when it is empty. Nothing unless this run holds the root's lock: never another run's folders,
// nor twice. Reports nothing.
void RemoveWorkFolders(const WorkFolders& folders);

// An asset file of ButtonsDir, found without regard to the letter case it stands under.
std::string AssetPath(const WorkFolders& folders, Asset asset);
Bitmap LoadAsset(const WorkFolders& folders, Asset asset);

}  // namespace tw
