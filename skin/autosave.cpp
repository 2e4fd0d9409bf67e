#include "skin/autosave.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string_view>

#include "platform/error.h"
#include "platform/safe_save.h"
#include "skin/project_file.h"

namespace tw {

namespace {

constexpr std::string_view kExtension = ".taliwen";
constexpr std::string_view kLockSuffix = ".lock";

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An autosave's name: "autosave.taliwen" (as earlier versions named the one autosave) or
// "autosave-<anything>.taliwen".
bool IsAutosaveName(std::string_view name) {
  return EndsWith(name, kExtension) && (name == "autosave.taliwen" || name.rfind("autosave-", 0) == 0);
}

constexpr std::string_view kMarkPrefix = "open-";

// Opens a lock file that is there, without following a link or waiting on a pipe; -1 when it
// cannot be opened or is no regular file. A lock is never made here: an autosave without its
// lock file was not left by a run of ours.
int OpenLock(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FNV-1a: a mark's name only needs to tell projects apart; the mark holds the path itself.
std::string PathHash(const std::string& path) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : path) h = (h ^ c) * 0x100000001b3ull;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

bool IsMarkName(std::string_view name) { return name.rfind(kMarkPrefix, 0) == 0 && EndsWith(name, kLockSuffix); }

// Creates and locks a new file `prefix<pid>-<hex><suffix>` in `dir` that nobody else holds or
// removes meanwhile; an empty Fd after a few tries. Between the create and the lock a copy
// starting at that moment may take the file for a dead run's and remove it: the lock then
// guards nothing, and another name is taken.
std::pair<fs::Fd, std::string> CreateLocked(const std::string& dir, const std::string& prefix, std::string_view suffix,
                                            const std::function<std::string(const std::string&)>& lockOf, int* err) {
  static std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 9; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%ld-%08x", static_cast<long>(::getpid()), unsigned(rng()));
    const std::string path = dir + prefix + name + std::string(suffix);
    const std::string lockPath = lockOf(path);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *err = errno;
      return {};
    }
    fs::Fd lock(fd);
    struct stat mine {}, there {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(lockPath.c_str(), &there) == 0 &&
        mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
      return {std::move(lock), path};
    }
  }
  *err = 0;
  return {};
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // A service or a cron job may run without HOME: the user database still knows the folder.
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

std::string ReasonOf(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return Tr("tw", "нет доступа");
    case EROFS: return Tr("tw", "файловая система только для чтения");
    case ENOSPC:
    case EDQUOT: return Tr("tw", "нет места на диске");
    case ENOTDIR:
    case EEXIST: return Tr("tw", "на месте папки стоит файл");
    case ELOOP: return Tr("tw", "на месте папки стоит символическая ссылка");
    default: return ErrnoText(err);
  }
}

}  // namespace

std::string AutosaveFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return fs::WithSlash(state) + "taliwen/";
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  return fs::WithSlash(home) + ".local/state/taliwen/";
}

AutosaveSlot AutosaveSlot::Open(const std::string& folder) {
  if (folder.empty()) throw Error(Tr("tw", "Автосохранение не ведётся: нет домашней папки"));
  std::string failed;
  if (const int err = fs::CreateFolders(folder, 0700, &failed)) {
    throw Error(Fill(Tr("tw", "Автосохранение не ведётся: папку \"%1\" нельзя создать (%2)"), {failed, ReasonOf(err)}));
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Error(Fill(Tr("tw", "Автосохранение не ведётся: \"%1\" не папка"), {folder}));
  }
  int err = 0;
  auto [lock, path] = CreateLocked(fs::WithSlash(folder), "autosave-", kExtension,
                                   [](const std::string& p) { return p + std::string(kLockSuffix); }, &err);
  if (lock.get() < 0 && err != 0) {
    throw Error(Fill(Tr("tw", "Автосохранение не ведётся: в папке \"%1\" нельзя создать файл (%2)"), {folder, ReasonOf(err)}));
  }
  if (lock.get() < 0) throw Error(Fill(Tr("tw", "Автосохранение не ведётся: папку \"%1\" нельзя заблокировать"), {folder}));
  AutosaveSlot slot;
  slot.path_ = path;
  slot.lock_ = std::move(lock);
  return slot;
}

AutosaveSlot::AutosaveSlot(AutosaveSlot&& o) noexcept
    : path_(std::move(o.path_)), lock_(std::move(o.lock_)), written_(o.written_) {
  o.path_.clear();
  o.written_.reset();
}

