#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  int status = 0;
  pid_t r;
  while ((r = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r == 0) return true;
  ended_ = true;
  exitCode_ = r == pid_ ? CodeOf(status) : -1;
  return false;
}

void Child::Stop() {
  if (!Running()) return;
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
  exitCode_ = CodeOf(status);
}

namespace {

// Forks the runner of the commands. In the runner: a session of its own, standard input from
// /dev/null, both outputs to the log, then the commands one after another. A detached runner is
// a grandchild that nobody waits for; otherwise the runner is our child and `pid` names it.
// Returns the errno of a failed start of the first command (0 when it started).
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

  // The first command reports a failed start through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = ::fork();
  if (child < 0) {
    const int err = errno;
    ::close(report[0]);
    ::close(report[1]);
    return err;
  }
  if (child == 0) {
    ::close(report[0]);
    // The runner never execs, so close-on-exec takes nothing from it: without this it would keep
    // every descriptor of ours, the working folders' lock among them, for as long as the
    // commands run, after we have ended too.
    if (report[1] > 3) ::close_range(3, unsigned(report[1]) - 1, 0);
    ::close_range(unsigned(report[1]) + 1, ~0U, 0);
    ::setsid();
    if (detached) {
      const pid_t runner = ::fork();
      if (runner != 0) ::_exit(runner < 0 ? 1 : 0);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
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
    int last = 0;
    for (std::size_t i = 0; i < argvs.size(); ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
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
      last = 127;
      if (pid > 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        last = CodeOf(status);
      }
    }
    ::_exit(last < 0 ? 1 : last);
  }
  ::close(report[1]);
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
