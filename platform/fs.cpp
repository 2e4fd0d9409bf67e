#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <chrono>
#include <cstdio>

#include "platform/error.h"
#include "platform/ascii.h"

namespace tw::fs {

// lstat with a slash at the end would follow a link to its folder, so the slashes are dropped
// first; "/" itself stays. Any lstat failure, also one for lack of access, counts as Missing.
Kind KindOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return Kind::Missing;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  return Kind::Other;
}

// A folder that cannot be opened gives the same empty list as an empty one. The order is the
// system's, not sorted.
std::vector<Entry> List(const std::string& dir) {
  std::vector<Entry> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  const int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // An entry that goes away before it can be examined stays in the list as Missing.
    Entry entry{name, Kind::Missing, false};
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.kind = S_ISLNK(st.st_mode)   ? Kind::Link
                   : S_ISREG(st.st_mode) ? Kind::File
                   : S_ISDIR(st.st_mode) ? Kind::Directory
                                         : Kind::Other;
      entry.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

Fd& Fd::operator=(Fd&& o) noexcept {
  // Without this test, assigning an Fd to itself would close the descriptor it is to keep.
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Fd OpenRegularFile(const std::string& path) {
  // O_NONBLOCK keeps open() of a FIFO without a writer from waiting for one; what the entry is
  // gets decided on the descriptor itself, so nothing swapped in between is read instead.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) throw OpenError(path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  // Opening a folder for reading succeeds, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) throw OpenError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw NotRegularFileError(path);
  // The flag was needed for open() only; callers get a descriptor in ordinary blocking mode.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw OpenError(path, errno);
  return fd;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  const Fd fd = OpenRegularFile(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  std::vector<std::uint8_t> data;
  // The size is only a hint for the reservation. Reading goes on to the end of the file, so one
  // that grows, or reports size 0 as files in /proc do, is still read whole.
  data.reserve(std::size_t(st.st_size));
  std::uint8_t buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw OpenError(path, errno);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  return data;
}

// A file of exactly limit bytes is accepted. Unlike ReadFile, this reads no further than the size
// measured at the start, so a file that grows meanwhile cannot exceed the limit.
std::vector<std::uint8_t> ReadFileAtMost(const std::string& path, std::size_t limit, const std::string& tooLarge) {
  const Fd fd = OpenRegularFile(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  if (std::uint64_t(st.st_size) > limit) throw Error(tooLarge);
  std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw OpenError(path, errno);
    if (n == 0) break;
    got += std::size_t(n);
  }
  // Cuts off the unread zero bytes if the file became shorter while being read.
  bytes.resize(got);
  return bytes;
}

std::string TempNameBeside(const std::string& path) {
  // 64 bits from the kernel's generator: no state of ours, so any thread may ask.
  std::uint64_t r = 0;
  for (std::size_t got = 0; got < sizeof r;) {
    const ssize_t n = ::getrandom(reinterpret_cast<char*>(&r) + got, sizeof r - got, 0);
    if (n > 0) got += std::size_t(n);
    else if (errno != EINTR) {
      // Never refused for 8 bytes on a running system; the clock still makes a fresh name.
      r ^= std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull;
      break;
    }
  }
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(r));
  return dir + "." + base + "." + suffix + ".tmp";
}

bool IsTempOf(const std::string& name, const std::string& fileName) {
  const std::string head = "." + fileName + ".";
  if (name.size() != head.size() + 16 + 4 || name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = head.size(); i < head.size() + 16; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

namespace {
// When this process began, near enough: the time its static objects were made.
const std::chrono::system_clock::time_point kStarted = std::chrono::system_clock::now();
}  // namespace

void RemoveStaleTemps(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  const int dfd = ::dirfd(d);
  const auto started = std::chrono::duration_cast<std::chrono::nanoseconds>(kStarted.time_since_epoch()).count();
  while (dirent* e = ::readdir(d)) {
    if (!IsTempOf(e->d_name, name)) continue;
    const Fd fd(::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // Written to since this process began: it may be another running copy's save in progress.
    if (std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec >= started) continue;
    // Locked: a write in progress that began before us.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw CreateError(to, errno);
}

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void SyncFolder(const std::string& folder) {
  const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The rename itself is what matters; a folder we cannot open is not synced.
  if (fd.get() >= 0) ::fsync(fd.get());
}

// The file that takes target's place, written under a temporary name beside it. Until it is
// renamed over target it is removed when it goes, whatever failed; errors name `shownAs`. It is
// locked while open, so that a clean-up of another running copy leaves it alone.
class TempFile {
 public:
  TempFile(const std::string& target, const std::string& shownAs, Durability durability)
      : target_(target), shownAs_(shownAs), durability_(durability) {
    // A user's file: what a killed write of it left beside it goes now.
    if (durability == Durability::Synced) RemoveStaleTemps(target);
    for (int attempt = 0; fd_.get() < 0; ++attempt) {
      path_ = TempNameBeside(target);
      // 0666: the user's umask makes the mode of a new file, as for any program's.
      fd_ = Fd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
      if (fd_.get() < 0 && (errno != EEXIST || attempt == 8)) {
        const int err = errno;
        path_.clear();
        throw CreateError(shownAs_, err);
      }
    }
    ::flock(fd_.get(), LOCK_EX | LOCK_NB);
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& path() const { return path_; }
  [[noreturn]] void Fail(int err) const { throw CreateError(shownAs_, err); }

  void Write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd_.get(), p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(errno);
      p += n;
      size -= std::size_t(n);
    }
  }

  // Whole: the mode of the file it replaces (and for root its owner), on the disk when synced.
  void Seal() {
    struct stat st {};
    if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
        [[maybe_unused]] const int ignored = ::fchown(fd_.get(), st.st_uid, st.st_gid);
      }
      if (::fchmod(fd_.get(), st.st_mode & 07777) != 0) Fail(errno);
    }
    if (durability_ == Durability::Synced) {
      if (::fsync(fd_.get()) != 0) Fail(errno);
    } else if (::close(fd_.release()) != 0) {
      Fail(errno);
    }
  }

  // Renames the sealed file over target. A synced one stays open, and so locked, until it is in
  // place: its close cannot fail once the data is on the disk.
  void RenameOver() {
    if (durability_ == Durability::Synced) SyncFolder(FolderOf(target_));
    if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(errno);
    path_.clear();
    if (durability_ == Durability::Synced) SyncFolder(FolderOf(target_));
    fd_ = Fd();
  }

 private:
  std::string target_, shownAs_, path_;
  Durability durability_;
  Fd fd_;
};

}  // namespace

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability,
                 const std::string& shownAs) {
  TempFile tmp(path, shownAs.empty() ? path : shownAs, durability);
  tmp.Write(bytes.data(), bytes.size());
  tmp.Seal();
  tmp.RenameOver();
}

void ReplaceFile(const std::string& path, std::string_view text, Durability durability) {
  ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), durability);
}

