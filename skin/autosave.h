#pragma once
// The autosave's files. Each running copy keeps its own autosave, "autosave-<pid>-<hex>.taliwen",
// and holds a lock on "<that name>.lock" beside it while it lives: an autosave whose lock nobody
// holds was left by a run that ended without closing (killed, crashed, the session's end), and
// is offered at the next start. One a run set aside because it could not be read is named
// "unreadable-…" and never offered again.
#include <cstdint>
#include <string>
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
  // Writes the skin and the project file it belongs to (synced, whole or not at all).
  void Write(const SkinValue& skin, const std::string& projectFile) const;
  void Remove() const;

 private:
  std::string path_;
  fs::Fd lock_;
};

// An autosave of a run that is no longer alive, claimed by this run (its lock held) so that no
// other copy starting now offers it too.
struct LeftAutosave {
  std::string path;
  std::int64_t writtenAt = 0;  // seconds since the epoch
  fs::Fd lock;
  // Removes the autosave and its lock file.
  void Remove();
};

// Every autosave in `folder` left by a run that has ended, newest first. Removes what those runs
// left besides (lock files with no autosave, temporary files of an interrupted write).
std::vector<LeftAutosave> ClaimLeftAutosaves(const std::string& folder);

// Renames an autosave that cannot be read out of the way: "unreadable-<name without
// .taliwen>-<YYYYMMDD-HHMMSS>.taliwen" beside it. Returns the new path; throws Error when the
// rename fails.
std::string SetAsideAutosave(const std::string& path, std::int64_t now);

}  // namespace tw
