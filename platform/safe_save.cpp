/*
 * Replaces a document's contents after settling which file is meant and whether it may be written.
 * SaveDocument first resolves links, then checks an existing target's kind and mode bits, and only
 * then hands the bytes to ReplaceFile. These refusals are thrown before anything is written and
 * name the caller's path, not the resolved one.
 */
#include "platform/safe_save.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw::fs {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool InGroup(gid_t gid) {
  // Tested apart because getgroups need not list the effective group.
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

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) return p;
    const std::string target(buf.data(), std::size_t(n));
    // A relative target counts from the link's own folder: /a/link to real/p gives /a/real/p.
    p = !target.empty() && target[0] == '/' ? target : FolderOf(p) + target;
  }
  throw Error(Fill(Tr("tw", "Файл \"%1\" не сохранён: слишком длинная цепочка символических ссылок"), {path}));
}

bool ModeAllowsWriting(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (uid == 0) return (st.st_mode & 0222) != 0;
  // The first class that matches decides: an owner with mode 0466 is refused although group and
  // others may write.
  if (st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

void SaveDocument(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw Error(Fill(Tr("tw", "Файл \"%1\" не сохранён: под этим именем папка"), {path}));
    if (!S_ISREG(st.st_mode)) throw Error(Fill(Tr("tw", "Файл \"%1\" не сохранён: это не обычный файл"), {path}));
    // Needed because a rename asks for write permission on the folder, not on the file it
    // replaces.
    if (!ModeAllowsWriting(st)) throw Error(Fill(Tr("tw", "Файл \"%1\" не сохранён: он защищён от записи"), {path}));
  }

  ReplaceFile(target, bytes, Durability::Synced, path);
}

}  // namespace tw::fs
