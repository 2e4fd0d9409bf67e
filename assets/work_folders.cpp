#include "assets/work_folders.h"
#include "platform/i18n.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "assets/builtin.h"
#include "assets/data_folder.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"

namespace tw {

std::string WorkRootPath() {
  std::string root;
  if (const char* r = std::getenv("TALIWEN_TEMP_ROOT"); r && *r) {
    root = r;
  } else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) {
    root = fs::WithSlash(x) + "Temp/";
  } else {
    root = "/tmp/Temp-" + std::to_string(::getuid()) + "/";
  }
  // Taken from the current folder once: the paths never change afterwards.
  if (root[0] != '/') root = fs::CurrentDir() + root;
  return fs::WithSlash(root);
}

std::string WorkRootOfRun(const std::string& root, int n) {
  if (n <= 1) return root;
  std::string p = root;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return (p == "/" ? "/" : p) + "." + std::to_string(n) + "/";
}

void RequireReady(const WorkFolders& f) {
  if (f.ready) return;
  if (!f.failure.empty()) throw Error(Fill(Tr("tw", "Рабочие папки не подготовлены: %1"), {f.failure}));
  throw Error(Tr("tw", "Рабочие папки ещё не подготовлены"));
}

void CheckWorkRoot(const std::string& root) {
  std::string p = root;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  // Another run closing may remove the folder between our mkdir and our look: make it again.
  for (int attempt = 0;; ++attempt) {
    const int made = ::mkdir(p.c_str(), 0700) == 0 ? 0 : errno;
    if (::lstat(p.c_str(), &st) == 0) break;
    // Why the folder could not be made says more than that it is not there.
    const int err = made != 0 && made != EEXIST ? made : errno;
    if (err != ENOENT || attempt == 3) throw Error(Fill(Tr("tw", "Не удалось создать рабочую папку %1: %2"), {root, CauseText(p, err)}));
  }
  if (S_ISLNK(st.st_mode)) throw Error(Fill(Tr("tw", "Рабочая папка %1 является символической ссылкой"), {root}));
  if (!S_ISDIR(st.st_mode)) throw Error(Fill(Tr("tw", "Рабочая папка %1 не является папкой"), {root}));
  if (st.st_uid != ::getuid()) throw Error(Fill(Tr("tw", "Рабочая папка %1 принадлежит другому пользователю"), {root}));
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    throw Error(Fill(Tr("tw", "Рабочая папка %1 доступна для записи другим пользователям"), {root}));
  }
}

namespace {

void SetRoot(WorkFolders& f, const std::string& root) {
  f.TempRoot = root;
  f.ButtonsDir = root + "Temp_MP3_Buttons/";
  f.PlayerDir = root + "MP3_Player_files/";
}

// Locks the first root of the runs' row that no other run holds and returns it. The lock comes
// before anything is written, so two copies starting at once never share a root.
std::string TakeWorkRoot(const std::string& first, FileLock& lock) {
  for (int n = 1; n <= kMaxWorkRoots; ++n) {
    const std::string root = WorkRootOfRun(first, n);
    // A run closing meanwhile removes its lock file and then its root: look at the root again.
    for (int attempt = 0; attempt < 4; ++attempt) {
      CheckWorkRoot(root);
      const FileLock::Outcome got = lock.TryTake(root + kWorkLockName);
      if (got == FileLock::Outcome::Taken) return root;
      if (got == FileLock::Outcome::Busy) break;
    }
  }
  throw Error(Fill(Tr("tw", "Заняты все рабочие папки, от %1 до %2: в них работают другие копии программы"),
                     {first, WorkRootOfRun(first, kMaxWorkRoots)}));
}

}  // namespace

void PrepareWorkFolders(WorkFolders& f, const std::string& exeDir, const std::string& documentsDir) {
  // A lock from an earlier call goes: its folders stay, as after a killed run.
  f.lock.Release();
  f.set = false;
  // Every path first: a command after a failed start-up must still find absolute paths, and
  // RequireReady stops it before it uses them.
  SetRoot(f, WorkRootPath());
  f.ExeDir = PrepareDataFolder((!exeDir.empty() && exeDir[0] == '/') ? exeDir : fs::CurrentDir() + exeDir,
                               InstallBindir(), documentsDir);
  f.PlayerSourceDir = f.ExeDir + "MP3_Player/";
  f.ready = false;
  f.failure.clear();
  try {
    SetRoot(f, TakeWorkRoot(f.TempRoot, f.lock));
    f.set = true;

    fs::CreateDir(f.ButtonsDir, 0700);
    fs::CreateDir(f.PlayerDir, 0700);

    for (std::size_t i = 0; i < kAssetCount; ++i) {
      const Asset a = AssetAt(i);
      SaveBmpFile(fs::ResolvePath(f.ButtonsDir, std::string(FileName(a))), LoadBuiltinBitmap(ResourceName(a)));
    }
    SaveBmpFile(fs::ResolvePath(f.ButtonsDir, "NullPicture.bmp"), LoadBuiltinBitmap("Picture"));

    // A link in place of the player folder is not entered, like every link in the walk.
    if (fs::IsDirectory(f.PlayerSourceDir)) CopyTree(f.PlayerSourceDir, f.PlayerDir, &f.copyFailures);
  } catch (const Error& e) {
    f.failure = e.what();
    throw;
  }
  f.ready = true;
}

