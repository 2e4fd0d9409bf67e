/*
 * Runs the program's command line in this process and checks the exit status, the words on the two
 * streams and the bytes left on disk. The tests based on the fixture work in a temporary folder
 * made the current one, so arguments can be short relative names while checks use full paths. Most
 * go through Call, which empties both streams and hands the arguments to Run; those that need a
 * program folder of their own call the command functions directly and empty the stream themselves.
 * Expected skins are made by driving the window's commands on a second document or by cutting
 * sprites from an exported sheet. The packaging tests also need the makesis tool built beside the
 * test program.
 */
#include "cli/command_line.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "assets/work_folders.h"
#include "import/player_files.h"
#include "import/sis_package.h"
#include "import/test_packages.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/compose.h"
#include "skin/project_file.h"
#include "skin/test_fixture.h"
#include "skin/test_player_pair.h"
#include "skin/test_ports.h"

namespace tw::cli {
namespace {

// The streams and the folder are shared by all calls within one test, so a file written by one
// call is there for the next, while Call drops the earlier text.
struct CommandLine : ::testing::Test {
  // Declared before `here`, which is built from its path: members are made in the order of
  // declaration and destroyed in the reverse order, so the folder exists for as long as `here`
  // does.
  testing::TempDir dir;
  // Relative names of the commands reach the test's folder.
  testing::InFolder here{dir.path()};
  // Call empties these, but a direct call such as ExportProject(..., out) appends. A test that
  // looks for the absence of a text after a direct call has to empty the stream first.
  std::ostringstream out, err;
  void SetUp() override {
    // A fatal failure in SetUp keeps googletest from running the test's body. Without it the
    // relative names in the arguments would be read and written in whatever folder the tests were
    // started from.
    ASSERT_TRUE(here.entered());
    ::setenv("TALIWEN_TEMP_ROOT", (dir.path() + "root/").c_str(), 1);
  }
  // The display is there by default, so with no command named the result is a project for the
  // window and no exit status. The command tests mostly leave it so, since a command gives a
  // status either way.
  Decision Call(const std::vector<std::string>& args, bool display = true) {
    out.str({});
    err.str({});
    // The namespace is needed: the fixture derives from ::testing::Test, which has a member Run of
    // its own, and an unqualified name would find that one first.
    return cli::Run(args, display, out, err);
  }
  // Nothing of a run is left but what it was asked to write.
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (const fs::Entry& e : fs::List(dir.path())) n.push_back(e.name);
    // Sorted, so that comparing with a written-out list does not depend on the order in which the
    // folder was listed.
    std::sort(n.begin(), n.end());
    return n;
  }
};

// The folder is empty for every row, so p.taliwen and s.txt do not exist. Rows that still expect a
// complaint about an option, or about the output folder, therefore also fix the order of the
// checks: `export p.taliwen -o no-such-folder` must name the folder, not the project, and `preview
// s.txt --zoom 0` must name the zoom.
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
      {{"player-files", "a.SIS", "-o", "x"}, false, 1, "Неизвестный параметр -o у команды player-files"},
      {{"export", "p.taliwen", "--replace"}, false, 1, "Неизвестный параметр --replace"},
      {{"preview", "s.txt"}, false, 1, "preview ждёт -o КАРТИНКА.png"},
      {{"preview", "-o", "v.png"}, false, 1, "preview ждёт один скин"},
      {{"preview", "s.txt", "--play", "stop", "-o", "v.png"}, false, 1,
       "--play ждёт playpause, play, pause, playpause-red, play-red или pause-red, а не \"stop\""},
      {{"preview", "s.txt", "--highlight", "shuffle", "-o", "v.png"}, false, 1, "--highlight ждёт none, play, stop, back или forward"},
      {{"preview", "s.txt", "--time", "83", "-o", "v.png"}, false, 1, "--time ждёт время вида М:СС"},
      {{"preview", "s.txt", "--time", "1:60", "-o", "v.png"}, false, 1, "--time ждёт время вида М:СС"},
      {{"preview", "s.txt", "--time", "1:2", "-o", "v.png"}, false, 1, "--time ждёт время вида М:СС"},
      {{"preview", "s.txt", "--progress", "1.5", "-o", "v.png"}, false, 1, "--progress ждёт долю от 0 до 1"},
      {{"preview", "s.txt", "--progress", "0.5x", "-o", "v.png"}, false, 1, "--progress ждёт долю от 0 до 1"},
      {{"preview", "s.txt", "--zoom", "0", "-o", "v.png"}, false, 1, "--zoom ждёт целое от 1 до 16"},
      {{"preview", "s.txt", "--zoom", "2.5", "-o", "v.png"}, false, 1, "--zoom ждёт целое от 1 до 16"},
      {{"preview", "s.txt", "--shuffle", "--shuffle", "-o", "v.png"}, false, 1, "Параметр --shuffle задан дважды"},
      {{"preview", "missing.txt", "-o", "v.png"}, false, 1, "missing.txt"},
      // A mistyped command is named as one, with the commands there are.
      {{"expor", "p.taliwen"}, false, 1,
       "Неизвестная команда \"expor\" (может быть, export?); команды: export, package, new, preview, player-files, help"},
      {{"expor"}, true, 1, "Неизвестная команда \"expor\""},
      {{"frobnicate", "x"}, true, 1, "Неизвестная команда \"frobnicate\"; команды: export,"},
      {{"help", "frob"}, false, 1, "Неизвестная команда \"frob\""},
      {{"help", "export", "new"}, false, 1, "help ждёт одну команду"},
      // help is a command and needs no display; every command takes --help.
      {{"help"}, false, 0, "  taliwen player-files ПАКЕТ.SIS [--replace]\n"},
      {{"help", "export"}, false, 0, "  -o, --output ПАПКА"},
      {{"package", "-h"}, false, 0, "  --player ПАПКА"},
      {{"new", "--button", "nonsense", "--help"}, false, 0, "  --from-skin ФАЙЛ"},
      {{"new", "--background", "-h", "-o", "p.taliwen"}, false, 1, "-h"},  // a value, not the help
      // An option is given once; "--" ends the options.
      {{"export", "p.taliwen", "-o", "a", "-o", "b"}, false, 1, "Параметр -o, --output задан дважды"},
      {{"export", "p.taliwen", "-o", "a", "--output=b"}, false, 1, "Параметр -o, --output задан дважды"},
      {{"player-files", "a.SIS", "--replace", "--replace"}, false, 1, "Параметр --replace задан дважды"},
      {{"player-files", "--replace=yes", "a.SIS"}, false, 1, "Параметр --replace не ждёт значения"},
      {{"new", "--button", "stop=a.bmp", "--button", "stop=b.bmp", "-o", "p.taliwen"}, false, 1, "Кнопка stop задана дважды"},
      {{"new", "--background", "a.bmp", "--background", "b.bmp", "-o", "p.taliwen"}, false, 1, "--background задан дважды"},
      {{"new", "--output="}, false, 1, "После --output нужно значение"},
      {{"new", "-o", "p.taliwen", "--", "--help"}, false, 1, "new не ждёт других аргументов (лишний: --help)"},
      {{"export", "--", "-o", "x"}, false, 1, "export ждёт один проект"},
      {{"--", "export"}, false, 1, "нет дисплея"},
      {{"--version", "x"}, false, 1, "После --version ничего не нужно"},
      // --lang goes with any command or none, once, before "--".
      {{"--lang", "en", "--version"}, false, 0, "taliwen 1.39\n"},
      {{"export", "--lang=ru", "--help"}, false, 0, "Использование:\n  taliwen export"},
      {{"--lang", "de", "--help"}, false, 1, "Неизвестный язык \"de\": --lang ждёт ru или en"},
      {{"--lang"}, false, 1, "После --lang нужно значение"},
      {{"--lang=en", "--lang", "ru", "help"}, false, 1, "Параметр --lang задан дважды"},
      {{"--", "--lang"}, false, 1, "нет дисплея"},
  };
  // A row with status 1 looks for its text on err, the others on out. The row that opens the
  // window has no status and an empty text, which is found in any output, so there only the
  // missing status counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const Decision d = Call(c.args, c.display);
    EXPECT_EQ(d.exitCode, c.exit);
    const std::string text = c.exit == 1 ? err.str() : out.str();
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    if (c.exit == 1) {
      const std::string e = err.str();
      // rfind with position 0 can match at the very start only, so this asks whether the message
      // begins with the program's name.
      EXPECT_EQ(e.rfind("taliwen: ", 0), 0u) << e;
      // Exactly one line end in the whole of err: a second message, or a usage text after the
      // first one, would fail here.
      EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    }
    // Checked after each row, so the row that leaves something is the one named. The temporary
    // root set in SetUp lies in this folder as well, and anything left there would show as the
    // entry "root".
    EXPECT_EQ(Names(), std::vector<std::string>{});
  }
  // A project named for the window is taken from the current folder, after "--" whatever its name.
  EXPECT_EQ(Call({"p.taliwen"}).project, dir.path() + "p.taliwen");
  // The same word without "--" before it would be the command export; after "--" it is a file name
  // in the current folder.
  EXPECT_EQ(Call({"--", "export"}).project, dir.path() + "export");
  EXPECT_EQ(Call({"--", "-p.taliwen"}).project, dir.path() + "-p.taliwen");
  // Every command's own help, from the general one.
  ASSERT_EQ(Call({"help"}).exitCode, 0);
  // Copied because the calls in the loop below empty the stream.
  const std::string general = out.str();
  for (const char* command : {"export", "package", "new", "preview", "player-files", "help"}) {
    SCOPED_TRACE(command);
    EXPECT_NE(general.find(std::string("  taliwen ") + command), std::string::npos) << general;
    ASSERT_EQ(Call({command, "--help"}).exitCode, 0);
    // Kept for the comparison with `help COMMAND` below, which must give the same text to the last
    // byte.
    const std::string own = out.str();
    EXPECT_EQ(own.rfind(std::string("Использование:\n  taliwen ") + command, 0), 0u) << own;
    EXPECT_NE(own.find("  -h, --help"), std::string::npos) << own;
    ASSERT_EQ(Call({"help", command}).exitCode, 0);
    EXPECT_EQ(out.str(), own);
  }
}

