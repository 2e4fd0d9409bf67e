#pragma once
// Work that can take longer than a moment runs on a thread of its own: the window's thread only
// starts it and collects its end, so the window keeps painting and answering meanwhile. The work
// gets its inputs by value and hands back a value; the window applies it. A job called off is
// let go: its thread ends by itself (the readers check the token between rows) and what it gives
// is dropped.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/cancel.h"

namespace tw::app {

struct BackgroundJob {
  CancelToken token;
  std::atomic<bool> done{false};
  std::exception_ptr error;  // set before done
};

// The threads of the jobs it started; those still running when it goes are called off and waited
// for, so no job outlives what its results would be given to.
class Workers {
 public:
  Workers() = default;
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  std::shared_ptr<BackgroundJob> Start(std::function<void(const CancelToken&)> work);

 private:
  std::vector<std::pair<std::thread, std::shared_ptr<BackgroundJob>>> threads_;
};

}  // namespace tw::app
