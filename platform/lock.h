#pragma once
// An exclusive lock on a file (flock), held from TryTake until Release, RemoveAndRelease or the
// end of the object, and by the kernel until the process ends, however it ends. flock locks
// belong to an open file description: two opens of one file conflict even in one process.
#include <string>

#include "platform/fs.h"

namespace tw {

class FileLock {
 public:
  enum class Outcome {
    Taken,    // this object holds the lock now
    Busy,     // someone else holds it
    Vanished  // the file or its folder went away meanwhile (its holder removed it): try again
  };

  FileLock() = default;
  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&&) noexcept = default;

  // Opens path, creating it (mode 0600) when missing, and locks it without waiting. The file must
  // be a regular file of this user and is never reached through a link. Throws Error when the
  // file is unsafe or cannot be opened or locked for any reason but another holder.
  Outcome TryTake(const std::string& path);

  bool held() const { return fd_.get() >= 0; }
  const std::string& path() const { return path_; }

  // Gives the lock up; the file stays for the next holder.
  void Release();
  // Deletes the file while the lock is still held, then gives the lock up: someone waiting on the
  // old file finds it gone and opens the path again, so two holders never meet.
  void RemoveAndRelease();

 private:
  fs::Fd fd_;
  std::string path_;
};

}  // namespace tw