// The language the command line asks for, as main() reads it before the window's settings.
TEST(LanguageOption, TheValueOfTheOneLangBeforeTheEnd) {
  // A wrong use gives no language rather than an error: the unknown "de", the absent value and the
  // doubled option all come out as nothing. A locale name such as en_GB.UTF-8 is accepted for its
  // language.
  struct Case {
    std::vector<std::string> args;
    std::optional<Language> language;
  } cases[] = {
      {{}, std::nullopt},
      {{"--lang", "en"}, Language::English},
      {{"export", "p.taliwen", "--lang=ru"}, Language::Russian},
      {{"--lang", "en_GB.UTF-8", "help"}, Language::English},
      {{"--lang", "de"}, std::nullopt},
      {{"--lang"}, std::nullopt},
      {{"--lang", "en", "--lang", "en"}, std::nullopt},  // an error for Run to say
      {{"--", "--lang", "en"}, std::nullopt},            // a project named so
      {{"-o", "x", "--language", "en"}, std::nullopt},
  };
  // The comparison is of optionals, so a row expecting nothing fails if a language comes back,
  // whichever it is.
  for (const Case& c : cases) EXPECT_EQ(LanguageOption(c.args), c.language) << ::testing::PrintToString(c.args);
  // After "--" the words are the window's project.
  std::ostringstream out, err;
  // The first --lang is the option and the second, after "--", is the project's name. The project
  // need not exist, as Run only returns its full path. There is no fixture here, so the path is
  // built on the folder the tests run in.
  EXPECT_EQ(cli::Run({"--lang", "en", "--", "--lang"}, true, out, err).project, fs::CurrentDir() + "--lang");
}