AutosaveSlot& AutosaveSlot::operator=(AutosaveSlot&& o) noexcept {
  if (this != &o) {
    if (Valid() && !fs::IsFile(path_)) ::unlink((path_ + std::string(kLockSuffix)).c_str());
    path_ = std::move(o.path_);
    lock_ = std::move(o.lock_);
    written_ = o.written_;
    o.path_.clear();
    o.written_.reset();
  }
  return *this;
}

AutosaveSlot::~AutosaveSlot() {
  // An autosave that stays keeps its lock file: the pair is what the next start takes as left by
  // a run of ours. Without one, the lock file goes first, while the lock is still held: a run
  // starting now then sees either a held lock or no lock, and in both cases does the right thing.
  if (Valid() && !fs::IsFile(path_)) ::unlink((path_ + std::string(kLockSuffix)).c_str());
}

void AutosaveSlot::Write(const SkinValue& skin, const std::string& projectFile) {
  fs::SaveDocument(path_, EncodeProject(skin, projectFile, AutosaveName(path_)));
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0) {
    written_ = std::make_pair(std::uint64_t(st.st_dev), std::uint64_t(st.st_ino));
  } else {
    written_.reset();
  }
}

void AutosaveSlot::Remove() {
  if (path_.empty() || !written_) return;
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && std::uint64_t(st.st_dev) == written_->first &&
      std::uint64_t(st.st_ino) == written_->second) {
    ::unlink(path_.c_str());
  }
  written_.reset();
}

void LeftAutosave::Remove() {
  ::unlink(path.c_str());
  if (lock.get() >= 0) ::unlink((path + std::string(kLockSuffix)).c_str());
  lock = fs::Fd();
}

