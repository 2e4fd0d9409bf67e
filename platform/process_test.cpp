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

// Runs sh -c script as a watched sequence in dir and waits for its end.
process::Child RunToEnd(const std::string& dir, const std::string& script) {
  process::Child c = process::StartSequence({{process::FindProgram("sh"), "-c", script}}, dir, dir + "log");
  EXPECT_TRUE(c.Started());
  while (c.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return c;
}

std::string Text(const std::string& path) {
  const auto b = fs::ReadFile(path);
  return {b.begin(), b.end()};
}

TEST(WatchedSequence, TellsAnExitCodeFromASignal) {
  testing::TempDir dir;
  const struct {
    const char* script;
    int code;
    int signal;
  } cases[] = {
      {"exit 0", 0, 0},
      {"exit 3", 3, 0},
      {"exit 139", 139, 0},  // a code that reads like a signal is still a code
      {"kill -SEGV $$", 128 + 11, 11},
      {"kill -KILL $$", 128 + 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const process::Child child = RunToEnd(dir.path(), c.script);
    EXPECT_EQ(child.ExitCode(), c.code);
    EXPECT_EQ(child.Signal(), c.signal);
  }
}

// What the program started and left running ends with it, and cannot touch its files later.
TEST(WatchedSequence, WhatTheProgramLeftRunningEndsWithIt) {
  testing::TempDir dir;
  RunToEnd(dir.path(), "sleep 30 & echo $! > pid.tmp; mv pid.tmp pid; exit 0");
  ASSERT_TRUE(fs::IsFile(dir.path() + "pid"));
  const std::string stat = "/proc/" + Text(dir.path() + "pid").substr(0, Text(dir.path() + "pid").find('\n')) + "/stat";
  // Killed and, its parent gone, reaped by init; a zombie a moment at most.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = !fs::IsFile(stat) || Text(stat).find(") Z") != std::string::npos;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << stat;
}

// A program that prints without end: its log keeps the last part, and the end of it is there.
TEST(WatchedSequence, TheLogKeepsOnlyTheEndOfTheOutput) {
  testing::TempDir dir;
  const process::Child c =
      RunToEnd(dir.path(), "head -c 67108864 /dev/zero | tr '\\0' x; echo; echo the last line >&2; exit 1");
  EXPECT_EQ(c.ExitCode(), 1);
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() + "log").c_str(), &st), 0);
  EXPECT_LE(std::size_t(st.st_size), process::kLogKeptBytes);
  EXPECT_GT(std::size_t(st.st_size), process::kLogKeptBytes / 2);
  const std::string log = Text(dir.path() + "log");
  EXPECT_EQ(log.substr(log.size() - 14), "the last line\n");
  EXPECT_EQ(log.find_first_not_of('x'), log.size() - 15);
}

}  // namespace
}  // namespace tw
