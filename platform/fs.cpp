#include "platform/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include "platform/error.h"

namespace tw::fs {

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

std::vector<Entry> List(const std::string& dir) {
  std::vector<Entry> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  const int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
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
  if (S_ISDIR(st.st_mode)) throw OpenError(path, EISDIR);
  if (!S_ISREG(st.st_mode)) throw NotRegularFileError(path);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw OpenError(path, errno);
  return fd;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  const Fd fd = OpenRegularFile(path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(path, errno);
  std::vector<std::uint8_t> data;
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
  bytes.resize(got);
  return bytes;
}

std::string TempNameBeside(const std::string& path) {
  static std::mt19937_64 rng{std::random_device{}()};
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx", (unsigned long long)rng());
  return dir + "." + base + "." + suffix + ".tmp";
}

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw CreateError(to, errno);
}

namespace {

// Writes data to a fresh temporary name beside path and returns that name; on failure nothing is
// left and the create error names path.
std::string WriteTemp(const std::string& path, const void* data, std::size_t size) {
  const std::string tmp = TempNameBeside(path);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw CreateError(path, errno);
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw CreateError(path, err);
    }
    p += n;
    left -= std::size_t(n);
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw CreateError(path, err);
  }
  return tmp;
}

void WriteAll(const std::string& path, const void* data, std::size_t size) {
  const std::string tmp = WriteTemp(path, data, size);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw CreateError(path, err);
  }
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteAll(path, bytes.data(), bytes.size());
}

void WriteFileReplacing(const std::string& path, const std::string& text) {
  WriteAll(path, text.data(), text.size());
}

void ReplacePair(const std::string& first, const std::vector<std::uint8_t>& firstBytes, const std::string& second,
                 const std::string& secondText) {
  const std::string firstTmp = WriteTemp(first, firstBytes.data(), firstBytes.size());
  std::string secondTmp;
  try {
    secondTmp = WriteTemp(second, secondText.data(), secondText.size());
  } catch (const Error&) {
    ::unlink(firstTmp.c_str());
    throw;
  }
  const auto drop = [&] {
    ::unlink(firstTmp.c_str());
    ::unlink(secondTmp.c_str());
  };
  // The earlier first file stays under a second name until the second file is in place.
  std::string kept;
  if (const Kind k = KindOf(first); k != Kind::Missing && k != Kind::Directory) {
    kept = TempNameBeside(first);
    if (::link(first.c_str(), kept.c_str()) != 0 && ::rename(first.c_str(), kept.c_str()) != 0) {
      const int err = errno;
      drop();
      throw CreateError(first, err);
    }
  }
  const auto restore = [&] {
    if (kept.empty()) {
      ::unlink(first.c_str());
    } else {
      ::rename(kept.c_str(), first.c_str());
    }
  };
  if (::rename(firstTmp.c_str(), first.c_str()) != 0) {
    const int err = errno;
    drop();
    restore();
    throw CreateError(first, err);
  }
  if (::rename(secondTmp.c_str(), second.c_str()) != 0) {
    const int err = errno;
    drop();
    restore();
    throw CreateError(second, err);
  }
  if (!kept.empty()) ::unlink(kept.c_str());
}

int CreateFolders(const std::string& path, unsigned mode, std::string* failed) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty() && part != "/" && KindOf(part) != Kind::Directory && ::mkdir(part.c_str(), mode) != 0 &&
        errno != EEXIST) {
      if (failed) *failed = part;
      return errno;
    }
    if (slash == std::string::npos || slash + 1 == path.size()) return 0;
  }
}

bool CreateDir(const std::string& path, unsigned mode) { return ::mkdir(path.c_str(), mode) == 0; }
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }
bool RemoveEmptyDir(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CopyFile(const std::string& from, const std::string& to) {
  try {
    if (!IsFile(from)) return false;
    WriteFileReplacing(to, ReadFile(from));
    return true;
  } catch (const Error&) {
    return false;
  }
}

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
      // Folders on two file systems, an old kernel, a file system without it: copy by hand.
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
        inKernel = false;
        buf.resize(std::size_t(1) << 16);
        continue;
      }
      // Which side failed is not told: EIO, ENOSPC and EDQUOT are the writer's in practice.
      *reading = !(errno == ENOSPC || errno == EDQUOT || errno == EFBIG);
      return errno;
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

void CopyFileReplacing(const Fd& in, const std::string& from, const std::string& to) {
  const std::string tmp = TempNameBeside(to);
  Fd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (out.get() < 0) throw CreateError(to, errno);
  const auto fail = [&](const Error& e) {
    ::unlink(tmp.c_str());
    return e;
  };
  bool reading = false;
  if (const int err = CopyData(in.get(), out.get(), &reading); err != 0) {
    throw fail(reading ? OpenError(from, err) : CreateError(to, err));
  }
  if (::close(out.release()) != 0) throw fail(CreateError(to, errno));
  if (::rename(tmp.c_str(), to.c_str()) != 0) throw fail(CreateError(to, errno));
}

void CopyFileReplacing(const std::string& from, const std::string& to) {
  CopyFileReplacing(OpenRegularFile(from), from, to);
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
  std::string p(buf, std::size_t(n));
  return p.substr(0, p.rfind('/') + 1);
}

namespace {
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c); };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

std::string ResolveName(const std::string& dir, const std::string& name) {
  if (KindOf(dir + name) != Kind::Missing) return name;
  for (const Entry& e : List(dir)) {
    if (SameIgnoringCase(e.name, name)) return e.name;
  }
  return name;
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace tw::fs