void ReplacePair(const std::string& first, std::span<const std::uint8_t> firstBytes, const std::string& second,
                 std::string_view secondText, Durability durability) {
  TempFile firstTmp(first, first, durability);
  firstTmp.Write(firstBytes.data(), firstBytes.size());
  firstTmp.Seal();
  TempFile secondTmp(second, second, durability);
  secondTmp.Write(secondText.data(), secondText.size());
  secondTmp.Seal();
  // The earlier first file stays under a second name until the second file is in place: a
  // second link to it, or, where the disk has no links, the file itself moved aside.
  std::string kept;
  bool moved = false;
  if (const Kind k = KindOf(first); k != Kind::Missing && k != Kind::Directory) {
    kept = TempNameBeside(first);
    if (::link(first.c_str(), kept.c_str()) != 0) {
      if (::rename(first.c_str(), kept.c_str()) != 0) throw CreateError(first, errno);
      moved = true;
    }
  }
  const auto restore = [&] {
    if (kept.empty()) {
      ::unlink(first.c_str());
    } else {
      ::rename(kept.c_str(), first.c_str());
    }
  };
  try {
    firstTmp.RenameOver();
  } catch (const Error&) {
    // The first file is still the earlier one, or stands aside to be put back.
    if (moved) {
      ::rename(kept.c_str(), first.c_str());
    } else if (!kept.empty()) {
      ::unlink(kept.c_str());
    }
    throw;
  }
  try {
    secondTmp.RenameOver();
  } catch (const Error&) {
    restore();
    throw;
  }
  if (!kept.empty()) ::unlink(kept.c_str());
}

