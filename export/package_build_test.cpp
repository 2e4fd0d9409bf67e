#include "export/package_build.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "export/skin_export.h"
#include "export/test_ports.h"
#include "platform/error.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {


class PackageBuild : public ::testing::Test, public testing::DocumentFixture {
 protected:
  void SetUp() override {
    for (const std::string_view name : kPlayerFileNames) {
      const std::string f(name);
      fs::WriteFileReplacing(document.folders.PlayerDir + f, "player file " + f);
    }
    out = dir.path() + "Out/";
    fs::CreateDir(out);
    ComposeSkin(document);
  }
  // A stand-in for the package tool, in the player folder where the build looks first; $R is
  // our real tool, built beside the tests, for a stand-in that needs a true package.
  void StandIn(const std::string& script) {
    const std::string path = document.folders.PlayerDir + "makesis";
    fs::WriteFileReplacing(path, "#!/bin/sh\nR='" + fs::ExeDir() + "makesis'\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
  }
  int TempFilesIn(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::List(folder)) n += e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".tmp";
    return n;
  }
  std::string Read(const std::string& path) {
    const auto b = fs::ReadFile(path);
    return {b.begin(), b.end()};
  }
  void Build(int waitMs = 20000) { BuildSkinPackage(document, save, shell, waiter, panel, waitMs); }

  testing::RecordingPanel panel;
  testing::ScriptedSave save;
  testing::SpawningShell shell;
  testing::PollingWaiter waiter;
  std::string out;
};

TEST_F(PackageBuild, ScriptAndBatchFileAreExact) {
  StandIn("printf '%s' \"$*\" > args.txt; exec \"$R\" \"$@\"");
  save.answers = {out + "Skin"};
  Build();
  const std::string& d = document.folders.PlayerDir;
  EXPECT_EQ(Read(d + "args.txt"), "MP3.pkg");
  std::string expected = "&EN\r\n\r\n#{\"MP3Player_Taliwen\"},(0x101F75EC),1,03,0\r\n\r\n"
                         "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}\r\n\r\n";
  expected += "\"" + d + "siemens_iw.png\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png\",FF\r\n";
  expected += "\"" + d + "siemens_iw.txt\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt\",FF\r\n";
  for (const std::string_view name : kPlayerFileNames) {
    const std::string f(name);
    expected += "\"" + d + f + "\"-\"e:\\system\\apps\\Mp3Player\\" + f + "\",FF\r\n";
  }
  EXPECT_EQ(Read(d + "MP3.pkg"), expected);
  EXPECT_EQ(Read(d + "Startmakesis.bat"), "makesis.exe MP3.pkg\r\n");
  EXPECT_EQ(Read(out + "Skin.SIS"), Read(d + "MP3.SIS"));
  ASSERT_FALSE(panel.lines.empty());
  EXPECT_EQ(panel.lines.back(), "Файл сохранен!");
  ASSERT_EQ(shell.runs.size(), 1u);
  EXPECT_EQ(shell.runs[0].argv, (std::vector<std::string>{d + "makesis", "MP3.pkg"}));
  EXPECT_EQ(shell.runs[0].workDir, d);
  EXPECT_EQ(shell.runs[0].logFile, d + "Startmakesis.log");
}

