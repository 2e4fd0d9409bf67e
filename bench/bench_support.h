#pragma once
// Shared by the benchmark programs: a document over real working folders, and the peak memory of
// one run of something, measured in a child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "assets/work_folders.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/compose.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw::bench {

// An information panel nobody reads.
struct QuietPanel : tw::InfoPanel {
  void AppendLine(const std::string&) override {}
  void Clear() override {}
};

// The working folders as the program makes them at start-up, under a private root, with the
// sheet composed once.
struct Prepared {
  tw::testing::TempDir tmp;
  tw::Document document;
  QuietPanel panel;
  Prepared() {
    setenv("TALIWEN_TEMP_ROOT", (tmp.path() + "root").c_str(), 1);
    tw::fs::CreateDir(tmp.path() + "exe");
    tw::PrepareWorkFolders(document.folders, tmp.path() + "exe/");
    tw::ReadPictures(document);
    tw::ComposeSkin(document);
  }
};

inline long MaxRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// How far one call of `run` lifts the resident set above where it stood before, in MiB. The call
// runs in a forked child so the benchmark process's own history does not count; the child first
// resets its high-water mark (a fork inherits the parent's), so the baseline is what it holds
// then. Negative when the child failed.
inline double PeakMiBInChild(const std::function<void()>& run) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    const int clear = open("/proc/self/clear_refs", O_WRONLY);
    if (clear >= 0) {
      [[maybe_unused]] ssize_t n = write(clear, "5", 1);
      close(clear);
    }
    double mib = -1;
    try {
      const long before = MaxRssKiB();
      run();
      mib = double(MaxRssKiB() - before) / 1024.0;
    } catch (...) {
    }
    [[maybe_unused]] ssize_t n = write(fds[1], &mib, sizeof mib);
    _exit(0);  // no destructors of the parent's objects in the child
  }
  close(fds[1]);
  double mib = -1;
  if (read(fds[0], &mib, sizeof mib) != ssize_t(sizeof mib)) mib = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return mib;
}

// Sets the counter, or marks the benchmark failed when the child could not measure.
inline void ReportPeak(benchmark::State& state, double mib) {
  if (mib < 0) {
    state.SkipWithError("peak memory child failed");
    return;
  }
  state.counters["peak_MiB"] = mib;
}

}  // namespace tw::bench