std::vector<LeftAutosave> ClaimLeftAutosaves(const std::string& folder) {
  std::vector<LeftAutosave> left;
  if (folder.empty()) return left;
  const std::string dir = fs::WithSlash(folder);
  const std::vector<fs::Entry> entries = fs::List(dir);
  auto dead = [&](const std::string& autosaveName, fs::Fd* keep) {
    const int fd = OpenLock(dir + autosaveName + std::string(kLockSuffix));
    if (fd < 0) return false;  // no lock file: not an autosave of ours
    fs::Fd lock(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;  // its run is alive
    if (keep) *keep = std::move(lock);
    return true;
  };
  for (const fs::Entry& e : entries) {
    if (e.kind != fs::Kind::File) continue;
    if (IsAutosaveName(e.name)) {
      LeftAutosave a;
      if (!dead(e.name, &a.lock)) continue;
      struct stat st {};
      if (::lstat((dir + e.name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // gone meanwhile
      a.path = dir + e.name;
      a.writtenAt = st.st_mtime;
      a.writtenAtNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      left.push_back(std::move(a));
    } else if (IsMarkName(e.name)) {
      // A project mark whose run has gone.
      const int fd = OpenLock(dir + e.name);
      if (fd < 0) continue;
      const fs::Fd mark(fd);
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink((dir + e.name).c_str());
    } else if (EndsWith(e.name, kLockSuffix)) {
      // A lock with no autosave: its run ended (or is starting and has written nothing yet,
      // holding the lock, which dead() then finds held).
      const std::string owner = e.name.substr(0, e.name.size() - kLockSuffix.size());
      if (IsAutosaveName(owner) && !fs::IsFile(dir + owner) && dead(owner, nullptr)) ::unlink((dir + e.name).c_str());
    }
  }
  // Temporary files of writes that a kill interrupted, once their run is gone.
  for (const fs::Entry& e : entries) {
    if (e.kind != fs::Kind::File || e.name.size() < 2 || e.name[0] != '.') continue;
    const std::size_t end = e.name.rfind(kExtension);
    if (end == std::string::npos) continue;
    const std::string owner = e.name.substr(1, end + kExtension.size() - 1);
    if (!IsAutosaveName(owner) || !fs::IsTempOf(e.name, owner)) continue;
    const bool claimed = std::any_of(left.begin(), left.end(), [&](const LeftAutosave& a) { return a.path == dir + owner; });
    // A run makes its lock before it writes anything: a temporary file with no lock beside it has
    // no live writer either.
    const bool unheld = fs::KindOf(dir + owner + std::string(kLockSuffix)) == fs::Kind::Missing || dead(owner, nullptr);
    if (claimed || (!fs::IsFile(dir + owner) && unheld)) {
      ::unlink((dir + e.name).c_str());
      if (!claimed && !fs::IsFile(dir + owner)) ::unlink((dir + owner + std::string(kLockSuffix)).c_str());
    }
  }
  std::sort(left.begin(), left.end(), [](const LeftAutosave& a, const LeftAutosave& b) {
    return a.writtenAt != b.writtenAt ? a.writtenAt > b.writtenAt : a.path < b.path;
  });
  return left;
}

std::string SetAsideAutosave(const std::string& path, std::int64_t now) {
  const auto slash = path.rfind('/');
  const std::string dir = path.substr(0, slash + 1);
  std::string stem = path.substr(slash + 1);
  if (EndsWith(stem, kExtension)) stem.resize(stem.size() - kExtension.size());
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm tm {};
  ::localtime_r(&t, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &tm);
  std::string target = dir + "unreadable-" + stem + "-" + when + std::string(kExtension);
  for (int n = 2; fs::KindOf(target) != fs::Kind::Missing; ++n) {
    target = dir + "unreadable-" + stem + "-" + when + "-" + std::to_string(n) + std::string(kExtension);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    throw Error(Fill(Tr("tw", "Автосохранение \"%1\" не прочитано и не отложено (%2)"), {path, ReasonOf(errno)}));
  }
  return target;
}

std::string AutosaveName(const std::string& path) { return NameOf(path); }

std::string CanonicalFile(const std::string& path) {
  std::string p;
  try {
    p = fs::FollowLinks(path);
  } catch (const Error&) {
    p = path;
  }
  const auto slash = p.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : p.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return p;
  std::string out = fs::WithSlash(real) + name;
  std::free(real);
  return out;
}

bool InsideFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return false;
  const std::string top = fs::WithSlash(real);
  std::free(real);
  struct stat topStat {};
  if (::stat(top.c_str(), &topStat) != 0) return false;
  const std::string file = CanonicalFile(path);
  if (file.rfind(top, 0) == 0) return true;
  // The same folder under another name (a bind mount): compare each folder above the file.
  std::string up = file.substr(0, file.rfind('/') + 1);
  while (!up.empty()) {
    struct stat st {};
    if (::stat(up.c_str(), &st) == 0 && st.st_dev == topStat.st_dev && st.st_ino == topStat.st_ino) return true;
    if (up == "/") break;
    up.pop_back();
    up.resize(up.rfind('/') + 1);
  }
  return false;
}

ProjectMark ProjectMark::Take(const std::string& folder, const std::string& project) {
  ProjectMark mark;
  if (folder.empty() || project.empty()) return mark;
  if (fs::CreateFolders(folder, 0700) != 0) return mark;
  int err = 0;
  auto [lock, path] = CreateLocked(fs::WithSlash(folder), std::string(kMarkPrefix) + PathHash(project) + "-", kLockSuffix,
                                   [](const std::string& p) { return p; }, &err);
  if (lock.get() < 0) return mark;
  const std::string line = project + "\n";
  if (::write(lock.get(), line.data(), line.size()) != ssize_t(line.size())) {
    ::unlink(path.c_str());
    return mark;
  }
  mark.file_ = path;
  mark.project_ = project;
  mark.lock_ = std::move(lock);
  return mark;
}

ProjectMark::ProjectMark(ProjectMark&& o) noexcept
    : file_(std::move(o.file_)), project_(std::move(o.project_)), lock_(std::move(o.lock_)) {
  o.file_.clear();
  o.project_.clear();
}

ProjectMark& ProjectMark::operator=(ProjectMark&& o) noexcept {
  if (this != &o) {
    Drop();
    file_ = std::move(o.file_);
    project_ = std::move(o.project_);
    lock_ = std::move(o.lock_);
    o.file_.clear();
    o.project_.clear();
  }
  return *this;
}

ProjectMark::~ProjectMark() { Drop(); }

void ProjectMark::Drop() {
  // The file first, while it is locked: a look meanwhile sees a held mark or none.
  if (Valid()) ::unlink(file_.c_str());
  lock_ = fs::Fd();
  file_.clear();
  project_.clear();
}

bool ShownElsewhere(const std::string& folder, const std::string& project, const ProjectMark& mine) {
  if (folder.empty() || project.empty()) return false;
  const std::string dir = fs::WithSlash(folder);
  const std::string prefix = std::string(kMarkPrefix) + PathHash(project) + "-";
  bool shown = false;
  for (const fs::Entry& e : fs::List(dir)) {
    if (e.kind != fs::Kind::File || e.name.rfind(prefix, 0) != 0 || !EndsWith(e.name, kLockSuffix)) continue;
    if (mine.Valid() && dir + e.name == mine.File()) continue;
    const int fd = OpenLock(dir + e.name);
    if (fd < 0) continue;
    const fs::Fd mark(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink((dir + e.name).c_str());  // its run has gone
      continue;
    }
    // Held: a copy that shows this project, unless the names of two paths met (a mark just made
    // may not hold its path yet).
    char text[4096];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n <= 0 || std::string_view(text, std::size_t(n)) == project + "\n") shown = true;
  }
  return shown;
}

}  // namespace tw