// A project of the stock skin with one button's picture loaded, made by the buttons' own commands.
SkinValue ClickedButton(int button, const std::string& picture) {
  // The document works on files in the fixture's own folder, so the stock files have to be put
  // there before ReadPictures reads them. The state is set next and the skin composed from both;
  // only then can an import change it.
  testing::DocumentFixture f;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    fs::WriteFileReplacing(f.AssetFile(std::string(AssetFileNames[i])), *DefaultSkin().files[i]);
  }
  ReadPictures(f.document);  // as start-up reads the stock pictures
  f.document.state = DefaultSkin().state;
  ComposeSkin(f.document);
  // Gives the picture's path where the window would ask for a file.
  testing::ScriptedOpen file({picture});
  testing::RecordingPanel panel;
  // ImportButton takes no number: it goes by the button chosen in the document, so the choice has
  // to come first.
  ChooseButton(f.document, button);
  ImportButton(f.document, file, panel);
  // Returned as a value, which can be compared after the fixture's document is gone.
  return TakeSkin(f.document);
}

// Each of the four names loads its own button: the radio buttons' order Stop, Play, Back, forward.
TEST_F(CommandLine, EachButtonNameLoadsItsOwnButton) {
  // One picture serves all four names, so two projects can differ only by which button received
  // it.
  SaveBmpFile(dir.path() + "red.bmp", Bitmap(40, 30, Rgb{200, 0, 0}));
  const struct {
    const char* name;
    int button;
  } cases[] = {{"stop", 1}, {"play", 2}, {"back", 3}, {"forward", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string project = std::string(c.name) + ".taliwen";
    // The argument has the form name=file, for example stop=red.bmp, with the file taken from the
    // current folder.
    ASSERT_EQ(Call({"new", "--button", std::string(c.name) + "=red.bmp", "-o", project}).exitCode, 0) << err.str();
    const SkinValue made = LoadProjectFile(dir.path() + project);
    for (int other = 1; other <= 4; ++other) {
      // Compared with all four buttons and not just the right one. For "back" the project must
      // equal the document made with button 3 and differ from those made with 1, 2 and 4, which
      // also shows that the comparison can tell the buttons apart.
      EXPECT_EQ(made == ClickedButton(other, dir.path() + "red.bmp"), other == c.button) << "button " << other;
    }
  }
}

// No command writes over a file it reads, by whatever name or link it is given, and nothing is
// written then.
TEST_F(CommandLine, NoCommandWritesOverItsInput) {
  SaveBmpFile(dir.path() + "photo.jpg", testing::PositionPicture());  // pictures are read by content
  SaveBmpFile(dir.path() + "red.bmp", Bitmap(40, 30, Rgb{200, 0, 0}));
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  fs::CreateDir(dir.path() + "out");
  ASSERT_EQ(Call({"export", "p.taliwen", "-o", "out"}).exitCode, 0) << err.str();
  // Read back from a real export, so the package below holds a pair that the skin reader takes;
  // the refusals must come from the output name and not from a bad skin.
  const auto pngBytes = fs::ReadFile(dir.path() + "out/siemens_iw.png");
  const auto txtBytes = fs::ReadFile(dir.path() + "out/siemens_iw.txt");
  fs::WriteFileReplacing(dir.path() + "Skin.SIS",
                         testing::BuildPackage(dir.path() + "build/", {{"siemens_iw.png", "!:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png", pngBytes},
                                                                      {"siemens_iw.txt", "!:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt", txtBytes}}));
  // The folder is used again for the second package further down.
  DeleteTree(dir.path() + "build/");
  // The target of a symbolic link is relative to the link's own folder, here the test's folder.
  ASSERT_EQ(::symlink("photo.jpg", (dir.path() + "photo-link.taliwen").c_str()), 0);
  // A hard link has no target to follow: both names stand for the same file equally, and comparing
  // resolved paths would see two different files.
  ASSERT_EQ(::link((dir.path() + "photo.jpg").c_str(), (dir.path() + "photo-hard.taliwen").c_str()), 0);
  fs::CreateDir(dir.path() + "linked");
  // Export writes its description under the fixed name siemens_iw.txt. In this folder that name
  // leads to ../p.taliwen, so exporting p.taliwen here would write over the project being read.
  ASSERT_EQ(::symlink("../p.taliwen", (dir.path() + "linked/siemens_iw.txt").c_str()), 0);
  fs::CreateDir(dir.path() + "player");
  // Each file holds its own name as its content, enough to notice a change.
  for (const std::string_view f : kPlayerFileNames) fs::WriteFileReplacing(dir.path() + "player/" + std::string(f), std::string(f));

  // The same file is reached by the same name, by "./", by a symbolic link and by a hard link. A
  // skin named by one file of its pair counts both as input, so `--from-skin out/siemens_iw.txt`
  // may not write to out/siemens_iw.png either. For package the project and each file in the
  // player folder are inputs.
  const std::vector<std::vector<std::string>> cases = {
      {"new", "--background", "photo.jpg", "-o", "photo.jpg"},
      {"new", "--background", "photo.jpg", "-o", "./photo.jpg"},
      {"new", "--background", "photo.jpg", "-o", "photo-link.taliwen"},
      {"new", "--background", "photo-hard.taliwen", "-o", "photo.jpg"},
      {"new", "--button", "play=red.bmp", "-o", "red.bmp"},
      {"new", "--from-skin", "out/siemens_iw.txt", "-o", "out/siemens_iw.txt"},
      {"new", "--from-skin", "out/siemens_iw.txt", "-o", "out/siemens_iw.png"},
      {"new", "--from-skin", "out/siemens_iw.png", "-o", "out/siemens_iw.txt"},
      {"new", "--from-skin", "Skin.SIS", "-o", "Skin.SIS"},
      {"export", "p.taliwen", "-o", "linked"},
      {"preview", "out/siemens_iw.txt", "-o", "out/siemens_iw.png"},
      {"preview", "out/siemens_iw.png", "-o", "out/siemens_iw.txt"},
      {"preview", "Skin.SIS", "--zoom", "2", "-o", "Skin.SIS"},
      {"package", "p.taliwen", "--player", "player", "-o", "p.taliwen"},
      {"package", "p.taliwen", "--player", "player", "-o", "player/Mp3Player.app"},
  };
  // Maps each file's name relative to the test's folder to its bytes. A new file adds a key, a
  // removed one takes a key away and a rewritten one changes its bytes, so one comparison catches
  // all three. The listing does not go down into folders, hence the four prefixes, with "" for the
  // test's folder itself.
  auto snapshot = [&] {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const char* d : {"", "out/", "linked/", "player/"}) {
      for (const fs::Entry& e : fs::List(dir.path() + d)) {
        if (e.kind != fs::Kind::Directory) files[d + e.name] = fs::ReadFile(dir.path() + d + e.name);
      }
    }
    return files;
  };
  // Taken once, after the whole set-up. Each row is compared with this first state, so a row that
  // did write would make the rows after it fail as well; the first failure is the one to look at.
  const auto before = snapshot();
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Call(args).exitCode, 1);
    // Status 1 alone could come from any other error, such as a picture that does not load, so the
    // reason is checked too.
    EXPECT_NE(err.str().find("входной файл команды"), std::string::npos) << err.str();
    // EXPECT_TRUE on the comparison keeps a failure from printing the bytes of all the files.
    EXPECT_TRUE(snapshot() == before);
  }
  // The player's files taken out of a package that lies where they go.
  const std::string exe = dir.path() + "exe/";
  // This part calls the command function itself, because Run has no parameter for the program's
  // folder and the test needs one of its own.
  fs::CreateDir(exe);
  fs::CreateDir(exe + "MP3_Player");
  std::vector<testing::PackagedFile> player;
  for (const std::string_view name : kPlayerFileNames) {
    player.push_back({std::string(name), "!:\\system\\apps\\Mp3Player\\" + std::string(name), Bytes(name.begin(), name.end())});
  }
  const auto package = testing::BuildPackage(dir.path() + "build/", player);
  // The package lies under the name of a player file but with other letter case, mp3player.APP
  // against Mp3Player.app. It has to be recognised as the file in the way even where the file
  // system tells the two names apart.
  fs::WriteFileReplacing(exe + "MP3_Player/mp3player.APP", package);
  // Replacing is allowed here, so the error cannot come from the rule that keeps existing files.
  EXPECT_THROW(TakePlayerFilesInto(exe + "MP3_Player/mp3player.APP", exe, true, out), Error);
  EXPECT_EQ(fs::ReadFile(exe + "MP3_Player/mp3player.APP"), package);
  // Still one entry: the refusal comes before any of the player's files is written, not in the
  // middle of the set.
  EXPECT_EQ(fs::List(exe + "MP3_Player").size(), 1u);
}

