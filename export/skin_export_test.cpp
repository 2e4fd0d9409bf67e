#include "export/skin_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "export/description.h"
#include "export/package_build.h"
#include "export/test_ports.h"
#include "export/sheet_png_writer.h"
#include "platform/error.h"
#include "platform/test_child.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

class SaveCommand : public ::testing::Test, public testing::DocumentFixture {
 protected:
  void SetUp() override { ComposeSkin(document); }
  std::string Files() const { return document.folders.ExeDir + "Files/"; }
  std::string Read(const std::string& path) {
    const auto b = fs::ReadFile(path);
    return {b.begin(), b.end()};
  }
  std::string Description() {
    std::string text;
    for (const auto& line : SkinDescriptionLines(document.state)) text += line + "\r\n";
    return text;
  }
};

TEST_F(SaveCommand, WritesBothFilesAndChangesNothing) {
  fs::WriteFileReplacing(document.folders.PlayerDir + "MP3.SIS", std::string("old package"));
  const Bitmap sheet = document.sheet.Picture();
  const SkinState state = document.state;

  ExportSkin(document);
  ExportSkin(document);  // "Files" existing already is no error; both files are replaced

  const auto png = fs::ReadFile(Files() + "siemens_iw.png");
  EXPECT_EQ(png, EncodeSheetPng(sheet));
  EXPECT_EQ(Read(Files() + "siemens_iw.txt"), Description());
  EXPECT_FALSE(fs::IsFile(document.folders.ButtonsDir + "BMP.bmp"));
  EXPECT_FALSE(fs::IsFile(document.folders.PlayerDir + "MP3.SIS"));
  EXPECT_EQ(document.sheet.Picture(), sheet);
  EXPECT_EQ(document.state.ObjectLeft, state.ObjectLeft);
  EXPECT_EQ(document.state.SkinStyle, state.SkinStyle);
  // Nothing but the two files is left beside them (no temporary files).
  EXPECT_EQ(fs::List(Files()).size(), 2u);
}

// The two files are one skin: when the description cannot take its place, the picture beside it
// stays the earlier one (or none, when there was none), and no temporary file is left.
TEST_F(SaveCommand, ThePairIsReplacedTogetherOrNotAtAll) {
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "an earlier pair" : "the first export");
    testing::RemoveTreeForTests(Files());
    std::vector<std::uint8_t> png;
    if (earlier) {
      ExportSkin(document);
      png = fs::ReadFile(Files() + "siemens_iw.png");
      fs::RemoveFile(Files() + "siemens_iw.txt");
    } else {
      fs::CreateDir(Files());
    }
    document.state.ObjectLeft[TrackBar] += 1;
    ComposeSkin(document);
    // A folder of the description's name: the description's rename is what fails.
    fs::CreateDir(Files() + "siemens_iw.txt");
    fs::WriteFileReplacing(Files() + "siemens_iw.txt/keep", std::string("x"));
    try {
      ExportSkin(document);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("siemens_iw.txt\": это папка, а не файл"), std::string::npos) << e.what();
    }
    if (earlier) {
      EXPECT_EQ(fs::ReadFile(Files() + "siemens_iw.png"), png);
    } else {
      EXPECT_EQ(fs::KindOf(Files() + "siemens_iw.png"), fs::Kind::Missing);
    }
    EXPECT_EQ(fs::List(Files()).size(), earlier ? 2u : 1u);  // the picture, if any, and the folder
    EXPECT_FALSE(fs::IsFile(document.folders.ButtonsDir + "BMP.bmp"));
  }
}

TEST_F(SaveCommand, UnwritableTargetGivesTheCreateError) {
  // "Files" cannot be made because a file stands in its place (works for root too).
  fs::WriteFileReplacing(document.folders.ExeDir + "Files", std::string("not a folder"));
  try {
    ExportSkin(document);
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("siemens_iw.png"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::IsFile(document.folders.ButtonsDir + "BMP.bmp"));
}

TEST_F(SaveCommand, ReadOnlyFolderKeepsTheEarlierFiles) {
  ExportSkin(document);
  const auto png = fs::ReadFile(Files() + "siemens_iw.png");
  const std::string txt = Read(Files() + "siemens_iw.txt");
  document.state.ObjectLeft[TrackBar] = 60;
  ::chmod(Files().c_str(), 0555);
  testing::AsUnprivilegedUser({dir.path()}, [&] {
    try {
      ExportSkin(document);
      ADD_FAILURE() << "exported into a read-only folder";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("нет доступа"), std::string::npos) << e.what();
    }
  });
  ::chmod(Files().c_str(), 0755);
  EXPECT_EQ(fs::ReadFile(Files() + "siemens_iw.png"), png);
  EXPECT_EQ(Read(Files() + "siemens_iw.txt"), txt);
}

TEST_F(SaveCommand, MissingButtonsDirExportsNothing) {
  testing::RemoveTreeForTests(document.folders.ButtonsDir);
  EXPECT_THROW(ExportSkin(document), Error);
  EXPECT_FALSE(fs::IsFile(Files() + "siemens_iw.png"));
}

// Export reads the sheet and the state; with nothing composed, or folders that start-up did not
// prepare, both export commands refuse before they touch anything; so they do after a start-up
// composition that failed, which shows no sheet.
TEST(ExportWithoutASheet, BothCommandsRefuseAndChangeNothing) {
  const struct {
    const char* what;
    bool ready, composeFails;
  } cases[] = {
      {"no composition yet", true, false},
      {"start-up failed", false, false},
      {"the start-up composition failed", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::DocumentFixture fx;
    Document& document = fx.document;
    document.folders.ready = c.ready;
    if (!c.ready) document.folders.failure = "Рабочая папка X является символической ссылкой";
    if (c.composeFails) {
      // The first button's icon is no picture: nothing of the sheet is shown.
      fs::WriteFileReplacing(document.folders.ButtonsDir + "StopBlue.bmp", std::string("not a picture"));
      ASSERT_TRUE(ReadPictureAgain(document, Asset::StopBlue));
      EXPECT_THROW(ComposeSkin(document), Error);
      ASSERT_EQ(document.compositionCount, 1);
    }
    fs::WriteFileReplacing(document.folders.PlayerDir + "MP3.SIS", std::string("old package"));
    testing::ScriptedSave save;
    testing::RecordingShell shell;
    testing::PollingWaiter waiter;
    testing::RecordingPanel panel;
    EXPECT_THROW(ExportSkin(document), Error);
    EXPECT_THROW(BuildSkinPackage(document, save, shell, waiter, panel), Error);
    EXPECT_FALSE(document.sheet.HasPicture());
    EXPECT_EQ(document.compositionCount, c.composeFails ? 1 : 0);
    EXPECT_EQ(fs::KindOf(document.folders.ExeDir + "Files"), fs::Kind::Missing);
    EXPECT_EQ(fs::ReadFile(document.folders.PlayerDir + "MP3.SIS"), std::vector<std::uint8_t>({'o', 'l', 'd', ' ', 'p', 'a', 'c', 'k', 'a', 'g', 'e'}));
    EXPECT_EQ(fs::List(document.folders.PlayerDir).size(), 1u);
    EXPECT_TRUE(shell.runs.empty());
  }
}

}  // namespace
}  // namespace tw
