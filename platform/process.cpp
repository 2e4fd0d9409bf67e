#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tw::process {

namespace {
bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

std::string FindProgram(const std::string& name, const std::vector<std::string>& searchDirs) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return Executable(name) ? name : "";
  std::vector<std::string> dirs = searchDirs;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
      if (!dir.empty()) dirs.push_back(dir);
    }
  }
  for (std::string dir : dirs) {
    if (dir.back() != '/') dir += '/';
    if (Executable(dir + name)) return dir + name;
  }
  return "";
}

Child::Child(Child&& o) noexcept : pid_(o.pid_), ended_(o.ended_), exitCode_(o.exitCode_) { o.pid_ = -1; }

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    Stop();
    pid_ = o.pid_;
    ended_ = o.ended_;
    exitCode_ = o.exitCode_;
    o.pid_ = -1;
  }
  return *this;
}

namespace {
int CodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}
}  // namespace

bool Child::Running() {
  if (pid_ <= 0 || ended_) return false;
  // Looked at without reaping: the runner's number then still names its session, so what it
  // left running can be ended without hitting anyone who might take the number next.
  siginfo_t info{};
  int r;
  while ((r = ::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
  }
  if (r == 0 && info.si_pid == 0) return true;
  Reap(r == 0);
  return false;
}

void Child::Stop() {
  if (!Running()) return;
  ::kill(-pid_, SIGKILL);
  Reap(true);
}

void Child::Reap(bool wait) {
  ended_ = true;
  exitCode_ = -1;
  if (!wait) return;
  ::kill(-pid_, SIGKILL);
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != pid_) return;
  exitCode_ = CodeOf(status);
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

namespace {

// The runner's record of the commands' output: the last kLogKeptBytes, written out at the end.
// Its memory is allocated before fork; in the runner only system calls touch it.
struct Tail {
  char* ring;
  std::size_t head = 0;  // where the next byte goes
  bool wrapped = false;

  // Reads what the pipe holds now, at most `most` bytes; false once nothing more is there.
  bool Take(int fd, std::size_t most) {
    bool any = false;
    while (most > 0) {
      const std::size_t room = std::min({kLogKeptBytes - head, most, std::size_t(1) << 16});
      const ssize_t n = ::read(fd, ring + head, room);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      any = true;
      most -= std::size_t(n);
      head += std::size_t(n);
      if (head == kLogKeptBytes) {
        head = 0;
        wrapped = true;
      }
    }
    return any;
  }

  void WriteTo(const char* log) const {
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const auto put = [fd](const char* p, std::size_t n) {
      while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= std::size_t(w);
      }
    };
    if (wrapped) put(ring + head, kLogKeptBytes - head);
    put(ring, head);
    ::close(fd);
  }
};

// Waits for the command `pid` to end while keeping the tail of what it prints on `out`; its
// status as waitpid gives it, or -1.
int WatchCommand(pid_t pid, int out, Tail& tail) {
  const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
  int status = -1;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = -1;
      break;
    }
    if (tail.Take(out, kLogKeptBytes)) continue;
    pollfd fds[2] = {{out, POLLIN, 0}, {pidfd, POLLIN, 0}};
    // Without a pidfd (an old kernel) the end is looked for every 20 ms.
    ::poll(fds, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : 20);
  }
  if (pidfd >= 0) ::close(pidfd);
  // What it wrote before it ended; a program it left behind may go on writing, so the pipe is
  // read only so far.
  tail.Take(out, 4 * kLogKeptBytes);
  return status;
}

// Ends the runner as its last command ended: by the same signal, or with its exit code.
[[noreturn]] void EndAs(int status) {
  if (status != -1 && WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::kill(::getpid(), sig);
  }
  const int code = status == -1 ? 127 : CodeOf(status);
  ::_exit(code < 0 ? 1 : code);
}