// The working folder's name holds what a shell or a batch interpreter would read as syntax: the
// tool found there is the one that runs, in that folder, with "MP3.pkg" as its one argument, and
// the batch file is still the one line.
TEST_F(PackageBuild, AHostileWorkingFolderRunsTheToolFoundThereWithItsOneArgument) {
  WorkFolders& f = document.folders;
  f.PlayerDir = f.TempRoot + "it's \"my\" skins & 100% $(touch pwned) `touch pwned2` ;|<>*?\\ %PATH% end/";
  fs::CreateDir(f.PlayerDir);
  for (const std::string_view name : kPlayerFileNames) {
    fs::WriteFileReplacing(f.PlayerDir + std::string(name), "player file " + std::string(name));
  }
  const std::vector<std::uint8_t> real = testing::RealPackage(out);
  ASSERT_FALSE(real.empty());
  fs::WriteFileReplacing(out + "real.sis", real);
  // What it was started as, NUL-separated: its path, its folder, its arguments.
  StandIn("{ printf '%s\\0' \"$0\" \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" + out +
          "argv'; cp '" + out + "real.sis' MP3.SIS");
  save.answers = {out + "Skin"};
  Build();
  const std::string argv = Read(out + "argv");
  EXPECT_EQ(argv, f.PlayerDir + "makesis" + '\0' + f.PlayerDir.substr(0, f.PlayerDir.size() - 1) + '\0' + "MP3.pkg" + '\0');
  EXPECT_EQ(fs::ReadFile(out + "Skin.SIS"), real);
  EXPECT_EQ(Read(f.PlayerDir + "Startmakesis.bat"), "makesis.exe MP3.pkg\r\n");
  EXPECT_NE(Read(f.PlayerDir + "MP3.pkg")
                .find("\r\n\"" + f.PlayerDir + "siemens_iw.png\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png\",FF\r\n"),
            std::string::npos);
  for (const char* planted : {"pwned", "pwned2"}) {
    EXPECT_FALSE(fs::IsFile(f.PlayerDir + planted));
    EXPECT_FALSE(fs::IsFile(fs::CurrentDir() + "/" + planted));
  }
}

TEST_F(PackageBuild, RealToolMakesThePackageFromTheSameSkinFiles) {
  // The package tool is built beside the tests, as beside the program.
  ASSERT_TRUE(fs::IsFile(fs::ExeDir() + "makesis")) << "build the makesis target";
  fs::WriteFileReplacing(document.folders.PlayerDir + "MP3.SIS", std::string("an old package"));
  save.answers = {out + "Skin"};
  Build();
  const auto package = fs::ReadFile(out + "Skin.SIS");
  EXPECT_EQ(fs::ReadFile(document.folders.PlayerDir + "MP3.SIS"), package);
  ASSERT_GT(package.size(), 100u);
  EXPECT_EQ(package[4], 0x12);  // UID2 0x10003A12: an EPOC release 6 package
  EXPECT_EQ(package[5], 0x3A);
  // No path of this machine goes to the phone: neither the working folder nor the user's name
  // in it, in the UTF-16 of the package's strings or as 8-bit text.
  for (const std::string& local : {document.folders.PlayerDir, document.folders.TempRoot}) {
    std::vector<std::uint8_t> wide;
    for (char c : local) wide.insert(wide.end(), {std::uint8_t(c), 0});
    EXPECT_EQ(std::search(package.begin(), package.end(), wide.begin(), wide.end()), package.end()) << local;
    EXPECT_EQ(std::search(package.begin(), package.end(), local.begin(), local.end()), package.end()) << local;
  }

  // The skin files in the player folder are those "Сохранить" writes.
  ExportSkin(document);
  for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
    EXPECT_EQ(fs::ReadFile(document.folders.PlayerDir + f), fs::ReadFile(document.folders.ExeDir + "Files/" + f)) << f;
  }
}

TEST_F(PackageBuild, TargetNamesFollowTheDialog) {
  StandIn("exec \"$R\" \"$@\"");
  const testing::InFolder here(out);
  ASSERT_TRUE(here.entered());
  save.answers = {std::nullopt};  // cancelled on the first build: "MP3_SX1" in the current folder
  Build();
  EXPECT_TRUE(fs::IsFile(out + "MP3_SX1.SIS"));

  save.answers = {out + "Skin.sis"};
  Build();
  EXPECT_TRUE(fs::IsFile(out + "Skin.sis.SIS"));

  fs::WriteFileReplacing(out + "Skin.sis.SIS", std::string("stale"));
  save.answers = {std::nullopt};  // a later cancel keeps the last confirmed name
  Build();
  EXPECT_EQ(Read(out + "Skin.sis.SIS"), Read(document.folders.PlayerDir + "MP3.SIS"));
}

