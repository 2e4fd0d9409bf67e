#pragma once
// Ports for the export tests: the real way of starting programs, and a waiter that polls.
#include <chrono>
#include <deque>
#include <thread>

#include "export/system_shell.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "platform/process.h"
#include "skin/ports.h"
#include "skin/test_ports.h"

namespace tw::testing {

// Starts programs as the program does, and records what it starts and where.
struct SpawningShell : SystemShell {
  struct Run {
    std::vector<std::string> argv;
    std::string workDir, logFile;
  };
  std::vector<Run> runs;
  bool OpenUrl(const std::string&) override { return true; }
  bool Start(const std::vector<std::string>& argv, const std::string& dir, const std::string& log) override {
    runs.push_back({argv, dir, log});
    return SystemShell::Start(argv, dir, log);
  }
  process::Child StartWatched(const std::vector<std::string>& argv, const std::string& dir, const std::string& log,
                              int* error) override {
    runs.push_back({argv, dir, log});
    return SystemShell::StartWatched(argv, dir, log, error);
  }
};

// Polls; `cancelAfterPolls` stands for a termination signal arriving during the wait.
struct PollingWaiter : Waiter {
  int cancelAfterPolls = -1;
  int polls = 0;
  bool cancelled = false;
  void Cancel() override { cancelled = true; }
  WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (++polls == cancelAfterPolls || cancelled) return WaitResult::Cancelled;
      if (std::chrono::steady_clock::now() > end) return WaitResult::TimedOut;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WaitResult::Done;
  }
};

// A small package made by our own package tool, built beside the tests as beside the program:
// one standard file and the header, requisite and name records of the player's script.
inline std::vector<std::uint8_t> RealPackage(const std::string& dir) {
  fs::WriteFileReplacing(dir + "a.txt", std::string("the packed file"));
  fs::WriteFileReplacing(dir + "real.pkg", std::string("&EN\r\n#{\"Test\"},(0x101F75EC),1,03,0\r\n"
                                                       "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}\r\n"
                                                       "\"a.txt\"-\"e:\\a.txt\",FF\r\n"));
  process::Child tool = process::Spawn({fs::ExeDir() + "makesis", "real.pkg", "real.sis"}, dir, dir + "real.log");
  while (tool.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (tool.ExitCode() != 0 || !fs::IsFile(dir + "real.sis")) return {};
  return fs::ReadFile(dir + "real.sis");
}

}  // namespace tw::testing