int CreateFolders(const std::string& path, unsigned mode, std::string* failed) {
  // The search starts at 1 to skip a leading slash. "/a/b/" makes "/a", then "/a/b", and stops
  // because that slash is the last character.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    // EEXIST is no failure: KindOf calls a link to a folder Link, and another process may have
    // made the folder in between.
    if (!part.empty() && part != "/" && KindOf(part) != Kind::Directory && ::mkdir(part.c_str(), mode) != 0 &&
        errno != EEXIST) {
      if (failed) *failed = part;
      return errno;
    }
    if (slash == std::string::npos || slash + 1 == path.size()) return 0;
  }
}

// False also when the folder is already there.
bool CreateDir(const std::string& path, unsigned mode) { return ::mkdir(path.c_str(), mode) == 0; }
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool RemoveEmptyDir(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

namespace {

// Moves everything left in `in` to `out`, a bounded piece at a time: in the kernel where it can
// (copy_file_range), else through a buffer of fixed size. Returns 0, or the errno that stopped
// it with *reading telling which side failed.
int CopyData(int in, int out, bool* reading) {
  bool inKernel = true;
  std::vector<std::uint8_t> buf;
  for (;;) {
    if (inKernel) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 20, 0);
      if (n > 0) continue;
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      // Folders on two file systems, an old kernel, a file system without it, or a failure that
      // does not say which side failed: the rest by hand, which tells. Nothing of a failed call
      // was moved, so the copy goes on from where it stands.
      inKernel = false;
      buf.resize(std::size_t(1) << 16);
      continue;
    }
    ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reading = true;
      return errno;
    }
    if (n == 0) return 0;
    for (const std::uint8_t* p = buf.data(); n > 0;) {
      const ssize_t w = ::write(out, p, std::size_t(n));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        *reading = false;
        return errno;
      }
      p += w;
      n -= w;
    }
  }
}

}  // namespace

void CopyFileReplacing(const Fd& in, const std::string& from, const std::string& to, Durability durability) {
  TempFile tmp(to, to, durability);
  bool reading = false;
  if (const int err = CopyData(in.get(), tmp.fd(), &reading); err != 0) {
    if (reading) throw OpenError(from, err);
    tmp.Fail(err);
  }
  tmp.Seal();
  tmp.RenameOver();
}

void CopyFileReplacing(const std::string& from, const std::string& to, Durability durability) {
  CopyFileReplacing(OpenRegularFile(from), from, to, durability);
}

std::string CurrentDir() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return "";
  return WithSlash(buf);
}

std::string ExeDir() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CurrentDir();
  // readlink adds no zero byte, so the length has to come from n.
  std::string p(buf, std::size_t(n));
  return p.substr(0, p.rfind('/') + 1);
}

std::string ResolveName(const std::string& dir, const std::string& name) {
  if (KindOf(dir + name) != Kind::Missing) return name;
  for (const Entry& e : List(dir)) {
    if (EqualIgnoringAsciiCase(e.name, name)) return e.name;
  }
  return name;
}

// An empty path becomes "/", the root, not the current folder.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace tw::fs
