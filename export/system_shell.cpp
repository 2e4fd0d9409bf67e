/*
 * Passes program starts to the process layer and waits by polling on the calling thread.
 */
#include "export/system_shell.h"

#include <chrono>
#include <thread>

#include "platform/process.h"

namespace tw {

bool SystemShell::OpenUrl(const std::string& url) {
  const std::string opener = process::FindProgram("xdg-open");
  return !opener.empty() && process::StartDetached({opener, url});
}

bool SystemShell::Start(const std::vector<std::string>& argv, const std::string& workDir, const std::string& logFile) {
  return process::StartDetached(argv, workDir, logFile);
}

process::Child SystemShell::StartWatched(const std::vector<std::string>& argv, const std::string& workDir,
                                         const std::string& logFile, int* error) {
  return process::Spawn(argv, workDir, logFile, error);
}

WaitResult PollingWaiter::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Nothing clears the flag, so after one Cancel later waits end here too.
    if (cancelled_) return WaitResult::Cancelled;
    if (done()) return WaitResult::Done;
    // Tested after done, so a zero timeout still tries the condition once.
    if (std::chrono::steady_clock::now() >= end) return WaitResult::TimedOut;
    // A wait can overrun its timeout: with 50 ms, checks fall near 0, 20, 40 and 60.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tw
