#include "platform/process.h"
#include "platform/i18n.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/error.h"
#include "platform/fs.h"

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

std::vector<std::string> ToolFolders(const std::string& workDir) {
  // Our own tools are built beside the program, or installed in a private folder of their own.
  std::vector<std::string> dirs{fs::WithSlash(workDir), fs::ExeDir()};
  const std::string tools = TALIWEN_TOOLS_DIR;
  if (!tools.empty() && fs::WithSlash(tools) != dirs[1]) dirs.push_back(fs::WithSlash(tools));
  return dirs;
}

std::string FindTool(const std::string& name, const std::string& workDir) {
  const std::vector<std::string> dirs = ToolFolders(workDir);
  std::string found = FindProgram(name, dirs);
  if (found.empty() && name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) found = FindProgram(name.substr(0, name.size() - 4), dirs);
  return found;
}

std::string ToolNotFoundText(const std::string& name, const std::string& workDir) {
  std::string where;
  for (const std::string& d : ToolFolders(workDir)) where += d + ", ";
  return Fill(Tr("tw", "Программа %1 не найдена. Где искали: %2папки из PATH"), {name, where});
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

// Makes fd the descriptor `to` for the programs started after it. dup2 onto itself would keep
// close-on-exec (a standard descriptor that was closed gets the first open), so that is cleared.
void PutAt(int fd, int to) {
  if (fd == to) {
    ::fcntl(fd, F_SETFD, 0);
  } else {
    ::dup2(fd, to);
  }
}

// Starts argv. The first fork makes a session of its own, with standard input from /dev/null. A
// detached program is a grandchild that nobody waits for, its output going to the log. A watched
// program is a child of the runner, which is our child (`pid` names it) and takes the program's
// output through a pipe (Tail). Returns the errno of a failed start (0 when it started).
int Launch(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile, bool detached,
           pid_t& pid) {
  pid = -1;
  if (argv.empty() || argv[0].empty()) return EINVAL;
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
  const char* dir = workDir.empty() ? nullptr : workDir.c_str();
  // A fresh log for each start: what an earlier run wrote must not pass for this one's.
  if (!logFile.empty()) {
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    ::close(fd);
  }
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

  // The program reports a failed start through this pipe; a successful exec closes it.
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
    // program runs, after we have ended too.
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
    // Opened close-on-exec and closed once in place: the program gets them as 0, 1 and 2 only.
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = detached ? ::open(log, O_WRONLY | O_APPEND | O_CLOEXEC) : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in >= 0) PutAt(in, 0);
    if (out >= 0) {
      PutAt(out, 1);
      PutAt(out, 2);
    }
    if (in > 2) ::close(in);
    if (out > 2) ::close(out);
    int err = 0;
    if (dir && ::chdir(dir) != 0) {
      err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    if (detached) {
      ::execv(args[0], args.data());
      err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    Tail tail{ring.data()};
    const pid_t program = ::fork();
    if (program == 0) {
      ::dup2(output[1], 1);
      ::dup2(output[1], 2);
      ::execv(args[0], args.data());
      err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    if (program < 0) {
      err = errno;
      [[maybe_unused]] ssize_t n = ::write(report[1], &err, sizeof err);
    }
    ::close(report[1]);
    const int status = program > 0 ? WatchCommand(program, output[0], tail) : -1;
    tail.WriteTo(log);
    EndAs(status);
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
      // The runner has nothing left to watch once its program failed to start.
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
  pid_t unused;
  return Launch(argv, workDir, logFile, true, unused) == 0;
}

Child Spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile,
            int* error) {
  pid_t pid;
  const int err = Launch(argv, workDir, logFile, false, pid);
  if (error) *error = err;
  return err ? Child() : Child(pid);
}

std::string LogTail(const std::string& logFile, std::size_t maxChars) {
  // A little more than asked is read, for the line start.
  std::string text;
  try {
    const fs::Fd fd = fs::OpenRegularFile(logFile);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return "";
    const std::size_t size = std::size_t(st.st_size);
    const std::size_t want = std::min(size, maxChars + 256);
    text.resize(want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n = ::pread(fd.get(), text.data() + got, want - got, off_t(size - want + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    text.resize(got);
  } catch (const Error&) {
    return "";
  }
  if (text.size() > maxChars) {
    std::size_t from = text.size() - maxChars;
    const std::size_t line = text.find('\n', from);
    if (line != std::string::npos && line + 1 < text.size()) from = line + 1;
    text = "…" + text.substr(from);
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

}  // namespace tw::process
