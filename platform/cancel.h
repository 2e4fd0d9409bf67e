#pragma once
// Calling off work that runs on a thread of its own: the window sets the token, the readers check
// it between rows and give up with Cancelled, leaving nothing behind.
#include <atomic>
#include <exception>

namespace tw {

// Not an Error: a reader's callers that turn every Error into a message let this one pass.
struct Cancelled : std::exception {
  const char* what() const noexcept override { return "Отменено"; }
};

class CancelToken {
 public:
  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool IsCancelled() const { return cancelled_.load(std::memory_order_relaxed); }
  // Throws Cancelled once the work has been called off.
  void Check() const {
    if (IsCancelled()) throw Cancelled();
  }

 private:
  std::atomic<bool> cancelled_{false};
};

// The reader's check: nothing to do without a token.
inline void CheckCancel(const CancelToken* token) {
  if (token) token->Check();
}

}  // namespace tw
