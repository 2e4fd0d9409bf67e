#include "tools/makesis/temp_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/error.h"

namespace tw::makesis {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kSignalCount = std::size(kSignals);

// Named temporaries alive in this process, for the signal handler. Slots, not a container: the
// handler may only load atomics and call unlink.
constexpr std::size_t kSlots = 16;
std::atomic<char*> gNames[kSlots];
struct sigaction gPrevious[kSignalCount];
bool gInstalled[kSignalCount];
std::mutex gMutex;  // guards gUsers and the handlers' installation, never taken in the handler
int gUsers = 0;

extern "C" void RemoveNamesAndGoOn(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  for (auto& slot : gNames) {
    if (const char* name = slot.load()) ::unlink(name);
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] != sig) continue;
    const struct sigaction& previous = gPrevious[i];
    if (previous.sa_flags & SA_SIGINFO) {
      previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(sig);
    } else {
      // As if we had not been here: the default action, once this handler returns and the
      // signal is no longer held.
      ::sigaction(sig, &previous, nullptr);
      ::raise(sig);
    }
  }
  errno = savedErrno;
}

// Holds the signals back in this thread while it lives, so that no handler runs between a file
// coming into being and its being recorded, or between a link and a rename.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Records a named temporary for the handler (installed while any is recorded). Returns its slot,
// or -1 when every slot is taken (the file is then removed on every way out but a signal).
int Record(const std::string& name) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (gUsers++ == 0) {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      struct sigaction current {};
      ::sigaction(kSignals[i], nullptr, &current);
      // A signal the process ignores (nohup) is not to end it now.
      gInstalled[i] = (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_IGN;
      if (!gInstalled[i]) continue;
      struct sigaction ours {};
      ours.sa_sigaction = RemoveNamesAndGoOn;
      ours.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&ours.sa_mask);
      for (int s : kSignals) sigaddset(&ours.sa_mask, s);
      ::sigaction(kSignals[i], &ours, &gPrevious[i]);
    }
  }
  char* copy = ::strdup(name.c_str());
  if (!copy) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    char* empty = nullptr;
    if (gNames[i].compare_exchange_strong(empty, copy)) return int(i);
  }
  std::free(copy);
  return -1;
}

void Forget(int slot) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (slot >= 0) std::free(gNames[slot].exchange(nullptr));
  if (--gUsers == 0) {
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      if (gInstalled[i]) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
      gInstalled[i] = false;
    }
  }
}

std::string Failure(const std::string& target) { return "Cannot create file \"" + target + "\". " + std::strerror(errno); }

}  // namespace

TempOutput::TempOutput(const std::string& target, bool allowUnnamed) : target_(target) {
  const auto slash = target.rfind('/');
  dir_ = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  base_ = slash == std::string::npos ? target : target.substr(slash + 1);
  if (allowUnnamed) {
    // The mode goes through the umask, as for any new file.
    fd_ = fs::Fd(::open(dir_.empty() ? "." : dir_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (fd_.get() >= 0) {
      kind_ = Kind::Unnamed;
      return;
    }
    // Not on this file system (or not with this kernel): the named way says what is wrong, if
    // anything is.
  }
  const SignalsHeld held;
  name_ = dir_ + "." + base_ + ".XXXXXX";
  fd_ = fs::Fd(::mkostemp(name_.data(), O_CLOEXEC));
  if (fd_.get() < 0) throw Error(Failure(target));
  slot_ = Record(name_);
  // mkstemp makes it private; a package is an ordinary file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_.get(), 0666 & ~mask);
}

TempOutput::~TempOutput() {
  if (kept_ || kind_ == Kind::Unnamed) return;  // an unnamed file goes with its descriptor
  const SignalsHeld held;
  ::unlink(name_.c_str());
  Forget(slot_);
}

void TempOutput::Keep() {
  const SignalsHeld held;
  if (kind_ == Kind::Unnamed) {
    // A name first, then the rename: linkat cannot replace an existing file, and the close that
    // may report a late write error must come before the target changes.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    unsigned long long seed = (unsigned long long)::getpid() * 2654435761u ^ (unsigned long long)::time(nullptr) ^
                              reinterpret_cast<std::uintptr_t>(this);
    int rc = -1;
    for (int attempt = 0; attempt < 100 && rc != 0; ++attempt) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
      std::string suffix;
      for (int k = 0; k < 6; ++k) suffix += kLetters[(seed >> (10 + 6 * k)) % (sizeof kLetters - 1)];
      name_ = dir_ + "." + base_ + "." + suffix;
      rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW);
      // Without /proc, the direct way (it needs a privilege most users lack).
      if (rc != 0 && errno == ENOENT) rc = ::linkat(fd_.get(), "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH);
      if (rc != 0 && errno != EEXIST) break;
    }
    if (rc != 0) throw Error(Failure(target_));
  }
  const int closed = ::close(fd_.release());
  const int closeErrno = errno;
  if (closed != 0 || ::rename(name_.c_str(), target_.c_str()) != 0) {
    const int why = closed != 0 ? closeErrno : errno;
    ::unlink(name_.c_str());
    if (kind_ == Kind::Named) Forget(slot_);
    kept_ = true;  // nothing left to remove
    if (closed != 0) throw Error("cannot write the package: " + std::string(std::strerror(why)));
    errno = why;
    throw Error(Failure(target_));
  }
  if (kind_ == Kind::Named) Forget(slot_);
  kept_ = true;
}

}  // namespace tw::makesis
