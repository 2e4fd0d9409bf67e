#include "platform/process.h"

#include <fcntl.h>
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

bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile) {
  return StartDetachedSequence({argv}, workDir, logFile);
}

bool StartDetachedSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir,
                           const std::string& logFile) {
  if (commands.empty()) return false;
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  std::vector<std::vector<char*>> argvs;
  for (const auto& argv : commands) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    argvs.push_back(std::move(args));
  }
  const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
  const char* dir = workDir.empty() ? nullptr : workDir.c_str();

  // The first command reports a failed start through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    // The runner is a grandchild, so nobody has to wait for it.
    const pid_t runner = ::fork();
    if (runner != 0) ::_exit(runner < 0 ? 1 : 0);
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
      if (pid > 0) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace tw::process
