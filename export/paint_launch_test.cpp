#include "export/paint_launch.h"

#include <gtest/gtest.h>

#include "export/test_ports.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

TEST(PaintLaunch, WritesTheLauncherAndStartsItWithoutWaiting) {
  testing::EditorFixture fx;
  testing::RecordingPanel panel;
  fx.editor.panel = &panel;
  testing::RecordingShell shell;
  const std::string program = PaintProgram();
  const int before = fx.editor.compositionCount;
  for (const char* file : {"Shuffle.bmp", "Repeat.bmp", "PreviousSong.bmp", "NextSong.bmp"}) {
    OpenInPaint(fx.editor, shell, file);
    const auto b = fs::ReadFile(fx.editor.folders.PlayerDir + "StartPicture.bat");
    EXPECT_EQ(std::string(b.begin(), b.end()), program + " " + fx.editor.folders.ButtonsDir + file + "\r\n");
  }
  ASSERT_EQ(shell.batches.size(), 4u);
  EXPECT_EQ(shell.batches[3], (std::pair<std::string, std::string>{"StartPicture.bat", fx.editor.folders.PlayerDir}));
  EXPECT_TRUE(panel.lines.empty());
  EXPECT_EQ(fx.editor.compositionCount, before);

  shell.startable = false;
  OpenInPaint(fx.editor, shell, "Shuffle.bmp");
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Не удалось запустить графический редактор"});
}

TEST(PaintLaunch, QuotesPathsWithSpaces) {
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/a/Shuffle.bmp"), "mtpaint /tmp/a/Shuffle.bmp");
  EXPECT_EQ(PaintLauncherLine("mtpaint", "/tmp/my skins/Shuffle.bmp"), "mtpaint \"/tmp/my skins/Shuffle.bmp\"");
}

}  // namespace
}  // namespace tw
