#pragma once
// Starting outside programs: detached, in their own session, with no terminal and never through
// a shell.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tw::process {

// A program we started and watch: the leader of a session of its own, so that stopping it
// reaches everything it started too. Ends what still runs when it goes.
class Child {
 public:
  Child() = default;
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(Child&& o) noexcept;
  Child& operator=(Child&& o) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }

  bool Started() const { return pid_ > 0; }
  // False once it has ended (it is reaped then); never blocks.
  bool Running();
  // Its exit code once it has ended; 128 + the signal's number when a signal ended it.
  int ExitCode() const { return exitCode_; }
  // The signal that ended it, 0 when it exited by itself.
  int Signal() const { return signal_; }
  // Kills it and all it started, and reaps it.
  void Stop();

 private:
  // Reaps it once it has ended, after ending what it left running in its session.
  void Reap(bool wait);

  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  int signal_ = 0;
};

// How much of a watched sequence's output its log keeps: the last bytes, up to this many.
constexpr std::size_t kLogKeptBytes = std::size_t(1) << 20;

// Finds a program: a name with a "/" is taken as it is; otherwise each folder of `searchDirs`
// in turn, then PATH. Empty when nothing executable is found.
std::string FindProgram(const std::string& name, const std::vector<std::string>& searchDirs = {});

// Starts argv[0] (a full path) with argv, in workDir (current folder when empty), standard input
// from /dev/null and both outputs appended to logFile (/dev/null when empty). Returns at once;
// true when the program was started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir = "",
                   const std::string& logFile = "");

// Runs the commands one after another (each waits for the one before) in a detached process of
// its own; returns at once, true when the first one was started.
bool StartDetachedSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir = "",
                           const std::string& logFile = "");

// The same, watched: the runner is our child and ends as the last command ended, with its exit
// code or by its signal. The commands' output passes through the runner, which keeps only its
// last kLogKeptBytes and writes them to logFile when the last command has ended, so a program
// that prints without end costs neither memory nor disk. Whatever the commands leave running
// ends with the runner. On failure to start the first command the Child is not started and
// *error holds the errno.
Child StartSequence(const std::vector<std::vector<std::string>>& commands, const std::string& workDir,
                    const std::string& logFile, int* error = nullptr);

}  // namespace tw::process
