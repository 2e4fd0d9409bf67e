#include "export/paint_launch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/test_ports.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

// PATH set to the given folders for as long as it lives.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    const char* old = std::getenv("PATH");
    // An unset PATH and an empty one are different states, so this is remembered apart from the
    // text. The old value is copied before setenv, which may invalidate the pointer from getenv.
    had_ = old != nullptr;
    if (had_) saved_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() {
    if (had_) ::setenv("PATH", saved_.c_str(), 1);
    else ::unsetenv("PATH");
  }
  // A copy would put PATH back a second time, possibly over a newer value.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

// The mode is set with chmod after writing, so the process's umask has no say in it.
void StandIn(const std::string& path, mode_t mode = 0755) {
  fs::WriteFileReplacing(path, std::string("#!/bin/sh\nexit 0\n"));
  ::chmod(path.c_str(), mode);
}

TEST(PaintLaunch, TheFirstPaintProgramOnPathIsChosenInItsOwnOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> first, second;  // stand-ins in PATH's first and second folder
    std::vector<std::string> notPrograms;    // in the first folder, but not runnable
    const char* chosen;
  } cases[] = {
      {"all of them", {"xdg-open", "gimp", "pinta", "mtpaint", "kolourpaint"}, {}, {}, "kolourpaint"},
      {"no kolourpaint", {"xdg-open", "gimp", "pinta", "mtpaint"}, {}, {}, "mtpaint"},
      {"pinta and gimp", {"xdg-open", "gimp", "pinta"}, {}, {}, "pinta"},
      {"gimp alone", {"xdg-open", "gimp"}, {}, {}, "gimp"},
      {"none", {"xdg-open"}, {}, {}, "xdg-open"},
      {"not even xdg-open", {}, {}, {}, "xdg-open"},
      {"the program's rank beats the folder's", {"gimp", "pinta"}, {"mtpaint"}, {}, "mtpaint"},
      {"later folder only", {}, {"pinta"}, {}, "pinta"},
      {"unrunnable ones are passed over", {"gimp"}, {}, {"kolourpaint", "mtpaint"}, "gimp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string first = dir.path() + "first/", second = dir.path() + "second/";
    fs::CreateDir(first);
    fs::CreateDir(second);
    for (const std::string& name : c.first) StandIn(first + name);
    for (const std::string& name : c.second) StandIn(second + name);
    for (const std::string& name : c.notPrograms) {
      // Two ways of not being a program: a plain file without execute permission, and a folder,
      // which normally has execute bits and so must be turned down by its type.
      if (name == "kolourpaint") {
        StandIn(first + name, 0644);  // no execute bit, even for root
      } else {
        fs::CreateDir(first + name);  // a folder of that name
      }
    }
    // Declared after dir and therefore destroyed first: PATH is restored before the temporary
    // folders go.
    const ScopedPath path(first + ":" + second);
    // Each name is looked for along the whole PATH before the next is tried. With pinta in the
    // first folder and mtpaint in the second, mtpaint wins.
    EXPECT_EQ(PaintProgram(), c.chosen);
  }
}

TEST(PaintLaunch, WritesTheLauncherAndStartsItWithoutWaiting) {
  testing::DocumentFixture fx;
  testing::RecordingPanel panel;
  testing::RecordingShell shell;
  testing::TempDir bin;
  StandIn(bin.path() + "pinta");
  const ScopedPath path(bin.path());
  const std::string program = "pinta";
  // Compared at the end to show that editing a mark does not compose the skin again.
  const int before = fx.document.compositionCount;
  for (const Asset file : MarkFiles) {
    EditInPaint(fx.document, shell, panel, file);
    const auto b = fs::ReadFile(fx.document.folders.PlayerDir + "StartPicture.bat");
    // The whole file is compared, so each round must replace the previous line, not add to it. The
    // expected path has no quotes, which holds while the fixture's folder name has no space or
    // tab.
    EXPECT_EQ(std::string(b.begin(), b.end()),
              program + " " + fx.document.folders.ButtonsDir + std::string(FileName(file)) + "\r\n");
  }
  // One batch for each of the four marks, so index 3 is the last one started.
  ASSERT_EQ(shell.batches.size(), 4u);
  EXPECT_EQ(shell.batches[3], (std::pair<std::string, std::string>{"StartPicture.bat", fx.document.folders.PlayerDir}));
  EXPECT_TRUE(panel.lines.empty());
  EXPECT_EQ(fx.document.compositionCount, before);

  // From here the shell refuses to start, and the single panel line must come from this call, as
  // the panel was empty just before.
  shell.startable = false;
  EditInPaint(fx.document, shell, panel, Asset::Shuffle);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Не удалось запустить графический редактор"});
}

TEST(PaintLaunch, QuotesPathsWithSpaces) {
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/a/Shuffle.bmp"), "mtpaint /tmp/a/Shuffle.bmp");
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/my skins/Shuffle.bmp"), "mtpaint \"/tmp/my skins/Shuffle.bmp\"");
}

}  // namespace
}  // namespace tw
