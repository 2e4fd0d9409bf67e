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
};

struct PollingWaiter : Waiter {
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
};

}  // namespace tw::testing
