/*
 * Saves a document by building a complete temporary file in the target's folder and renaming it
 * into place. SaveDocument resolves links first; its checks, temporary name, folder syncs and
 * rename then use the resolved path, while its errors name the path the caller gave. TempPrefix,
 * IsTempOf and the suffix printed in SaveDocument share one name format and must change together.
 */
#include "platform/safe_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/error.h"

namespace tw::fs {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The effective group is compared on its own because getgroups need not list it. If the set grows
// between the two calls, the second returns -1, the loop does not run and the answer is false.
bool InGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  }
  return false;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename itself is what matters; a folder we cannot open is not synced
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string p = path;
  // The bound ends loops. The last round must find something that is no link, so at most 39 links
  // are followed.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) return p;
    const std::string target(buf.data(), std::size_t(n));
    // A relative target counts from the link's own folder: d/link naming real/p becomes d/real/p.
    p = !target.empty() && target[0] == '/' ? target : FolderOf(p) + target;
  }
  throw Error("Файл \"" + path + "\" не сохранён: слишком длинная цепочка символических ссылок");
}

bool ModeAllowsWriting(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (uid == 0) return (st.st_mode & 0222) != 0;
  // Just one class of bits counts, as in the kernel: with mode 0464 the owner is refused although
  // the group may write.
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

std::string TempPrefix(const std::string& path) { return FolderOf(path) + "." + NameOf(path) + "."; }

bool IsTempOf(const std::string& name, const std::string& documentName) {
  const std::string head = "." + documentName + ".";
  // The length is checked first so that the positions used below exist. For "p.taliwen" the head
  // has 11 characters and the whole name 31.
  if (name.size() != head.size() + 16 + 4 || name.compare(0, head.size(), head) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = head.size(); i < head.size() + 16; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void SaveDocument(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw Error("Файл \"" + path + "\" не сохранён: под этим именем папка");
    if (!S_ISREG(st.st_mode)) throw Error("Файл \"" + path + "\" не сохранён: это не обычный файл");
    // Renaming over a file needs write permission on the folder, not on the file, so without this
    // check a read-only file would be replaced.
    if (!ModeAllowsWriting(st)) throw Error("Файл \"" + path + "\" не сохранён: он защищён от записи");
  }

  static std::mt19937_64 rng{std::random_device{}()};
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "%016llx.tmp", static_cast<unsigned long long>(rng()));
  const std::string tmp = TempPrefix(target) + suffix;
  // O_EXCL refuses a name already taken. A new document keeps 0666 less the umask as its mode.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) throw CreateError(path, errno);
  // Takes errno as an argument because close and unlink may overwrite it. It throws, so nothing
  // after a call to it runs.
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw CreateError(path, err);
  };
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    p += n;
    left -= std::size_t(n);
  }
  if (exists) {
    // The new file takes the old one's place entirely: its mode, and for root its owner too.
    if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) {
      [[maybe_unused]] const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
    }
    // Comes after fchown, which may clear the set-user-ID and set-group-ID bits.
    if (::fchmod(fd, st.st_mode & 07777) != 0) fail(errno);
  }
  // The data must reach the disk before the rename, or a power cut could leave the document's name
  // on an incomplete file.
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw CreateError(path, err);
  }
  const std::string folder = FolderOf(target);
  SyncFolder(folder);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw CreateError(path, err);
  }
  SyncFolder(folder);
}

}  // namespace tw::fs
