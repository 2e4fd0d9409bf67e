/*
 * Runs each job on its own thread, joining ended ones at the next start and the rest on
 * destruction.
 */
#include "app/background_task.h"

#include <algorithm>

namespace tw::app {

Workers::~Workers() {
  // All are cancelled before the first join, so the jobs wind down together.
  for (auto& [thread, job] : threads_) job->token.Cancel();
  for (auto& [thread, job] : threads_) thread.join();
}

std::shared_ptr<BackgroundJob> Workers::Start(std::function<void(const CancelToken&)> work) {
  // The threads of ended jobs go first.
  std::erase_if(threads_, [](auto& t) {
    if (!t.second->done.load()) return false;
    t.first.join();
    return true;
  });
  auto job = std::make_shared<BackgroundJob>();
  std::thread thread([job, work = std::move(work)] {
    try {
      work(job->token);
    } catch (...) {
      job->error = std::current_exception();
    }
    // Stored last, so whoever sees done set can read error.
    job->done.store(true);
  });
  threads_.emplace_back(std::move(thread), job);
  return job;
}

}  // namespace tw::app