// Forks the runner of the commands. In the runner: a session of its own, standard input from
// /dev/null, then the commands one after another. A detached runner is a grandchild that nobody
// waits for, its commands' output appended to the log; otherwise the runner is our child, `pid`
// names it, and the output comes to it through a pipe (Tail). Returns the errno of a failed start
// of the first command (0 when it started).
int Spawn(const std::vector<std::vector<std::string>>& commands, const std::string& workDir,
          const std::string& logFile, bool detached, pid_t& pid) {
  pid = -1;
  if (commands.empty()) return EINVAL;
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  std::vector<std::vector<char*>> argvs;
  for (const auto& argv : commands) {
    if (argv.empty()) return EINVAL;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    argvs.push_back(std::move(args));
  }
  const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
  const char* dir = workDir.empty() ? nullptr : workDir.c_str();
  std::vector<char> ring;
  int output[2] = {-1, -1};
  if (!detached) {
    ring.resize(kLogKeptBytes);
    if (::pipe2(output, O_CLOEXEC) != 0) return errno;
    ::fcntl(output[0], F_SETFL, O_NONBLOCK);
    ::fcntl(output[0], F_SETPIPE_SZ, 1 << 20);  // fewer turns for a talkative program
  }
  const auto closeOutput = [&] {
    if (output[0] >= 0) ::close(output[0]);
    if (output[1] >= 0) ::close(output[1]);
  };

  // The first command reports a failed start through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    const int err = errno;
    closeOutput();
    return err;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    closeOutput();
    return err;
  }
  if (child == 0) {
    ::close(report[0]);
    // The runner never execs, so close-on-exec takes nothing from it: without this it would keep
    // every descriptor of ours, the working folders' lock among them, for as long as the
    // commands run, after we have ended too.
    // Kept: the start report and the output pipe.
    int keep[3] = {report[1], output[0], output[1]};
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b) {
        if (keep[b] < keep[a]) std::swap(keep[a], keep[b]);
      }
    }
    unsigned from = 3;
    for (const int k : keep) {
      if (k < int(from)) continue;
      if (unsigned(k) > from) ::close_range(from, unsigned(k) - 1, 0);
      from = unsigned(k) + 1;
    }
    ::close_range(from, ~0U, 0);
    ::setsid();
    if (detached) {
      const pid_t runner = ::fork();
      if (runner != 0) ::_exit(runner < 0 ? 1 : 0);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = detached ? ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)
                             : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    int err = 0;
    if (dir && ::chdir(dir) != 0) {
      err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    Tail tail{ring.data()};
    int last = 0;
    for (std::size_t i = 0; i < argvs.size(); ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (!detached) {
          ::dup2(output[1], 1);
          ::dup2(output[1], 2);
        }
        ::execv(argvs[i][0], argvs[i].data());
        err = errno;
        if (i == 0) {
          [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
        }
        ::_exit(127);
      }
      if (i == 0) {
        if (pid < 0) {
          err = errno;
          [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
        }
        ::close(report[1]);
      }
      last = -1;
      if (pid > 0 && detached) {
        while (::waitpid(pid, &last, 0) < 0 && errno == EINTR) {
        }
      } else if (pid > 0) {
        last = WatchCommand(pid, output[0], tail);
      }
    }
    if (!detached) tail.WriteTo(log);
    EndAs(last);
  }
  ::close(report[1]);
  closeOutput();
  int failed = 0;
  if (detached) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = ECHILD;
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (n > 0) failed = err ? err : ECHILD;
  if (!detached) {
    pid = child;
    if (failed) {
      // Nothing of the batch is wanted once its first program failed to start.
      ::kill(-child, SIGKILL);
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      pid = -1;
    }
  }
  return failed;
}

}  // namespace

bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile) {
  return StartDetachedSequence({argv}, workDir, logFile);
}

bool StartDetachedSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir,
                           const std::string& logFile) {
  pid_t unused;
  return Spawn(commands, workDir, logFile, true, unused) == 0;
}

Child StartSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir,
                    const std::string& logFile, int* error) {
  pid_t pid;
  const int err = Spawn(commands, workDir, logFile, false, pid);
  if (error) *error = err;
  return err ? Child() : Child(pid);
}

}  // namespace tw::process
