#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fs.h"
#include "platform/lock.h"
#include "platform/test_support.h"

namespace tw {
namespace {

// Waits for a file the started program writes; the program runs on its own.
bool AppearsWithin(const std::string& path, int tries) {
  for (int i = 0; i < tries && !fs::IsFile(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return fs::IsFile(path);
}

TEST(Process, FindsProgramsInTheGivenFoldersBeforePath) {
  testing::TempDir dir;
  const std::string tool = dir.path() + "tool";
  fs::WriteFileReplacing(tool, std::string("#!/bin/sh\n"));
  ::chmod(tool.c_str(), 0755);
  fs::WriteFileReplacing(dir.path() + "plain", std::string("not executable"));
  EXPECT_EQ(process::FindProgram("tool", {dir.path()}), tool);
  EXPECT_EQ(process::FindProgram("plain", {dir.path()}), "");
  EXPECT_FALSE(process::FindProgram("sh").empty());
  EXPECT_EQ(process::FindProgram("no-such-program-here"), "");
}

TEST(Process, StartsDetachedInTheFolderWithArgumentsUntouchedByAShell) {
  testing::TempDir dir;
  const std::string log = dir.path() + "log.txt";
  // The argument holds shell syntax; it must arrive as one plain argument.
  const std::string sh = process::FindProgram("sh");
  ASSERT_TRUE(process::StartDetached({sh, "-c", "pwd > here.txt; printf '%s' \"$0\" > arg.tmp; mv arg.tmp arg.txt", "a; touch x $(y)"},
                                     dir.path(), log));
  ASSERT_TRUE(AppearsWithin(dir.path() + "arg.txt", 200));
  const auto arg = fs::ReadFile(dir.path() + "arg.txt");
  EXPECT_EQ(std::string(arg.begin(), arg.end()), "a; touch x $(y)");
  EXPECT_FALSE(fs::IsFile(dir.path() + "x"));
  const auto here = fs::ReadFile(dir.path() + "here.txt");
  EXPECT_EQ(fs::WithSlash(std::string(here.begin(), here.end() - 1)), dir.path());
}

TEST(Process, StartedProgramsKeepNoLockOfOurs) {
  testing::TempDir dir;
  FileLock ours;
  ASSERT_EQ(ours.TryTake(dir.path() + "run.lock"), FileLock::Outcome::Taken);
  // Back from the start, the runner has forked the command and dropped what it does not need.
  process::Child running = process::StartSequence({{process::FindProgram("sleep"), "60"}}, dir.path(), "");
  ASSERT_TRUE(running.Started());
  ours.Release();
  FileLock next;
  EXPECT_EQ(next.TryTake(dir.path() + "run.lock"), FileLock::Outcome::Taken);
  EXPECT_TRUE(running.Running());  // still there, so the lock was not freed by its end
  running.Stop();
}

TEST(Process, ReportsWhatCannotStart) {
  testing::TempDir dir;
  EXPECT_FALSE(process::StartDetached({}));
  EXPECT_FALSE(process::StartDetached({dir.path() + "missing"}));
  EXPECT_FALSE(process::StartDetached({process::FindProgram("sh"), "-c", "true"}, dir.path() + "no-such-folder"));
}

}  // namespace
}  // namespace tw
