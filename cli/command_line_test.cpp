#include "cli/command_line.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "import/player_files.h"
#include "import/test_packages.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/compose.h"
#include "skin/project_file.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw::cli {
namespace {

struct CommandLine : ::testing::Test {
  testing::TempDir dir;
  // Relative names of the commands reach the test's folder.
  testing::InFolder here{dir.path()};
  std::ostringstream out, err;
  void SetUp() override {
    ASSERT_TRUE(here.entered());
    ::setenv("TALIWEN_TEMP_ROOT", (dir.path() + "root/").c_str(), 1);
  }
  Decision Call(const std::vector<std::string>& args, bool display = true) {
    out.str({});
    err.str({});
    return cli::Run(args, display, out, err);
  }
  // Nothing of a run is left but what it was asked to write.
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (const fs::Entry& e : fs::List(dir.path())) n.push_back(e.name);
    std::sort(n.begin(), n.end());
    return n;
  }
};

TEST_F(CommandLine, WhatEachFormMeans) {
  struct Case {
    std::vector<std::string> args;
    bool display;
    std::optional<int> exit;
    const char* says;  // on the output for 0, on errors for 1
  } cases[] = {
      {{"--help"}, false, 0, "taliwen export ПРОЕКТ.taliwen [-o ПАПКА]"},
      {{"-h"}, false, 0, "Использование:"},
      {{"--version"}, false, 0, "taliwen 1.39\n"},
      {{}, false, 1, "нет дисплея"},
      {{"p.taliwen"}, false, 1, "нет дисплея"},
      {{}, true, std::nullopt, ""},
      {{"a.taliwen", "b.taliwen"}, true, 1, "Лишние аргументы"},
      {{"--frob"}, true, 1, "Неизвестный параметр --frob"},
      {{"export"}, false, 1, "export ждёт один проект"},
      {{"export", "p.taliwen", "-o"}, false, 1, "После -o нужно значение"},
      {{"package", "p.taliwen", "-o", "x.SIS"}, false, 1, "package ждёт --player ПАПКА"},
      {{"package", "p.taliwen", "--player", "."}, false, 1, "package ждёт -o ФАЙЛ.SIS"},
      {{"new"}, false, 1, "new ждёт -o ПРОЕКТ.taliwen"},
      {{"new", "--button", "left=a.bmp", "-o", "p.taliwen"}, false, 1, "--button ждёт stop, play, back или forward"},
      {{"new", "--button", "stop=", "-o", "p.taliwen"}, false, 1, "--button ждёт"},
      {{"new", "--player", "x", "-o", "p.taliwen"}, false, 1, "Неизвестный параметр --player"},
      {{"export", "missing.taliwen", "-o", "."}, false, 1, "missing.taliwen"},
      {{"export", "p.taliwen", "-o", "no-such-folder"}, false, 1, "Папки \"no-such-folder\" нет"},
      {{"new", "--from-skin", "a.txt", "--background", "b.bmp", "-o", "p.taliwen"}, false, 1, "--from-skin не сочетается"},
      {{"new", "--from-skin", "missing.txt", "-o", "p.taliwen"}, false, 1, "missing.txt"},
      {{"player-files"}, false, 1, "player-files ждёт один пакет"},
      {{"player-files", "a.SIS", "-o", "x"}, false, 1, "-o не нужен"},
      {{"export", "p.taliwen", "--replace"}, false, 1, "Неизвестный параметр --replace"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Decision d = Call(c.args, c.display);
    EXPECT_EQ(d.exitCode, c.exit);
    const std::string text = c.exit == 1 ? err.str() : out.str();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (c.exit == 1) {
      const std::string e = err.str();
      EXPECT_EQ(e.rfind("taliwen: ", 0), 0u) << e;
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    EXPECT_EQ(Names(), std::vector<std::string>{});
  }
  // A project named for the window is taken from the current folder.
  EXPECT_EQ(Call({"p.taliwen"}).project, dir.path() + "p.taliwen");
}

// A folder argument that names a file is called a file, not a missing folder.
TEST_F(CommandLine, AFolderArgumentThatIsAFileIsCalledSo) {
  fs::WriteFileReplacing(dir.path() + "file.txt", std::string("x"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "p.taliwen", "-o", "file.txt"},
                                               {"package", "p.taliwen", "--player", "file.txt", "-o", "x.SIS"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Call(args, false).exitCode, 1);
    EXPECT_NE(err.str().find(dir.path() + "file.txt — это файл, а не папка"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find(" нет"), std::string::npos) << err.str();
  }
}

TEST_F(CommandLine, NewImportsAsTheButtonsDo) {
  SaveBmpFile(dir.path() + "photo.bmp", testing::PositionPicture());
  SaveBmpFile(dir.path() + "red.bmp", Bitmap(40, 30, Rgb{200, 0, 0}));
  ASSERT_EQ(Call({"new", "--background", "photo.bmp", "--button", "back=red.bmp", "-o", "p.taliwen"}).exitCode, 0)
      << err.str();
  const SkinValue made = LoadProjectFile(dir.path() + "p.taliwen");

  // The same clicks in a document of the test's own.
  testing::DocumentFixture f;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    fs::WriteFileReplacing(f.AssetFile(std::string(AssetFileNames[i])), *DefaultSkin().files[i]);
  }
  f.document.state = DefaultSkin().state;
  ComposeSkin(f.document);
  testing::ScriptedOpen photo({dir.path() + "photo.bmp"}), red({dir.path() + "red.bmp"});
  testing::RecordingPanel panel;
  ImportBackground(f.document, photo, panel);
  ChooseButton(f.document, 3);
  ImportButton(f.document, red, panel);
  EXPECT_TRUE(made == TakeSkin(f.document));
  EXPECT_FALSE(made == DefaultSkin());
  EXPECT_NE(out.str().find("Картинка загружена!"), std::string::npos) << out.str();

  // A picture that does not load: the error, no project.
  fs::WriteFileReplacing(dir.path() + "bad.jpg", std::string("\xFF\xD8\xFF not really", 15));
  EXPECT_EQ(Call({"new", "--background", "bad.jpg", "-o", "q.taliwen"}).exitCode, 1);
  EXPECT_FALSE(fs::IsFile(dir.path() + "q.taliwen"));
  EXPECT_NE(err.str().find("taliwen: "), std::string::npos);
}

TEST_F(CommandLine, PackageBuildsWithTheGivenPlayerFiles) {
  ASSERT_TRUE(fs::IsFile(fs::ExeDir() + "makesis")) << "build the makesis target";
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  fs::CreateDir(dir.path() + "player");
  for (const char* f : {"Mp3Player.aif", "Mp3Player.app", "Mp3Player.r01", "Mp3Player.r03", "Mp3Player_caption.r01",
                        "Mp3Player_caption.r03", "mp3Player_data.mbm", "SIEMENSMP3DLL.dll"}) {
    fs::WriteFileReplacing(dir.path() + "player/" + f, std::string("player file ") + f);
  }
  ASSERT_EQ(Call({"package", "p.taliwen", "--player", "player", "-o", "Skin.SIS"}).exitCode, 0) << err.str();
  const auto package = fs::ReadFile(dir.path() + "Skin.SIS");
  ASSERT_GT(package.size(), 100u);
  EXPECT_EQ(package[4], 0x12);  // UID2 0x10003A12: an EPOC release 6 package
  EXPECT_NE(out.str().find("Файл сохранен!"), std::string::npos) << out.str();

  // Without the player's files the tool has nothing to build from.
  fs::RemoveFile(dir.path() + "player/Mp3Player.app");
  EXPECT_EQ(Call({"package", "p.taliwen", "--player", "player", "-o", "Other.SIS"}).exitCode, 1);
  EXPECT_FALSE(fs::IsFile(dir.path() + "Other.SIS"));
  EXPECT_EQ(Call({"package", "p.taliwen", "--player", "nowhere", "-o", "Other.SIS"}).exitCode, 1);
  EXPECT_NE(err.str().find("nowhere"), std::string::npos) << err.str();
}

TEST_F(CommandLine, AnExportedSkinComesBackAsTheSameProject) {
  SaveBmpFile(dir.path() + "photo.bmp", testing::PositionPicture());
  ASSERT_EQ(Call({"new", "--background", "photo.bmp", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  fs::CreateDir(dir.path() + "one");
  fs::CreateDir(dir.path() + "two");
  ASSERT_EQ(Call({"export", "p.taliwen", "-o", "one"}).exitCode, 0) << err.str();
  ASSERT_EQ(Call({"new", "--from-skin", "one/siemens_iw.txt", "-o", "q.taliwen"}).exitCode, 0) << err.str();
  ASSERT_EQ(Call({"export", "q.taliwen", "-o", "two"}).exitCode, 0) << err.str();
  for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
    EXPECT_EQ(fs::ReadFile(dir.path() + "one/" + f), fs::ReadFile(dir.path() + "two/" + f)) << f;
  }
  // What is no skin: the error, no project.
  fs::WriteFileReplacing(dir.path() + "one/siemens_iw.txt", std::string("not a description\r\n"));
  EXPECT_EQ(Call({"new", "--from-skin", "one/siemens_iw.txt", "-o", "r.taliwen"}).exitCode, 1);
  EXPECT_FALSE(fs::IsFile(dir.path() + "r.taliwen"));
}

TEST_F(CommandLine, PlayerFilesGoIntoTheProgramsPlayerFolder) {
  std::vector<testing::PackagedFile> files;
  for (const std::string_view name : kPlayerFileNames) {
    const std::string n(name);
    files.push_back({n, "!:\\system\\apps\\Mp3Player\\" + n, Bytes(n.begin(), n.end())});
  }
  const std::string package = dir.path() + "player.SIS";
  fs::WriteFileReplacing(package, testing::BuildPackage(dir.path() + "build/", files));
  const std::string exe = dir.path() + "exe/";
  fs::CreateDir(exe);
  fs::CreateDir(exe + "MP3_Player");
  fs::WriteFileReplacing(exe + "MP3_Player/Mp3Player.app", std::string("mine"));
  TakePlayerFilesInto(package, exe, false, out);
  for (const std::string_view name : kPlayerFileNames) {
    const std::string n(name);
    const std::string expected = n == "Mp3Player.app" ? "mine" : n;
    EXPECT_EQ(fs::ReadFile(exe + "MP3_Player/" + n), Bytes(expected.begin(), expected.end())) << n;
  }
  EXPECT_NE(out.str().find("--replace"), std::string::npos) << out.str();
  TakePlayerFilesInto(package, exe, true, out);
  const std::string app = "Mp3Player.app";
  EXPECT_EQ(fs::ReadFile(exe + "MP3_Player/Mp3Player.app"), Bytes(app.begin(), app.end()));
}

// The manual page lists exactly the options and commands that --help lists.
TEST_F(CommandLine, TheManualPageListsWhatHelpLists) {
  const char* source = std::getenv("TALIWEN_SOURCE_DIR");
  ASSERT_TRUE(source) << "ctest sets TALIWEN_SOURCE_DIR";
  const auto page = fs::ReadFile(std::string(source) + "/docs/man/taliwen.1.in");
  std::string man(page.begin(), page.end());
  // Roff's minus signs and font changes out of the way.
  for (std::size_t at; (at = man.find("\\-")) != std::string::npos;) man.replace(at, 2, "-");
  for (const char* font : {"\\fI", "\\fR", "\\fB"}) {
    for (std::size_t at; (at = man.find(font)) != std::string::npos;) man.replace(at, 3, " ");
  }
  ASSERT_EQ(Call({"--help"}).exitCode, 0);
  auto options = [](const std::string& text) {
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool starts = text[i] == '-' && (i == 0 || std::string(" [(\n\"").find(text[i - 1]) != std::string::npos);
      if (!starts) continue;
      std::size_t end = i + 1;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
      if (end > i + 1 && std::isalpha(static_cast<unsigned char>(text[i + (text[i + 1] == '-' ? 2 : 1)]))) {
        found.insert(text.substr(i, end - i));
      }
    }
    return found;
  };
  EXPECT_EQ(options(man), options(out.str()));
  EXPECT_GE(options(out.str()).size(), 7u);
  for (const char* command : {"export", "package", "new", "player-files"}) {
    EXPECT_NE(man.find(std::string(".B taliwen ") + command), std::string::npos) << command;
    EXPECT_NE(out.str().find(std::string("taliwen ") + command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace tw::cli
