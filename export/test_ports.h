#pragma once
// Ports for the export tests: the real batch runner and a waiter that polls.
#include <chrono>
#include <deque>
#include <thread>

#include "platform/batch.h"
#include "skin/ports.h"
#include "skin/test_ports.h"

namespace tw::testing {

struct BatchShell : Shell {
  std::vector<std::pair<std::string, std::string>> runs;
  void OpenUrl(const std::string&) override {}
  bool RunBatch(const std::string& file, const std::string& dir) override {
    runs.emplace_back(file, dir);
    return batch::RunBatchFile(file, dir);
  }
  batch::Started StartBatch(const std::string& file, const std::string& dir) override {
    runs.emplace_back(file, dir);
    return batch::StartBatchFile(file, dir);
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

}  // namespace tw::testing