// A name without a folder is taken in the player's folder when there is one, wherever the
// program was started.
TEST_F(PackageBuild, ANameWithoutAFolderGoesIntoThePlayerFolder) {
  StandIn("exec \"$R\" \"$@\"");
  fs::CreateDir(document.folders.PlayerSourceDir);
  const testing::InFolder here(out);
  ASSERT_TRUE(here.entered());
  save.answers = {std::nullopt};
  Build();
  EXPECT_TRUE(fs::IsFile(document.folders.PlayerSourceDir + "MP3_SX1.SIS"));
  EXPECT_FALSE(fs::IsFile(out + "MP3_SX1.SIS"));
}

// The waiter gives up after 300 polls (3 s): a build that waits out its whole time for a tool that
// has ended, or retries a copy that cannot succeed, reaches that and ends without an error.
TEST_F(PackageBuild, AToolThatEndsWithoutAPackageIsReportedAtOnceWithItsMessages) {
  StandIn("echo 'makesis: cannot read Mp3Player.app' >&2; exit 3");
  waiter.cancelAfterPolls = 300;
  try {
    Build();
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("makesis: cannot read Mp3Player.app"), std::string::npos) << text;
    EXPECT_NE(text.find("кодом 3"), std::string::npos) << text;
    EXPECT_EQ(text.find(".log"), std::string::npos) << text;  // no path to a file close deletes
  }
  EXPECT_LT(waiter.polls, 300);
  ASSERT_EQ(panel.lines.size(), 2u);
  EXPECT_EQ(panel.lines[0], "Создаётся пакет...");
  EXPECT_EQ(panel.lines[1], "Пакет не создан!");
  EXPECT_FALSE(fs::IsFile(out + "MP3_SX1.SIS"));
}

TEST_F(PackageBuild, ToolMessagesAreCutToTheirEnd) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "echo 'line " + std::to_string(i) + " of the tool output'; ";
  StandIn(lines + "exit 1");
  try {
    Build();
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_LT(text.size(), 1000u);
    EXPECT_NE(text.find("line 199 of the tool output"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 0 of"), std::string::npos) << text;
  }
}

// A tool that runs on past the wait, or a termination signal during the wait: the tool and all it
// started are ended, and the panel says that no package was made.
TEST_F(PackageBuild, AToolStillRunningIsEndedWithTheWait) {
  for (const bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "signal" : "time out");
    panel.lines.clear();
    fs::RemoveFile(document.folders.PlayerDir + "pid");
    StandIn("sleep 30 & echo $! > pid.tmp; mv pid.tmp pid; wait");
    waiter.polls = 0;
    waiter.cancelAfterPolls = signal ? 30 : -1;
    if (signal) {
      EXPECT_NO_THROW(Build(20000));  // the program is closing: no error box
    } else {
      EXPECT_THROW(Build(300), Error);
    }
    ASSERT_TRUE(fs::IsFile(document.folders.PlayerDir + "pid"));
    const pid_t sleeper = pid_t(std::stoi(Read(document.folders.PlayerDir + "pid")));
    // Killed with its group; its parent is gone, so it may stand as a zombie a moment.
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
      const std::string stat = "/proc/" + std::to_string(sleeper) + "/stat";
      gone = !fs::IsFile(stat) || Read(stat).find(") Z") != std::string::npos;
      if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone);
    ASSERT_FALSE(panel.lines.empty());
    EXPECT_EQ(panel.lines.back(), "Пакет не создан!");
  }
}

