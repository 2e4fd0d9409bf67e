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

  // A program that ran to its end inside this process (the browser has no processes: its tools
  // are called), with its exit code: started, never running, nothing to stop.
  static Child Ended(int exitCode) {
    Child c;
    c.pid_ = 1;
    c.ended_ = true;
    c.exitCode_ = exitCode;
    return c;
  }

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

// How much of a watched program's output its log keeps: the last bytes, up to this many.
constexpr std::size_t kLogKeptBytes = std::size_t(1) << 20;

// Finds a program: a name with a "/" is taken as it is; otherwise each folder of `searchDirs`
// in turn, then PATH. Empty when nothing executable is found.
std::string FindProgram(const std::string& name, const std::vector<std::string>& searchDirs = {});

// Where our own tools are looked for before PATH, in order: the working folder, the folder of
// the running program, and the private tools folder of an installed program.
std::vector<std::string> ToolFolders(const std::string& workDir);

// A tool looked for in ToolFolders(workDir) and then PATH; a name ending in ".exe" is also tried
// without it. Empty when nothing is found.
std::string FindTool(const std::string& name, const std::string& workDir);

// The message for a tool FindTool did not find: its name and every place that was looked at.
std::string ToolNotFoundText(const std::string& name, const std::string& workDir);

// The programs below are started from their argument lists, argv[0] a full path, with fork and
// execv: no shell and no command line come between, so every argument arrives as it is.

// Starts argv in workDir (current folder when empty), standard input from /dev/null and both
// outputs to logFile, emptied first (/dev/null when empty). Returns at once; true when the
// program was started.
bool StartDetached(const std::vector<std::string>& argv, const std::string& workDir = "",
                   const std::string& logFile = "");

// Starts argv in workDir as a program we watch: a runner, our child and the leader of a session of
// its own, starts it and ends as it ended, with its exit code or by its signal. Its output passes
// through the runner, which keeps only the last kLogKeptBytes and writes them to logFile (emptied
// at the start) when the program has ended, so a program that prints without end costs neither
// memory nor disk. Whatever the program leaves running ends with the runner. When the program
// cannot be started the Child is not started and *error holds the errno.
Child Spawn(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile,
            int* error = nullptr);

// The end of a log for a message: at most maxChars, cut at a line start, trimmed. Only the end of
// the file is read, whatever its size.
std::string LogTail(const std::string& logFile, std::size_t maxChars = 600);

}  // namespace tw::process
