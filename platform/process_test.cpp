#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// Our own tools: the working folder first, then the program's own folder, then PATH; "x.exe" is
// also found as "x"; a tool found nowhere is named with every place that was looked at.
TEST(Process, FindsToolsInTheWorkingFolderFirstAndSaysWhereItLooked) {
  testing::TempDir dir;
  const std::string work = dir.path() + "work/";
  fs::CreateDir(work);
  const auto tool = [](const std::string& path) {
    fs::WriteFileReplacing(path, std::string("#!/bin/sh\n"));
    ::chmod(path.c_str(), 0755);
  };
  tool(work + "makesis");
  EXPECT_EQ(process::FindTool("makesis.exe", work), work + "makesis");
  EXPECT_EQ(process::FindTool("makesis", work), work + "makesis");
  tool(work + "other.EXE");
  EXPECT_EQ(process::FindTool("other.EXE", work), work + "other.EXE");
  // Not in the working folder: the one built beside this test.
  EXPECT_EQ(process::FindTool("makesis.exe", dir.path()), fs::ExeDir() + "makesis");
  EXPECT_EQ(process::FindTool("sh", work), process::FindProgram("sh"));
  EXPECT_EQ(process::FindTool("no-such-tool.exe", work), "");

  const std::vector<std::string> folders = process::ToolFolders(work);
  ASSERT_GE(folders.size(), 2u);
  EXPECT_EQ(folders[0], work);
  EXPECT_EQ(folders[1], fs::ExeDir());
  const std::string text = process::ToolNotFoundText("no-such-tool.exe", work);
  for (const std::string& part : {std::string("Программа no-such-tool.exe не найдена"), work, fs::ExeDir(), std::string("PATH")}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  }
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
  process::Child running = process::Spawn({process::FindProgram("sleep"), "60"}, dir.path(), "");
  ASSERT_TRUE(running.Started());
  ours.Release();
  FileLock next;
  EXPECT_EQ(next.TryTake(dir.path() + "run.lock"), FileLock::Outcome::Taken);
  EXPECT_TRUE(running.Running());  // still there, so the lock was not freed by its end
  running.Stop();
}

// The descriptors of the shell that the started command is, as `ls -l /proc/<pid>/fd` shows them,
// that name /dev/null.
std::vector<std::string> DevNullDescriptors(const std::string& listing) {
  std::vector<std::string> fds;
  std::size_t at = 0;
  for (std::size_t end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = listing.substr(at, end - at);
    const std::size_t arrow = line.find(" -> /dev/null");
    if (arrow == std::string::npos) continue;
    const std::size_t space = line.rfind(' ', arrow - 1);
    fds.push_back(line.substr(space + 1, arrow - space - 1));
  }
  return fds;
}

TEST(Process, StartedProgramsGetNullInputAsTheirInputOnly) {
  // "; true" keeps the shell from becoming ls, so the listing is the shell's own.
  const std::string script = "ls -l /proc/$$/fd > fds.tmp; mv fds.tmp fds.txt; true";
  for (const bool detached : {true, false}) {
    SCOPED_TRACE(detached ? "detached" : "watched");
    testing::TempDir dir;
    const std::string sh = process::FindProgram("sh");
    process::Child watched;
    if (detached) {
      ASSERT_TRUE(process::StartDetached({sh, "-c", script}, dir.path(), dir.path() + "log"));
    } else {
      watched = process::Spawn({sh, "-c", script}, dir.path(), dir.path() + "log");
      ASSERT_TRUE(watched.Started());
    }
    ASSERT_TRUE(AppearsWithin(dir.path() + "fds.txt", 500));
    const auto listing = fs::ReadFile(dir.path() + "fds.txt");
    EXPECT_EQ(DevNullDescriptors(std::string(listing.begin(), listing.end())), std::vector<std::string>{"0"})
        << std::string(listing.begin(), listing.end());
  }
}

// Each start empties its log: what an earlier run wrote must not pass for this one's.
TEST(Process, EachStartBeginsAFreshLog) {
  testing::TempDir dir;
  const std::string sh = process::FindProgram("sh");
  for (const bool detached : {true, false}) {
    SCOPED_TRACE(detached ? "detached" : "watched");
    const std::string log = dir.path() + (detached ? "detached.log" : "watched.log");
    fs::WriteFileReplacing(log, std::string("an earlier run's words\n"));
    // The watched one is still running when its log is looked at.
    const std::string script = "echo new; : > " + log + ".started; sleep 30";
    process::Child watched;
    if (detached) {
      ASSERT_TRUE(process::StartDetached({sh, "-c", "echo new; : > " + log + ".started"}, dir.path(), log));
    } else {
      watched = process::Spawn({sh, "-c", script}, dir.path(), log);
      ASSERT_TRUE(watched.Started());
    }
    ASSERT_TRUE(AppearsWithin(log + ".started", 500));
    const auto text = fs::ReadFile(log);
    EXPECT_EQ(std::string(text.begin(), text.end()), detached ? "new\n" : "");
  }
}

TEST(Process, ReportsWhatCannotStart) {
  testing::TempDir dir;
  EXPECT_FALSE(process::StartDetached({}));
  EXPECT_FALSE(process::StartDetached({dir.path() + "missing"}));
  EXPECT_FALSE(process::StartDetached({process::FindProgram("sh"), "-c", "true"}, dir.path() + "no-such-folder"));
  int err = 0;
  const process::Child missing = process::Spawn({dir.path() + "missing"}, dir.path(), "", &err);
  EXPECT_FALSE(missing.Started());
  EXPECT_EQ(err, ENOENT);
  const process::Child nowhere = process::Spawn({process::FindProgram("sh"), "-c", "true"}, dir.path() + "no-such-folder", "", &err);
  EXPECT_FALSE(nowhere.Started());
  EXPECT_EQ(err, ENOENT);
}

// Runs sh -c script as a watched program in dir and waits for its end.
process::Child RunToEnd(const std::string& dir, const std::string& script) {
  process::Child c = process::Spawn({process::FindProgram("sh"), "-c", script}, dir, dir + "log");
  EXPECT_TRUE(c.Started());
  while (c.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return c;
}

std::string Text(const std::string& path) {
  const auto b = fs::ReadFile(path);
  return {b.begin(), b.end()};
}

TEST(WatchedProgram, TellsAnExitCodeFromASignal) {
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
TEST(WatchedProgram, WhatTheProgramLeftRunningEndsWithIt) {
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
TEST(WatchedProgram, TheLogKeepsOnlyTheEndOfTheOutput) {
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

// The tail of a log for a message: both outputs, in the order written, trimmed; a long one cut at
// a line start.
TEST(WatchedProgram, ItsLogsEndIsReadBack) {
  testing::TempDir dir;
  const process::Child c = RunToEnd(dir.path(), "echo one; echo two >&2; exit 4");
  EXPECT_EQ(c.ExitCode(), 4);
  EXPECT_EQ(process::LogTail(dir.path() + "log"), "one\ntwo");
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + "\n";
  fs::WriteFileReplacing(dir.path() + "long.log", lines + "\n\n");
  const std::string tail = process::LogTail(dir.path() + "long.log", 30);
  EXPECT_EQ(tail, "…line 97\nline 98\nline 99");
  EXPECT_EQ(process::LogTail(dir.path() + "no-such.log"), "");
}

}  // namespace
}  // namespace tw
