/*
 * Starts outside programs without an event loop and waits by sleeping between tests of a cancel
 * flag, a condition and a deadline. OpenUrl does nothing when xdg-open is not found.
 */
#include "export/system_shell.h"

#include <chrono>
#include <thread>

#include "platform/batch.h"
#include "platform/process.h"

namespace tw {

void SystemShell::OpenUrl(const std::string& url) {
  const std::string opener = process::FindProgram("xdg-open");
  if (!opener.empty()) process::StartDetached({opener, url});
}

bool SystemShell::RunBatch(const std::string& batchFile, const std::string& workDir) {
  return batch::RunBatchFile(batchFile, workDir);
}

batch::Started SystemShell::StartBatch(const std::string& batchFile, const std::string& workDir) {
  return batch::StartBatchFile(batchFile, workDir);
}

WaitResult PollingWaiter::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the deadline, so a timeout of 0 still tests it once.
  for (;;) {
    if (cancelled_) return WaitResult::Cancelled;
    if (done()) return WaitResult::Done;
    if (std::chrono::steady_clock::now() >= end) return WaitResult::TimedOut;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace tw
