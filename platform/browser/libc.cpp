// Calls that Emscripten's C library leaves out or only pretends. process.cpp finds no process
// call that works (fork and exec already fail there); fs.cpp copies by hand when the
// kernel's copy is refused; the browser's generator (crypto.getRandomValues, behind getentropy)
// stands in for the kernel's; and flock keeps its rules between the open files of the one tab,
// where Emscripten grants every lock: the autosave tells its own run's files from those an ended
// run left by their locks.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

#include <sys/random.h>  // needs size_t declared first

namespace {

struct HeldLock {
  int fd;
  dev_t device;
  ino_t inode;
  bool exclusive;
};
std::vector<HeldLock> g_locks;

// A lock goes with its open file: once the descriptor is closed (or names another file) it is free.
bool StillHeld(const HeldLock& l) {
  struct stat st {};
  return ::fstat(l.fd, &st) == 0 && st.st_dev == l.device && st.st_ino == l.inode;
}

}  // namespace

extern "C" {

int flock(int fd, int operation) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  std::erase_if(g_locks, [](const HeldLock& l) { return !StillHeld(l); });
  auto mine = std::find_if(g_locks.begin(), g_locks.end(), [&](const HeldLock& l) { return l.fd == fd; });
  if (operation & LOCK_UN) {
    if (mine != g_locks.end()) g_locks.erase(mine);
    return 0;
  }
  const bool exclusive = (operation & LOCK_EX) != 0;
  for (const HeldLock& l : g_locks) {
    if (l.fd != fd && l.device == st.st_dev && l.inode == st.st_ino && (exclusive || l.exclusive)) {
      // One thread only: a lock that would wait would wait for ever, so it is refused as LOCK_NB's.
      errno = EWOULDBLOCK;
      return -1;
    }
  }
  if (mine != g_locks.end()) {
    mine->exclusive = exclusive;
  } else {
    g_locks.push_back({fd, st.st_dev, st.st_ino, exclusive});
  }
  return 0;
}

// No processes in the browser: process.cpp's calls of Linux end here (see process_shims.h).
long syscall(long, ...) {
  errno = ENOSYS;
  return -1;
}

int close_range(unsigned, unsigned, int) {
  errno = ENOSYS;
  return -1;
}

ssize_t copy_file_range(int, off_t*, int, off_t*, size_t, unsigned) {
  errno = ENOSYS;
  return -1;
}

ssize_t getrandom(void* buffer, size_t length, unsigned) {
  // getentropy gives at most 256 bytes a call.
  auto* p = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < length;) {
    const size_t n = length - done < 256 ? length - done : 256;
    if (getentropy(p + done, n) != 0) return done > 0 ? ssize_t(done) : -1;
    done += n;
  }
  return ssize_t(length);
}

}
