#pragma once
// The shell and the wait without a window: addresses through xdg-open, programs started from
// their argument lists, and a wait that polls the condition, for the command line and anything
// else that has no event loop.
#include <atomic>

#include "skin/ports.h"

namespace tw {

class SystemShell : public Shell {
 public:
  bool OpenUrl(const std::string& url) override;
  bool Start(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile) override;
  process::Child StartWatched(const std::vector<std::string>& argv, const std::string& workDir,
                              const std::string& logFile, int* error) override;
};

// Polls every 20 ms. Cancel may be called from a signal handler.
class PollingWaiter : public Waiter {
 public:
  WaitResult WaitUntil(const std::function<bool()>& done, int timeoutMs) override;
  void Cancel() override { cancelled_ = true; }

 private:
  std::atomic<bool> cancelled_{false};
};

}  // namespace tw
