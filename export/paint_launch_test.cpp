#include "export/paint_launch.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const int before = fx.document.compositionCount;
  for (const Asset file : MarkFiles) {
    EditInPaint(fx.document, shell, panel, file);
    const auto b = fs::ReadFile(fx.document.folders.PlayerDir + "StartPicture.bat");
    EXPECT_EQ(std::string(b.begin(), b.end()),
              program + " " + fx.document.folders.ButtonsDir + std::string(FileName(file)) + "\r\n");
  }
  ASSERT_EQ(shell.runs.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shell.runs[i].argv, (std::vector<std::string>{bin.path() + "pinta", fx.AssetFile(MarkFiles[i])}));
    EXPECT_EQ(shell.runs[i].workDir, fx.document.folders.PlayerDir);
  }
  EXPECT_TRUE(panel.lines.empty());
  EXPECT_EQ(fx.document.compositionCount, before);

  shell.startable = false;
  EditInPaint(fx.document, shell, panel, Asset::Shuffle);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Не удалось запустить графический редактор"});
}

// Every character a shell or a batch interpreter would read as syntax, in a name without a newline.
constexpr char kHostile[] = "it's \"my\" skins & 100% $(touch pwned) `touch pwned2` ;|<>*?\\ %PATH% end";

// A stand-in paint program that records what it was started as: its path, its folder and each
// argument, NUL-separated, into `record` (written under another name and renamed, so whole). It
// runs with PATH as the test set it, so mv is named by its path.
void RecordingStandIn(const std::string& path, const std::string& record) {
  fs::WriteFileReplacing(path, "#!/bin/sh\n{ printf '%s\\0' \"$0\" \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" +
                                   record + ".tmp'\n'" + process::FindProgram("mv") + "' '" + record + ".tmp' '" +
                                   record + "'\n");
  ::chmod(path.c_str(), 0755);
}

std::vector<std::string> Recorded(const std::string& record) {
  for (int i = 0; i < 500 && !fs::IsFile(record); ++i) ::usleep(10000);
  if (!fs::IsFile(record)) return {};
  const auto b = fs::ReadFile(record);
  std::vector<std::string> fields;
  std::string field;
  for (const std::uint8_t c : b) {
    if (c == 0) {
      fields.push_back(field);
      field.clear();
    } else {
      field += char(c);
    }
  }
  return fields;
}

TEST(PaintLaunch, AHostilePathReachesThePaintProgramAsOneArgument) {
  testing::DocumentFixture fx;
  testing::TempDir bin;
  const std::string record = bin.path() + "argv";
  // The folders themselves carry the name: the picture's path and the working folder.
  WorkFolders& f = fx.document.folders;
  f.ButtonsDir = f.TempRoot + kHostile + " buttons/";
  f.PlayerDir = f.TempRoot + kHostile + " player/";
  fs::CreateDir(f.ButtonsDir);
  fs::CreateDir(f.PlayerDir);
  fx.WriteAssets();
  RecordingStandIn(bin.path() + "mtpaint", record);
  const ScopedPath path(bin.path());
  testing::RecordingPanel panel;
  testing::SpawningShell shell;
  EditInPaint(fx.document, shell, panel, Asset::Repeat);
  const std::string asset = f.ButtonsDir + "Repeat.bmp";
  EXPECT_EQ(Recorded(record),
            (std::vector<std::string>{bin.path() + "mtpaint", f.PlayerDir.substr(0, f.PlayerDir.size() - 1), asset}));
  EXPECT_TRUE(panel.lines.empty()) << panel.lines.front();
  for (const char* planted : {"pwned", "pwned2"}) {
    EXPECT_FALSE(fs::IsFile(f.PlayerDir + planted));
    EXPECT_FALSE(fs::IsFile(bin.path() + planted));
  }
  // The launcher file is the one line it always was: quoted for the space, nothing escaped.
  const auto b = fs::ReadFile(f.PlayerDir + "StartPicture.bat");
  EXPECT_EQ(std::string(b.begin(), b.end()), "mtpaint \"" + asset + "\"\r\n");
}

// With no paint program and no xdg-open anywhere on PATH, the panel says what was looked for and
// what to install; the launcher file is still written.
TEST(PaintLaunch, NoPaintProgramAtAllSaysWhatToInstall) {
  testing::DocumentFixture fx;
  testing::RecordingPanel panel;
  testing::SpawningShell shell;
  const ScopedPath path("");
  EditInPaint(fx.document, shell, panel, Asset::Shuffle);
  EXPECT_EQ(panel.lines, std::vector<std::string>{
                             "Не удалось запустить графический редактор: не найден ни kolourpaint, ни mtpaint, ни "
                             "pinta, ни gimp, ни xdg-open. Установите один из них: sudo apt install kolourpaint"});
  EXPECT_TRUE(shell.runs.empty());
  const auto b = fs::ReadFile(fx.document.folders.PlayerDir + "StartPicture.bat");
  EXPECT_EQ(std::string(b.begin(), b.end()), "xdg-open " + fx.AssetFile(Asset::Shuffle) + "\r\n");
}

TEST(PaintLaunch, QuotesPathsWithSpaces) {
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/a/Shuffle.bmp"), "mtpaint /tmp/a/Shuffle.bmp");
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/my skins/Shuffle.bmp"), "mtpaint \"/tmp/my skins/Shuffle.bmp\"");
}

}  // namespace
}  // namespace tw
