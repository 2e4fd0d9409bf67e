#include "skin/autosave.h"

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
#include <random>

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

// Opens a lock file without following a link; -1 when it cannot be opened.
int OpenLock(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    case EPERM: return "нет доступа";
    case EROFS: return "файловая система только для чтения";
    case ENOSPC:
    case EDQUOT: return "нет места на диске";
    case ENOTDIR:
    case EEXIST: return "на месте папки стоит файл";
    case ELOOP: return "на месте папки стоит символическая ссылка";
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
  if (folder.empty()) throw Error("Автосохранение не ведётся: нет домашней папки");
  std::string failed;
  if (const int err = fs::CreateFolders(folder, 0700, &failed)) {
    throw Error("Автосохранение не ведётся: папку \"" + failed + "\" нельзя создать (" + ReasonOf(err) + ")");
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Error("Автосохранение не ведётся: \"" + folder + "\" не папка");
  }
  static std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0;; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "autosave-%ld-%08x.taliwen", static_cast<long>(::getpid()), unsigned(rng()));
    AutosaveSlot slot;
    slot.path_ = fs::WithSlash(folder) + name;
    const std::string lockPath = slot.path_ + std::string(kLockSuffix);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST && attempt < 8) continue;
    if (fd < 0) {
      throw Error("Автосохранение не ведётся: в папке \"" + folder + "\" нельзя создать файл (" + ReasonOf(errno) + ")");
    }
    slot.lock_ = fs::Fd(fd);
    // Between the create and the lock a copy starting at that moment may have taken the file for a
    // dead run's and removed it: the lock then guards nothing, and another name is taken.
    struct stat mine {}, there {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 && ::lstat(lockPath.c_str(), &there) == 0 &&
        mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
      return slot;
    }
    slot.lock_ = fs::Fd();
    slot.path_.clear();
    if (attempt >= 8) throw Error("Автосохранение не ведётся: папку \"" + folder + "\" нельзя заблокировать");
  }
}

AutosaveSlot::AutosaveSlot(AutosaveSlot&& o) noexcept : path_(std::move(o.path_)), lock_(std::move(o.lock_)) {
  o.path_.clear();
}

AutosaveSlot& AutosaveSlot::operator=(AutosaveSlot&& o) noexcept {
  if (this != &o) {
    if (Valid()) ::unlink((path_ + std::string(kLockSuffix)).c_str());
    path_ = std::move(o.path_);
    lock_ = std::move(o.lock_);
    o.path_.clear();
  }
  return *this;
}

AutosaveSlot::~AutosaveSlot() {
  // The lock file goes first, while the lock is still held: a run starting now then sees either
  // a held lock or no lock, and in both cases does the right thing.
  if (Valid()) ::unlink((path_ + std::string(kLockSuffix)).c_str());
}

void AutosaveSlot::Write(const SkinValue& skin, const std::string& projectFile) const {
  fs::SaveDocument(path_, EncodeProject(skin, projectFile));
}

void AutosaveSlot::Remove() const {
  if (!path_.empty()) ::unlink(path_.c_str());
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
    if (fd < 0) return false;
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
      left.push_back(std::move(a));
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
    if (claimed || (!fs::IsFile(dir + owner) && dead(owner, nullptr))) {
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
    throw Error("Автосохранение \"" + path + "\" не прочитано и не отложено (" + ReasonOf(errno) + ")");
  }
  return target;
}

}  // namespace tw