namespace {

// The entries of the folder open at dirFd, sorted by name; empty when it cannot be read.
std::vector<fs::Entry> ListAt(int dirFd) {
  std::vector<fs::Entry> out;
  // A description of its own: the walk's descriptor keeps no reading position.
  const int listed = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return out;
  DIR* d = ::fdopendir(listed);
  if (!d) {
    ::close(listed);
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    fs::Entry entry{e->d_name, fs::Kind::Missing, false};
    struct stat st {};
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      entry.kind = S_ISLNK(st.st_mode)   ? fs::Kind::Link
                   : S_ISREG(st.st_mode) ? fs::Kind::File
                   : S_ISDIR(st.st_mode) ? fs::Kind::Directory
                                         : fs::Kind::Other;
      entry.ownerWritable = (st.st_mode & S_IWUSR) != 0;
    }
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const fs::Entry& a, const fs::Entry& b) { return a.name < b.name; });
  return out;
}

// Copies the file `name` of the folder open at dirFd, whose path is `path`, to target when it is
// still a regular file once opened (a link or a pipe put in its place, or a file gone meanwhile,
// is left). A copy that fails throws, naming the file; the target is then as it was.
void CopyFileAt(int dirFd, const std::string& path, const std::string& name, const std::string& target) {
  const std::string source = path + name;
  const fs::Fd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0 && (errno == ELOOP || errno == ENOENT || errno == ENXIO)) return;
  if (fd.get() < 0) throw OpenError(source, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw OpenError(source, errno);
  if (!S_ISREG(st.st_mode)) return;
  fs::CopyFileReplacing(fd, source, target, fs::Durability::Scratch);
}

// The walk of CopyTree through the folder open at dirFd, whose path is `path`. Every folder is
// entered by its descriptor and O_NOFOLLOW: a folder swapped for a link after its listing is
// passed over like any link.
void CopyTreeAt(const fs::Fd& dirFd, const std::string& path, const std::string& playerDir,
                std::vector<std::string>& failures, const std::function<void(const std::string&)>& listed) {
  const std::vector<fs::Entry> entries = ListAt(dirFd.get());
  if (listed) listed(path);
  for (const fs::Entry& e : entries) {
    if (e.kind != fs::Kind::File || e.name[0] == '.') continue;
    // One file that cannot be copied leaves the others to be copied; the package build names it
    // when it misses that file.
    try {
      CopyFileAt(dirFd.get(), path, e.name, playerDir + e.name);
    } catch (const Error& failed) {
      failures.push_back(failed.what());
    }
  }
  for (const fs::Entry& e : entries) {
    if (e.kind != fs::Kind::Directory || e.name[0] == '.' || !e.ownerWritable) continue;
    // O_PATH: a folder is entered with the rights a change into it needs, no more.
    const fs::Fd sub(::openat(dirFd.get(), e.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.get() < 0 && (errno == ELOOP || errno == ENOTDIR)) continue;  // no longer a folder
    if (sub.get() < 0) throw Error(Fill(Tr("tw", "Не удалось войти в папку \"%1\": %2"), {path + e.name, ErrnoText(errno)}));
    // Judged again on what was opened, not on the listing.
    struct stat st {};
    if (::fstat(sub.get(), &st) != 0 || !(st.st_mode & S_IWUSR)) continue;
    if (::faccessat(dirFd.get(), e.name.c_str(), X_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
      throw Error(Fill(Tr("tw", "Не удалось войти в папку \"%1\": %2"), {path + e.name, ErrnoText(errno)}));
    }
    CopyTreeAt(sub, path + e.name + "/", playerDir, failures, listed);
  }
}

}  // namespace

bool CopyTree(const std::string& from, const std::string& playerDir, std::vector<std::string>* failures,
              const std::function<void(const std::string&)>& listed) {
  const fs::Fd top(::open(from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // Entered as a change of folder would enter it: a folder we may not search is left alone.
  if (top.get() < 0 || ::faccessat(top.get(), ".", X_OK, AT_EACCESS) != 0) return false;
  std::vector<std::string> ignored;
  CopyTreeAt(top, fs::WithSlash(from), playerDir, failures ? *failures : ignored, listed);
  return true;
}

namespace {

// Empties the folder open at dirFd, entry by entry, without following any link.
void EmptyFolderAt(int dirFd) {
  DIR* d = ::fdopendir(dirFd);
  if (!d) {
    ::close(dirFd);
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  const int fd = ::dirfd(d);
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) EmptyFolderAt(sub);
      ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
  ::closedir(d);
}

}  // namespace

void DeleteTree(const std::string& folder) {
  std::string p = folder;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (fs::KindOf(p) != fs::Kind::Directory) {
    if (fs::KindOf(p) == fs::Kind::Link) fs::RemoveFile(p);
    return;
  }
  const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) EmptyFolderAt(fd);
  fs::RemoveEmptyDir(p);
}

void RemoveWorkFolders(const WorkFolders& f) {
  // Without the lock the folders may be another run's by now.
  if (!f.set || !f.lock.held()) return;
  DeleteTree(f.ButtonsDir);
  DeleteTree(f.PlayerDir);
  // The lock file goes while still held, so the root can go too when nothing else is in it.
  f.lock.RemoveAndRelease();
  fs::RemoveEmptyDir(f.TempRoot);
}

std::string AssetPath(const WorkFolders& f, Asset asset) {
  RequireReady(f);
  return fs::ResolvePath(f.ButtonsDir, std::string(FileName(asset)));
}

Bitmap LoadAsset(const WorkFolders& f, Asset asset) { return LoadBmpFile(AssetPath(f, asset)); }

}  // namespace tw