// A tool that is found but cannot be executed: its interpreter is missing.
TEST_F(PackageBuild, AToolThatCannotBeStartedIsReportedBeforeAnyWait) {
  const std::string tool = document.folders.PlayerDir + "makesis";
  fs::WriteFileReplacing(tool, std::string("#!/no/such/interpreter\n"));
  ::chmod(tool.c_str(), 0755);
  save.answers = {out + "Skin"};
  try {
    Build();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Пакет не создан. Программа " + tool + " не запустилась: " + ErrnoText(ENOENT));
  }
  EXPECT_EQ(waiter.polls, 0);
  EXPECT_TRUE(panel.lines.empty());
}

// A player's file that is there but cannot be copied is named with why, not only missed.
TEST_F(PackageBuild, APlayerFileThatCannotBeCopiedIsNamedWithTheCause) {
  fs::RemoveFile(document.folders.PlayerDir + "Mp3Player.app");
  fs::CreateDir(document.folders.PlayerSourceDir);
  fs::WriteFileReplacing(document.folders.PlayerSourceDir + "Mp3Player.app", std::string("app"));
  fs::CreateDir(document.folders.PlayerDir + "Mp3Player.app");  // a folder where the copy has to go
  const std::string text = testing::ErrorOf([&] { Build(); });
  EXPECT_NE(text.find("нет файлов плеера (Mp3Player.app)"), std::string::npos) << text;
  EXPECT_NE(text.find("Не удалось скопировать:\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"" + document.folders.PlayerDir + "Mp3Player.app\": это папка"), std::string::npos) << text;
  EXPECT_TRUE(shell.runs.empty());
}

TEST_F(PackageBuild, MissingPlayerFilesAreNamedBeforeTheName) {
  fs::RemoveFile(document.folders.PlayerDir + "Mp3Player.app");
  fs::RemoveFile(document.folders.PlayerDir + "SIEMENSMP3DLL.dll");
  fs::CreateDir(document.folders.PlayerSourceDir);
  try {
    Build();
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("нет файлов плеера (Mp3Player.app, SIEMENSMP3DLL.dll)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + document.folders.PlayerSourceDir + "\""), std::string::npos) << text;
  }
  EXPECT_EQ(save.shown, 0);
  EXPECT_TRUE(shell.runs.empty());
  EXPECT_FALSE(fs::IsFile(document.folders.PlayerDir + "MP3.pkg"));

  // Put into the player folder since start-up, in any letter case: taken as start-up takes them.
  fs::WriteFileReplacing(document.folders.PlayerSourceDir + "mp3player.APP", std::string("app"));
  fs::WriteFileReplacing(document.folders.PlayerSourceDir + "SIEMENSMP3DLL.dll", std::string("dll"));
  StandIn("cp MP3.pkg MP3.SIS.tmp && mv MP3.SIS.tmp MP3.SIS");
  save.answers = {out + "Skin"};
  EXPECT_THROW(Build(), Error);  // the stand-in's "package" is no package; the tool did run
  EXPECT_EQ(save.shown, 1);
  EXPECT_EQ(shell.runs.size(), 1u);
}

// The package is taken once the tool has ended, not when its file appears: a tool that writes
// in two steps, or first a part and then the rest, gives its whole package.
TEST_F(PackageBuild, APackageWrittenInStepsIsTakenWhenTheToolEnds) {
  StandIn("\"$R\" MP3.pkg whole.sis || exit 9; head -c 120 whole.sis > MP3.SIS; sleep 0.3; cat whole.sis > MP3.SIS");
  save.answers = {out + "Late"};
  Build();
  EXPECT_EQ(Read(out + "Late.SIS"), Read(document.folders.PlayerDir + "whole.sis"));
  EXPECT_EQ(panel.lines.back(), "Файл сохранен!");
}

