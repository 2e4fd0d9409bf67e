#pragma once
// The program's state folder. Each running copy keeps its own autosave, "autosave-<pid>-<hex>.taliwen",
// and holds a lock on "<that name>.lock" beside it while it lives; the lock file stays as long as
// the autosave does. An autosave whose lock file is there and held by nobody was left by a run
// that ended without closing (killed, crashed, the session's end), and is offered at the next
// start once its content names it as that autosave: a file of such a name that this program did
// not write as its autosave is never offered nor removed. One a run set aside because it could
// not be read is named "unreadable-…" and never offered again. The folder also holds a mark for
// each project a running copy shows (ProjectMark).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "skin/skin_value.h"

namespace tw {

// $XDG_STATE_HOME/taliwen/ when that is an absolute path, else <home>/.local/state/taliwen/, the
// home folder from $HOME or else from the user database. Empty when there is no home at all.
std::string AutosaveFolder();

// This run's autosave: the lock is taken when it is made and held until it goes.
class AutosaveSlot {
 public:
  AutosaveSlot() = default;
  // Creates the folder (mode 0700, each missing parent too) and this run's lock. Throws Error
  // (saying why, in Russian) when the folder cannot be used.
  static AutosaveSlot Open(const std::string& folder);
  AutosaveSlot(AutosaveSlot&& o) noexcept;
  AutosaveSlot& operator=(AutosaveSlot&& o) noexcept;
  AutosaveSlot(const AutosaveSlot&) = delete;
  AutosaveSlot& operator=(const AutosaveSlot&) = delete;
  // Gives up the lock and removes the lock file; the autosave itself stays unless Remove ran.
  ~AutosaveSlot();

  bool Valid() const { return lock_.get() >= 0; }
  const std::string& Path() const { return path_; }
  // Writes the skin, the project file it belongs to and the autosave's own name (synced, whole or
  // not at all).
  void Write(const SkinValue& skin, const std::string& projectFile);
  // Removes the autosave this slot last wrote; a file put there since by anyone else stays.
  void Remove();

 private:
  std::string path_;
  fs::Fd lock_;
  // The file the last Write made (device, inode).
  std::optional<std::pair<std::uint64_t, std::uint64_t>> written_;
};

// An autosave of a run that is no longer alive, claimed by this run (its lock held) so that no
// other copy starting now offers it too.
struct LeftAutosave {
  std::string path;
  std::int64_t writtenAt = 0;    // seconds since the epoch
  std::int64_t writtenAtNs = 0;  // the same in nanoseconds
  fs::Fd lock;
  // Removes the autosave and its lock file.
  void Remove();
};

// Every autosave in `folder` left by a run that has ended (its lock file there and free), newest
// first; the caller checks each one's content names it (AutosaveName) before using or removing it.
// Removes what those runs left besides (lock files with no autosave, temporary files of an
// interrupted write, marks of projects they showed).
std::vector<LeftAutosave> ClaimLeftAutosaves(const std::string& folder);

// Renames an autosave that cannot be read out of the way: "unreadable-<name without
// .taliwen>-<YYYYMMDD-HHMMSS>.taliwen" beside it. Returns the new path; throws Error when the
// rename fails.
std::string SetAsideAutosave(const std::string& path, std::int64_t now);

// The name an autosave at `path` must carry in its content to be taken as one: its file name.
std::string AutosaveName(const std::string& path);

// The full path of the file `path` names: links followed, its folder's path resolved (the path
// as it is when the folder does not exist). Two paths of one file give one name.
std::string CanonicalFile(const std::string& path);

// Whether `path` lies in `folder` or below it (both resolved, the folder also by device and
// inode, so that a link or a second mount of it is seen through).
bool InsideFolder(const std::string& path, const std::string& folder);

// A running copy's mark that it shows the project file `project` (a CanonicalFile), in the state
// folder: "open-<16 hex digits of the path's hash>-<pid>-<8 hex digits>.lock", holding the path
// and locked for as long as the mark lives. A kill drops the lock with the process; the next look
// removes the file.
class ProjectMark {
 public:
  ProjectMark() = default;
  // An empty mark when the folder cannot be used: the mark only informs, it guards nothing.
  static ProjectMark Take(const std::string& folder, const std::string& project);
  ProjectMark(ProjectMark&& o) noexcept;
  ProjectMark& operator=(ProjectMark&& o) noexcept;
  ProjectMark(const ProjectMark&) = delete;
  ProjectMark& operator=(const ProjectMark&) = delete;
  // Removes the mark's file, then gives up its lock.
  ~ProjectMark();
  bool Valid() const { return lock_.get() >= 0; }
  const std::string& Project() const { return project_; }
  const std::string& File() const { return file_; }

 private:
  void Drop();
  std::string file_, project_;
  fs::Fd lock_;
};

// Whether a running copy other than the holder of `mine` shows the project file `project` (a
// CanonicalFile). Removes the marks of ended runs it meets.
bool ShownElsewhere(const std::string& folder, const std::string& project, const ProjectMark& mine);

}  // namespace tw