// A project under another ending is written, with a warning: the window and the file manager
// know a project by ".taliwen".
TEST_F(CommandLine, AProjectNamedOtherwiseIsWrittenWithAWarning) {
  // The ending is compared without regard to letter case, so P.TALIWEN gives no warning.
  const struct {
    const char* name;
    bool warned;
  } cases[] = {{"p.taliwen", false}, {"P.TALIWEN", false}, {"p.zip", true}, {"p", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call({"new", "-o", c.name}).exitCode, 0) << err.str();
    EXPECT_TRUE(fs::IsFile(dir.path() + c.name));
    // The warning stands on err although the status is 0, so text on err does not by itself mean
    // that a command failed.
    EXPECT_EQ(err.str().find("не кончается на .taliwen") != std::string::npos, c.warned) << err.str();
  }
}

// A binary file given as a skin, or a file name with a terminal's control sequence in it: the
// message is one line of text, never raw bytes.
TEST_F(CommandLine, AMessageNeverCarriesRawBytes) {
  // The start of a camera's JPEG: control bytes, bytes that are no UTF-8, a line end inside.
  const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x01,
                                       0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x08, 0x06,
                                       0x1B, 0x5B, 0x32, 0x4A, 0x07, 0x09, 0x0D, 0x0C, 0xC3, 0x28, 0xE2, 0x82, 0x0A,
                                       0x14, 0x0D, 0x0C, 0x0B, 0x7F, 0x19, 0x12, 0x13, 0x0F, 0xED, 0xA0, 0x80, 0xFF};
  // This file exists and fails as a skin by its content, while the odd name below belongs to no
  // file and fails at reading. The two runs so cover bytes that could reach the message from a
  // file and from an argument.
  fs::WriteFileReplacing(dir.path() + "photo.jpg", jpeg);
  const std::string oddName = "a\x1b]0;title\x07\x1b[2J\xC3\xFF\r.txt";
  // The odd name has to stay last: the check after the loop reads the message that the last run
  // left in err.
  for (const std::string& skin : {std::string("photo.jpg"), oddName}) {
    SCOPED_TRACE(::testing::PrintToString(skin));
    ASSERT_EQ(Call({"new", "--from-skin", skin, "-o", "p.taliwen"}).exitCode, 1);
    const std::string e = err.str();
    EXPECT_EQ(e.rfind("taliwen: ", 0), 0u) << e;
    // Needed before the next check. For an empty text size() - 1 wraps round to npos, which is
    // also what find returns, and the comparison would hold for no message at all.
    ASSERT_FALSE(e.empty());
    // The first line end is also the last character, so the message is one whole line.
    EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
    // Stops before the final character, the line end, which would itself fail the check for
    // control bytes.
    for (std::size_t i = 0; i + 1 < e.size();) {
      const unsigned char ch = static_cast<unsigned char>(e[i]);
      ASSERT_TRUE(ch >= 0x20 && ch != 0x7F) << "byte " << int(ch) << " at " << i << " in " << e;
      // Outside ASCII only whole two- and three-byte sequences (the Russian letters, quotes, dashes).
      const std::size_t n = ch < 0x80 ? 1 : ch >= 0xC2 && ch <= 0xDF ? 2 : ch >= 0xE1 && ch <= 0xEC ? 3 : 0;
      // A first byte outside the accepted ranges gives n = 0 and fails here. The second half makes
      // sure that the sequence ends within the text before its bytes are read.
      ASSERT_TRUE(n != 0 && i + n <= e.size()) << "byte " << int(ch) << " at " << i << " in " << e;
      for (std::size_t k = 1; k < n; ++k) {
        // A following byte must have the bits 10 on top. The letter "п" is D0 BF: D0 gives n = 2,
        // and BF & C0 is 80. The file's pair C3 28 copied raw would fail, as 28 & C0 is 0.
        ASSERT_EQ(static_cast<unsigned char>(e[i + k]) & 0xC0, 0x80) << "byte " << int(ch) << " at " << i << " in " << e;
      }
      i += n;
    }
    EXPECT_FALSE(fs::IsFile(dir.path() + "p.taliwen"));
  }
  // The name is still told, its odd bytes spelled out.
  EXPECT_NE(err.str().find("a\\x1B]0;title\\x07\\x1B[2J\\xC3\\xFF\\x0D.txt"), std::string::npos) << err.str();
}

