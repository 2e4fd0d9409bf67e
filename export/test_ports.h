#pragma once
// Ports for the export tests: the real batch runner, a waiter that polls, a scripted save dialog.
#include <chrono>
#include <deque>
#include <thread>

#include "platform/batch.h"
#include "skin/ports.h"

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

struct ScriptedSave : SaveDialog {
  std::deque<std::optional<std::string>> answers;
  std::string name = "MP3_SX1";
  bool Execute() override {
    std::optional<std::string> a;
    if (!answers.empty()) a = answers.front(), answers.pop_front();
    if (a) name = *a;
    return a.has_value();
  }
  std::string FileName() const override { return name; }
};

struct LinesPanel : InfoPanel {
  std::vector<std::string> lines;
  void AppendLine(const std::string& line) override { lines.push_back(line); }
};

}  // namespace tw::testing