// Whatever the tool leaves is no package unless it ended well and its file reads as one; the
// error box says why, and an earlier package of the chosen name stays as it was.
TEST_F(PackageBuild, AnUnfinishedPackageKeepsTheEarlierOne) {
  const struct {
    const char* name;
    const char* tool;
    const char* why;
  } cases[] = {
      {"empty, exit 0", ": > MP3.SIS; exit 0", "файл пуст"},
      {"a part, the rest left to a child", "\"$R\" MP3.pkg whole.sis || exit 9; head -c 300 whole.sis > MP3.SIS; "
       "(sleep 1; cat whole.sis > MP3.SIS) & exit 0", "не является целым пакетом (неверная контрольная сумма файла)"},
      {"no package, exit 0", "exit 0", "завершилась, не создав MP3.SIS"},
      {"not a package", "echo p > MP3.SIS", "короче заголовка пакета"},
      {"a package, exit 2", "\"$R\" MP3.pkg; exit 2", "завершилась с кодом 2"},
      {"a package, then a crash", "\"$R\" MP3.pkg; kill -SEGV $$", "остановлена сигналом 11"},
  };
  const std::string earlier = "an earlier package of that name";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::WriteFileReplacing(out + "Skin.SIS", earlier);
    panel.lines.clear();
    StandIn(c.tool);
    save.answers = {out + "Skin"};
    try {
      Build();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
    EXPECT_EQ(Read(out + "Skin.SIS"), earlier);
    EXPECT_EQ(TempFilesIn(out), 0);
    ASSERT_FALSE(panel.lines.empty());
    EXPECT_EQ(panel.lines.back(), "Пакет не создан!");
  }
}

TEST_F(PackageBuild, ACopyIntoAMissingFolderFailsWithoutRetrying) {
  StandIn("exec \"$R\" \"$@\"");
  save.answers = {out + "missing-folder/Skin"};
  waiter.cancelAfterPolls = 300;
  try {
    Build();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("missing-folder/ нет"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::IsFile(document.folders.PlayerDir + "MP3.SIS"));
}

// The working folder goes at close, so a package that could not be copied to its name is kept
// where the skins are, and the message names only a file that is there.
TEST_F(PackageBuild, APackageThatCannotBeCopiedIsKeptWhereItIsPromised) {
  StandIn("exec \"$R\" \"$@\"");
  const std::string files = document.folders.ExeDir + "Files";
  struct Case {
    const char* what;
    std::function<void()> before;
    const char* keptAs;  // in Files/, or nothing promised
  } cases[] = {
      {"an empty Files folder", [&] { DeleteTree(files + "/"); }, "Skin.SIS"},
      {"an earlier package of that name stays", [&] { fs::WriteFileReplacing(files + "/Skin.SIS", std::string("earlier")); },
       "Skin (2).SIS"},
      {"no Files folder can be made", [&] {
         DeleteTree(files + "/");
         fs::WriteFileReplacing(files, std::string("a file"));
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::RemoveFile(files);
    c.before();
    save.answers = {out + "missing-folder/Skin"};
    std::string message;
    try {
      Build();
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_NE(message.find("missing-folder/ нет"), std::string::npos) << message;
    // Nothing is promised inside the working folders, which close removes.
    EXPECT_EQ(message.find(document.folders.PlayerDir), std::string::npos) << message;
    if (c.keptAs) {
      const std::string kept = files + "/" + c.keptAs;
      EXPECT_NE(message.find("Он сохранён в " + kept), std::string::npos) << message;
      EXPECT_EQ(Read(kept), Read(document.folders.PlayerDir + "MP3.SIS"));
    } else {
      EXPECT_EQ(message.find("сохранён"), std::string::npos) << message;
    }
    if (c.keptAs && std::string(c.keptAs) == "Skin (2).SIS") {
      EXPECT_EQ(Read(files + "/Skin.SIS"), "earlier");
    }
  }
}

TEST_F(PackageBuild, UnwritableSkinFileStopsBeforeTheTool) {
  StandIn("echo ran > ran.txt");
  fs::CreateDir(document.folders.PlayerDir + "siemens_iw.txt");
  EXPECT_THROW(Build(), Error);
  EXPECT_TRUE(shell.runs.empty());
  EXPECT_TRUE(panel.lines.empty());
}

}  // namespace
}  // namespace tw