// A folder argument that names a file is called a file, not a missing folder.
TEST_F(CommandLine, AFolderArgumentThatIsAFileIsCalledSo) {
  // p.taliwen is not made in this test, so the message about the folder argument also shows that
  // the folder is checked before the project is read.
  fs::WriteFileReplacing(dir.path() + "file.txt", std::string("x"));
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "p.taliwen", "-o", "file.txt"},
                                               {"package", "p.taliwen", "--player", "file.txt", "-o", "x.SIS"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Call(args, false).exitCode, 1);
    EXPECT_NE(err.str().find(dir.path() + "file.txt — это файл, а не папка"), std::string::npos) << err.str();
    // The wording for an absent folder ends in this word; finding it would mean that the file was
    // taken for a folder that is not there.
    EXPECT_EQ(err.str().find(" нет"), std::string::npos) << err.str();
  }
}

// The command's project is compared with a document that went through the window's own import
// commands on the same two pictures. If `new` skipped a step or did it in another way, the two
// values would differ.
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
  ReadPictures(f.document);  // as start-up reads the stock pictures
  f.document.state = DefaultSkin().state;
  ComposeSkin(f.document);
  testing::ScriptedOpen photo({dir.path() + "photo.bmp"}), red({dir.path() + "red.bmp"});
  testing::RecordingPanel panel;
  // The background goes in before the button, and "back" is number 3. The pictures are named by
  // full path here, while the command was given relative names.
  ImportBackground(f.document, photo, panel);
  ChooseButton(f.document, 3);
  ImportButton(f.document, red, panel);
  EXPECT_TRUE(made == TakeSkin(f.document));
  // Without this the test would also pass if neither side had imported anything and both were
  // still the stock skin.
  EXPECT_FALSE(made == DefaultSkin());
  // The text is still that of the `new` call, since nothing has written to the stream since.
  EXPECT_NE(out.str().find("Картинка загружена!"), std::string::npos) << out.str();

  // A picture that does not load: the error, no project.
  fs::WriteFileReplacing(dir.path() + "bad.jpg", std::string("\xFF\xD8\xFF not really", 15));
  // The file begins with the marker bytes of a JPEG but holds no picture after them, so it fails
  // in decoding and not as an unknown kind of file.
  EXPECT_EQ(Call({"new", "--background", "bad.jpg", "-o", "q.taliwen"}).exitCode, 1);
  EXPECT_FALSE(fs::IsFile(dir.path() + "q.taliwen"));
  EXPECT_NE(err.str().find("taliwen: "), std::string::npos);
}

