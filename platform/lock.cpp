#include "platform/lock.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"

namespace tw {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

FileLock::Outcome FileLock::TryTake(const std::string& path) {
  Release();
  // O_NOFOLLOW: a link is refused, not followed to wherever it points. O_NONBLOCK: a FIFO does
  // not hold up the open; the fstat below refuses it. O_CLOEXEC: the programs we start must not
  // keep the lock after we end.
  fs::Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    const int err = errno;
    if (err == ENOENT) return Outcome::Vanished;  // the folder itself was removed meanwhile
    if (err == ELOOP) throw Error(Fill(Tr("tw", "Файл блокировки %1 является символической ссылкой"), {path}));
    throw Error(Fill(Tr("tw", "Не удалось открыть файл блокировки %1: %2"), {path, ErrnoText(err)}));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    throw Error(Fill(Tr("tw", "Не удалось открыть файл блокировки %1: %2"), {path, ErrnoText(errno)}));
  }
  if (!S_ISREG(st.st_mode)) throw Error(Fill(Tr("tw", "Файл блокировки %1 не является обычным файлом"), {path}));
  if (st.st_uid != ::getuid()) throw Error(Fill(Tr("tw", "Файл блокировки %1 принадлежит другому пользователю"), {path}));

  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) return Outcome::Busy;
    throw Error(Fill(Tr("tw", "Не удалось заблокировать файл %1: %2"), {path, ErrnoText(err)}));
  }
  // The holder may have removed the file between our open and our lock: then we hold a file
  // nobody else can find, and a third run would lock a new one at the same path.
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0 || !SameFile(now, st)) return Outcome::Vanished;

  fd_ = std::move(fd);
  path_ = path;
  return Outcome::Taken;
}

void FileLock::Release() {
  fd_ = fs::Fd();
  path_.clear();
}

void FileLock::RemoveAndRelease() {
  if (!held()) return;
  struct stat mine {};
  struct stat there {};
  // Only a holder removes the file, so the path still names ours; checked all the same, lest a
  // file put there by hand be taken away.
  if (::fstat(fd_.get(), &mine) == 0 && ::lstat(path_.c_str(), &there) == 0 && SameFile(mine, there)) {
    ::unlink(path_.c_str());
  }
  Release();
}

}  // namespace tw
