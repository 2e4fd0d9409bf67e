// The browser has no processes: nothing can be found or started, and each start says so with
// ENOSYS, as a missing program would on the desktop. The package build runs makesis in-process.
#include "platform/process.h"

#include <cerrno>

namespace tw::process {

std::string FindProgram(const std::string&, const std::vector<std::string>&) { return ""; }

Child::Child(Child&& o) noexcept : pid_(o.pid_), ended_(o.ended_), exitCode_(o.exitCode_) { o.pid_ = -1; }

Child& Child::operator=(Child&& o) noexcept {
  pid_ = o.pid_;
  ended_ = o.ended_;
  exitCode_ = o.exitCode_;
  o.pid_ = -1;
  return *this;
}

bool Child::Running() { return false; }
void Child::Stop() {}
void Child::Reap(bool) {}

bool StartDetached(const std::vector<std::string>&, const std::string&, const std::string&) { return false; }

bool StartDetachedSequence(const std::vector<std::vector<std::string>>&, const std::string&, const std::string&) {
  return false;
}

Child StartSequence(const std::vector<std::vector<std::string>>&, const std::string&, const std::string&, int* error) {
  if (error) *error = ENOSYS;
  return Child();
}

}  // namespace tw::process