TEST_F(CommandLine, PackageBuildsWithTheGivenPlayerFiles) {
  // Run is given no program folder, so the tool has to lie beside the running test program. The
  // assertion tells a build that lacks it from an error in packaging.
  ASSERT_TRUE(fs::IsFile(fs::ExeDir() + "makesis")) << "build the makesis target";
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  fs::CreateDir(dir.path() + "player");
  for (const char* f : {"Mp3Player.aif", "Mp3Player.app", "Mp3Player.r01", "Mp3Player.r03", "Mp3Player_caption.r01",
                        "Mp3Player_caption.r03", "mp3Player_data.mbm", "SIEMENSMP3DLL.dll"}) {
    fs::WriteFileReplacing(dir.path() + "player/" + f, std::string("player file ") + f);
  }
  ASSERT_EQ(Call({"package", "p.taliwen", "--player", "player", "-o", "Skin.SIS"}).exitCode, 0) << err.str();
  const auto package = fs::ReadFile(dir.path() + "Skin.SIS");
  // Fatal, because the next check reads a byte by its index. The identifiers in the header are
  // 32-bit little-endian numbers one after another, so byte 4 is the lowest byte of the second:
  // 0x10003A12 gives 0x12.
  ASSERT_GT(package.size(), 100u);
  EXPECT_EQ(package[4], 0x12);  // UID2 0x10003A12: an EPOC release 6 package
  EXPECT_NE(out.str().find("Файл сохранен!"), std::string::npos) << out.str();

  // Without the player's files the tool has nothing to build from.
  fs::RemoveFile(dir.path() + "player/Mp3Player.app");
  EXPECT_EQ(Call({"package", "p.taliwen", "--player", "player", "-o", "Other.SIS"}).exitCode, 1);
  // The run that failed leaves no package under the name it was given, not even an unfinished one.
  EXPECT_FALSE(fs::IsFile(dir.path() + "Other.SIS"));
  EXPECT_EQ(Call({"package", "p.taliwen", "--player", "nowhere", "-o", "Other.SIS"}).exitCode, 1);
  EXPECT_NE(err.str().find("nowhere"), std::string::npos) << err.str();
}

// The package lands under the name -o gives, or inside the folder it names, and what was not
// named exactly is told.
TEST_F(CommandLine, PackageWritesWhatWasAskedAndUsesOnlyTheGivenPlayer) {
  // The tool is expected beside the test program; exe/ below gets only a player folder and serves
  // as the program's folder passed to PackageProject.
  ASSERT_TRUE(fs::IsFile(fs::ExeDir() + "makesis")) << "build the makesis target";
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  // The program's own player folder is full; the one given is what counts.
  const std::string exe = dir.path() + "exe/";
  fs::CreateDir(exe);
  fs::CreateDir(exe + "MP3_Player");
  fs::CreateDir(dir.path() + "player");
  for (const std::string_view name : kPlayerFileNames) {
    const std::string f(name);
    // The two sets have the same names and differ in content, so the package shows which folder it
    // was built from.
    fs::WriteFileReplacing(exe + "MP3_Player/" + f, "program's " + f);
    fs::WriteFileReplacing(dir.path() + "player/" + f, "given " + f);
  }
  fs::CreateDir(dir.path() + "out");
  fs::CreateDir(dir.path() + "empty");
  // When -o names a folder, the name comes from the project: p.taliwen into out gives out/p.SIS.
  // Only then is the path told, as otherwise the user has named it exactly.
  const struct {
    const char* output;
    const char* written;  // under the test's folder
    bool told;
  } cases[] = {{"x.sis", "x.sis", false}, {"x", "x", false}, {"Skin.SIS", "Skin.SIS", false},
               {"out", "out/p.SIS", true}, {"out/", "out/p.SIS", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // The command functions append to the stream, and a line from the row before could satisfy or
    // spoil the check of `told`.
    out.str({});
    PackageProject("p.taliwen", "player", c.output, exe, out);
    ASSERT_TRUE(fs::IsFile(dir.path() + c.written));
    const std::vector<std::uint8_t> bytes = fs::ReadFile(dir.path() + c.written);
    const Package package = ReadPackage(bytes, c.written);
    const std::optional<PackageFile> app = FindPackageFile(package, "\\mp3player\\Mp3Player.app");
    // Fatal, since the value is used just below.
    ASSERT_TRUE(app.has_value());
    const std::string given = "given Mp3Player.app";
    EXPECT_EQ(PackageFileData(package, *app), Bytes(given.begin(), given.end()));
    EXPECT_EQ(out.str().find("Записано: " + dir.path() + c.written + "\n") != std::string::npos, c.told) << out.str();
    // The rows "out" and "out/" write the same file, so one left from the first would let the
    // second pass without writing. The check that out is empty after the loop needs this too.
    fs::RemoveFile(dir.path() + c.written);
  }
  // Nothing else beside them: no name with ".SIS" added.
  EXPECT_FALSE(fs::IsFile(dir.path() + "x.sis.SIS"));
  EXPECT_FALSE(fs::IsFile(dir.path() + "x.SIS"));
  EXPECT_FALSE(fs::IsFile(dir.path() + "out.SIS"));
  EXPECT_TRUE(fs::List(dir.path() + "out").empty());
  // A given folder without the player's files is an error naming it, not the program's folder.
  try {
    // Caught by hand instead of with EXPECT_THROW, because the message has to be examined: it must
    // name the given folder and not the program's, which is full and would have worked.
    PackageProject("p.taliwen", "empty", "y.SIS", exe, out);
    ADD_FAILURE() << "built from the program's player folder";
  } catch (const Error& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find(dir.path() + "empty/"), std::string::npos) << m;
    EXPECT_EQ(m.find(exe), std::string::npos) << m;
  }
  EXPECT_FALSE(fs::IsFile(dir.path() + "y.SIS"));
}

