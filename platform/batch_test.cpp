/*
 * Checks splitting and parsing on plain strings, then runs small shell scripts as the programs of
 * real batch files in a temporary folder and reads back what they leave. A detached run gives the
 * test no handle, so those tests wait for a file to appear; a watched run is followed through its
 * child. Each wait has a limit, so a program that hangs fails the test instead of blocking it.
 */
#include "platform/batch.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/fs.h"
#include "platform/test_support.h"

namespace tw {
namespace {

using Words = std::vector<std::string>;

// The last case holds shell syntax: it must come out as plain words, with nothing expanded or
// redirected.
TEST(Batch, SplitsLinesAsTheCommandInterpreterDoes) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"makesis.exe MP3.pkg", {"makesis.exe", "MP3.pkg"}},
      {"  tool   a\tb  ", {"tool", "a", "b"}},
      {"paint \"/tmp/My Skins/Shuffle.bmp\"", {"paint", "/tmp/My Skins/Shuffle.bmp"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"x \"\"", {"x", ""}},
      {"tool $(rm -rf /); `id` | cat > out", {"tool", "$(rm", "-rf", "/);", "`id`", "|", "cat", ">", "out"}},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::SplitCommandLine(c.line), c.words) << c.line;
}

TEST(Batch, ReadsCommandsFromCrLfLines) {
  // The last line has no line end and must still be read.
  const auto commands = batch::ParseBatch("@echo off\r\nrem note\r\n\r\n:: another\r\n@one 1\r\ntwo \"2 2\"\r\nthree");
  EXPECT_EQ(commands, (std::vector<Words>{{"one", "1"}, {"two", "2 2"}, {"three"}}));
  EXPECT_EQ(batch::LogPathFor("/tmp/x/Startmakesis.bat"), "/tmp/x/Startmakesis.log");
}

class BatchRun : public ::testing::Test {
 protected:
  // Files are created without the execute bit, so the script could not be started before the
  // chmod.
  void Tool(const std::string& name, const std::string& script) {
    const std::string path = dir.path() + name;
    fs::WriteFileReplacing(path, "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
  }
  bool Appears(const std::string& name) {
    // Waits up to 250 times 20 ms, about 5 seconds, and stops as soon as the file is there.
    for (int i = 0; i < 250 && !fs::IsFile(dir.path() + name); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::IsFile(dir.path() + name);
  }
  std::string Read(const std::string& name) {
    const auto b = fs::ReadFile(dir.path() + name);
    return {b.begin(), b.end()};
  }
  testing::TempDir dir;
};

TEST_F(BatchRun, FindsTheProgramInTheWorkingFolderWithoutExe) {
  // Each tool renames its finished output into place last, so what the test waits for is whole.
  Tool("makesis", "echo \"$1\" > ran.tmp; pwd >> ran.tmp; echo done; mv ran.tmp ran.txt");
  fs::WriteFileReplacing(dir.path() + "Startmakesis.bat", std::string("makesis.exe MP3.pkg\r\n"));
  ASSERT_TRUE(batch::RunBatchFile("Startmakesis.bat", dir.path()));
  ASSERT_TRUE(Appears("ran.txt"));
  // pwd prints no slash at the end while dir.path() has one, so the last character is cut. This
  // also shows that the program ran in the working folder.
  EXPECT_EQ(Read("ran.txt"), "MP3.pkg\n" + dir.path().substr(0, dir.path().size() - 1) + "\n");
  // "done" is echoed before the mv, so the log already holds it once ran.txt appears.
  EXPECT_EQ(Read("Startmakesis.log"), "done\n");
}

TEST_F(BatchRun, RunsLinesInOrderAndNeverThroughAShell) {
  // The sleep makes the order count: if both programs ran at once, "second" would be written
  // first.
  Tool("first", "sleep 0.2; echo first >> order.txt");
  Tool("second", "echo second >> order.txt; printf '%s|' \"$@\" > args.tmp; mv args.tmp args.txt");
  fs::WriteFileReplacing(dir.path() + "two.bat", std::string("first\r\nsecond ; touch pwned \"$(id)\"\r\n"));
  ASSERT_TRUE(batch::RunBatchFile("two.bat", dir.path()));
  ASSERT_TRUE(Appears("args.txt"));
  EXPECT_EQ(Read("order.txt"), "first\nsecond\n");
  // The bar after each argument shows where the words end: four arguments, with the quoted $(id)
  // passed on unexpanded.
  EXPECT_EQ(Read("args.txt"), ";|touch|pwned|$(id)|");
  EXPECT_FALSE(fs::IsFile(dir.path() + "pwned"));
}

TEST_F(BatchRun, MissingProgramIsNotedInTheLog) {
  fs::WriteFileReplacing(dir.path() + "Startmakesis.bat", std::string("no-such-tool.exe MP3.pkg\r\n"));
  EXPECT_FALSE(batch::RunBatchFile("Startmakesis.bat", dir.path()));
  EXPECT_NE(Read("Startmakesis.log").find("no-such-tool.exe"), std::string::npos);
  // Here the batch file itself is absent: Prepare throws and the call returns false.
  EXPECT_FALSE(batch::RunBatchFile("missing.bat", dir.path()));
}

TEST_F(BatchRun, AWatchedBatchSaysWhereItsProgramWasLookedFor) {
  fs::WriteFileReplacing(dir.path() + "Startmakesis.bat", std::string("no-such-tool.exe MP3.pkg\r\n"));
  batch::Started s = batch::StartBatchFile("Startmakesis.bat", dir.path());
  EXPECT_FALSE(s.child.Started());
  for (const std::string& part : {std::string("no-such-tool.exe"), dir.path(), fs::ExeDir(), std::string("PATH")}) {
    EXPECT_NE(s.error.find(part), std::string::npos) << part << " in " << s.error;
  }
}

TEST_F(BatchRun, AWatchedBatchEndsWithItsLastProgramsCode) {
  Tool("first", "echo one");
  // Writing to stderr shows that the log takes both streams, and code 4 can be told from the 0 of
  // the first program.
  Tool("second", "echo two >&2; exit 4");
  fs::WriteFileReplacing(dir.path() + "two.bat", std::string("first\r\nsecond\r\n"));
  batch::Started s = batch::StartBatchFile("two.bat", dir.path());
  ASSERT_TRUE(s.child.Started()) << s.error;
  for (int i = 0; i < 500 && s.child.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(s.child.Running());
  EXPECT_EQ(s.child.ExitCode(), 4);
  // The log ends with a newline, which LogTail trims.
  EXPECT_EQ(batch::LogTail(s.log), "one\ntwo");
  EXPECT_EQ(s.log, dir.path() + "two.log");
}

}  // namespace
}  // namespace tw