// Export says where it wrote: into the program's Files/ without -o, into the folder with it.
TEST_F(CommandLine, ExportNamesTheFilesItWrote) {
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  const std::string exe = dir.path() + "exe/";
  // Only the program's folder is made. Files/ is left for the export to make, while a folder given
  // as output has to exist beforehand, as "one" does.
  fs::CreateDir(exe);
  fs::CreateDir(dir.path() + "one");
  const struct {
    const char* output;
    std::string folder;
  } cases[] = {{"", exe + "Files/"}, {"one", dir.path() + "one/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // Emptied for each row, so that the two paths looked for can only come from this export.
    out.str({});
    ExportProject("p.taliwen", c.output, exe, out);
    for (const char* f : {"siemens_iw.png", "siemens_iw.txt"}) {
      EXPECT_TRUE(fs::IsFile(c.folder + f)) << f;
      EXPECT_NE(out.str().find("Записано: " + c.folder + f + "\n"), std::string::npos) << out.str();
    }
  }
}

// Goes round once: project, exported pair, project from that pair, exported pair again. The
// exported files are compared byte by byte, not the two projects, so a value lost or rounded when
// the skin is read back shows as a difference.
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
  // One of the player's files is already there with other bytes; the rest are absent.
  fs::WriteFileReplacing(exe + "MP3_Player/Mp3Player.app", std::string("mine"));
  // Without replacing, the absent files are written and the differing one keeps its content, so
  // the set can end up mixed. The output then has to mention --replace.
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
  EXPECT_NE(out.str().find("Записано: " + exe + "MP3_Player/Mp3Player.app\n"), std::string::npos) << out.str();
  // Again from the same package: the files are as they should be, nothing to replace.
  out.str({});
  // Replacing is off again, but the bytes are now equal to the package's. Equal files count
  // neither as kept nor as written, so the output mentions none of the two.
  TakePlayerFilesInto(package, exe, false, out);
  EXPECT_EQ(out.str().find("--replace"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("оставлены прежние"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("Записано"), std::string::npos) << out.str();
}

// Any PNG picture, by libpng, into 24-bit colour.
Bitmap ReadPng(const std::string& path) {
  const auto bytes = fs::ReadFile(path);
  // libpng's simplified reader wants the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << path << ": " << image.message;
    // An empty picture after a failure already reported, so that the caller goes on to its
    // comparison without reading an unset image.
    return {};
  }
  // Set between the two calls: beginning the read gives the size, and finishing it converts to the
  // format asked for here, whatever the file holds.
  image.format = PNG_FORMAT_RGB;
  Bitmap b(int(image.width), int(image.height));
  // The step of 0 lets libpng place the rows one straight after another, so this relies on the
  // bitmap keeping its rows that way, three bytes to a pixel.
  if (!png_image_finish_read(&image, nullptr, b.Row(0), 0, nullptr)) ADD_FAILURE() << path << ": " << image.message;
  return b;
}

// The lines of a text file, without their line ends.
std::vector<std::string> LinesOf(const std::string& path) {
  // A line counts only when its line end is met: "a\r\nb\r\n" gives a and b, while in "a\r\nb" the
  // b is dropped. Carriage returns are left out wherever they stand.
  const auto bytes = fs::ReadFile(path);
  std::vector<std::string> lines;
  std::string line;
  for (const std::uint8_t b : bytes) {
    if (b == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (b != '\r') {
      line += char(b);
    }
  }
  return lines;
}

// What `taliwen export` of a new project writes, drawn by `taliwen preview` in each state, from
// the description, the sheet and a package of both: the play area with the named sprites cut from
// the sheet by hand at the lines' corners.
TEST_F(CommandLine, PreviewDrawsEachStateFromTheExportedPair) {
  // The pair is read back by the test itself, and the expected view is put together from it for
  // each state. The same states run for the description, the sheet and the package, so all three
  // ways in must give the same pictures.
  ASSERT_EQ(Call({"new", "-o", "p.taliwen"}).exitCode, 0) << err.str();
  fs::CreateDir(dir.path() + "out");
  ASSERT_EQ(Call({"export", "p.taliwen", "-o", "out"}).exitCode, 0) << err.str();
  const testing::Pair pair{DecodeSheetPng(fs::ReadFile(dir.path() + "out/siemens_iw.png")),
                           LinesOf(dir.path() + "out/siemens_iw.txt")};
  // Fatal, because the expected pictures are cut at places taken from these lines.
  ASSERT_EQ(pair.lines.size(), 22u);
  fs::WriteFileReplacing(
      dir.path() + "Skin.SIS",
      testing::BuildPackage(dir.path() + "build/",
                            {{"siemens_iw.png", "!:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png", fs::ReadFile(dir.path() + "out/siemens_iw.png")},
                             {"siemens_iw.txt", "!:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt", fs::ReadFile(dir.path() + "out/siemens_iw.txt")}}));
  DeleteTree(dir.path() + "build/");
  for (const char* skin : {"out/siemens_iw.txt", "out/siemens_iw.png", "Skin.SIS"}) {
    for (const testing::StateCase& c : testing::StateCases()) {
      SCOPED_TRACE(std::string(skin) + ": " + c.name);
      std::vector<std::string> args{"preview", skin};
      args.insert(args.end(), c.args.begin(), c.args.end());
      // Each run writes the same view.png, so a preview over an existing picture is covered as
      // well.
      args.insert(args.end(), {"-o", "view.png"});
      // Fatal, because after a failed run view.png would still be the picture of the state before.
      ASSERT_EQ(Call(args).exitCode, 0) << err.str();
      EXPECT_NE(out.str().find("Записано: " + dir.path() + "view.png\n"), std::string::npos) << out.str();
      EXPECT_EQ(testing::Differences(ReadPng(dir.path() + "view.png"), testing::Expected(pair, c.cuts)), 0);
    }
  }
  // At zoom 3 every pixel three times over.
  ASSERT_EQ(Call({"preview", "out/siemens_iw.txt", "--highlight", "back", "--zoom", "3", "-o", "big.png"}).exitCode, 0)
      << err.str();
  const Bitmap big = ReadPng(dir.path() + "big.png");
  const Bitmap one = testing::Expected(pair, {{"seekleft", 36, 162, 36, 50}});
  // The view is 176 by 144 pixels, so three times that is 528 by 432. Both sizes are fatal: the
  // loop divides its coordinates by 3 and would read outside the small picture if the large one
  // were bigger.
  ASSERT_EQ(big.Width(), 528);
  ASSERT_EQ(big.Height(), 432);
  int wrong = 0;
  for (int y = 0; y < big.Height(); ++y) {
    // Columns 3, 4 and 5 must all equal column 1 of the small picture, and likewise for rows.
    // Differences are counted, so a wrong picture gives one failure and not one for each of its
    // 228096 pixels.
    for (int x = 0; x < big.Width(); ++x) wrong += !(big.Pixel(x, y) == one.Pixel(x / 3, y / 3));
  }
  EXPECT_EQ(wrong, 0);
}

// The checks of the description are said after the picture, each naming its line.
TEST_F(CommandLine, PreviewSaysWhatTheDescriptionGetsWrong) {
  // The stock skin with two things spoilt, the place of the Stop button and the colour of the
  // track name, so exactly two remarks are expected.
  SkinValue v = DefaultSkin();
  v.state.ObjectLeft[StopButton] = 1;
  v.state.ObjectTop[StopButton] = 25;
  v.state.SkinStyle[6] = v.state.SkinStyle[8] = v.state.SkinStyle[10] = 250;  // white on the white photo
  const testing::Pair pair = testing::MakePair(v);
  fs::CreateDir(dir.path() + "skin");
  // The two files lie side by side under the names that export gives them, so that naming the
  // description leads to the sheet.
  WriteSheetPng(dir.path() + "skin/siemens_iw.png", pair.sheet);
  std::string text;
  for (const std::string& l : pair.lines) text += l + "\r\n";
  fs::WriteFileReplacing(dir.path() + "skin/siemens_iw.txt", text);
  // Remarks on a description do not make the command fail: the picture is written and the status
  // is 0.
  ASSERT_EQ(Call({"preview", "skin/siemens_iw.txt", "-o", "view.png"}).exitCode, 0) << err.str();
  const std::string said = out.str();
  // The line end at the start of the searched text asks that the remark begins a line and is not
  // the first thing said.
  EXPECT_NE(said.find("\nЗамечание: Строка «buttonleft: -4 13 35 91»: подсветка Stop"), std::string::npos) << said;
  EXPECT_NE(said.find("\nЗамечание: Строка «tracknamecolour: 250 250 250»: контраст"), std::string::npos) << said;
  // Three lines: one for the picture and two for the remarks. A further remark about the stock
  // values would fail here.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
}

// The manual page lists exactly the options and commands that --help lists.
TEST_F(CommandLine, TheManualPageListsWhatHelpLists) {
  const char* source = std::getenv("TALIWEN_SOURCE_DIR");
  // Fatal, because making a string from a null pointer is undefined.
  ASSERT_TRUE(source) << "ctest sets TALIWEN_SOURCE_DIR";
  const auto page = fs::ReadFile(std::string(source) + "/docs/man/taliwen.1.in");
  std::string man(page.begin(), page.end());
  // Roff's minus signs and font changes out of the way.
  for (std::size_t at; (at = man.find("\\-")) != std::string::npos;) man.replace(at, 2, "-");
  for (const char* font : {"\\fI", "\\fR", "\\fB"}) {
    // A space and not nothing, so that an option right after a font change still has a separator
    // before it: `\fB--lang` becomes " --lang", which the search below recognises.
    for (std::size_t at; (at = man.find(font)) != std::string::npos;) man.replace(at, 3, " ");
  }
  ASSERT_EQ(Call({"--help"}).exitCode, 0);
  // Collects the options named in a text as a set, so their order and repetitions do not count.
  auto options = [](const std::string& text) {
    std::set<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // A minus begins an option only at the start of the text or after one of these separators.
      // The one inside player-files does not, nor does the second minus of --lang, which follows
      // another minus.
      const bool starts = text[i] == '-' && (i == 0 || std::string(" [(\n\"").find(text[i - 1]) != std::string::npos);
      if (!starts) continue;
      std::size_t end = i + 1;
      while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
      // After one or two minus signs a letter has to follow, so a bare "--" and a negative number
      // are left out. The word ends at the first character that is neither a letter, a digit nor a
      // minus: "--lang=en" gives --lang and "-o," gives -o. With "--" at the very end the index
      // equals the size, where a string gives a zero character.
      if (end > i + 1 && std::isalpha(static_cast<unsigned char>(text[i + (text[i + 1] == '-' ? 2 : 1)]))) {
        found.insert(text.substr(i, end - i));
      }
    }
    return found;
  };
  // Equal sets work both ways: an option added to the help but not to the page fails, and so does
  // one that only the page still has.
  EXPECT_EQ(options(man), options(out.str()));
  // Two empty sets would be equal too; this makes sure that the search found options at all.
  EXPECT_GE(options(out.str()).size(), 7u);
  for (const char* command : {"export", "package", "new", "preview", "player-files", "help"}) {
    EXPECT_NE(man.find(std::string(".B taliwen ") + command), std::string::npos) << command;
    // Described, not only in the synopsis.
    EXPECT_NE(man.find(std::string(".BR ") + command + " "), std::string::npos) << command;
    EXPECT_NE(out.str().find(std::string("taliwen ") + command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace tw::cli
