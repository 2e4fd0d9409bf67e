#include "skin/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "assets/builtin.h"
#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_colors.h"
#include "skin/cmd_import_picture.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/nudge.h"
#include "platform/test_child.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

struct HistoryTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::RecordingLabel label;
  testing::CountingOverlay overlay;
  ObjectDrag drag{document, overlay, label, panel};
  History history;

  HistoryTest() {
    Recompose(document);
  }
  void Step(std::string_view name, const std::function<void()>& command, std::string_view run = {}) {
    RunAsStep(document, history, name, command, run);
  }
  void Drop(int object, int dx, int dy) {
    Step(step::Move, [&] {
      drag.MouseDown(object, MouseButton::Left, 5, 5);
      drag.MouseMove(object, 5 + dx, 5 + dy);
      drag.MouseUp(object, MouseButton::Left, 5 + dx, 5 + dy);
    });
  }
  // What the window shows of the skin, besides the files and the state.
  struct Shown {
    Bitmap sheet, top, column;
    std::array<Bitmap, kObjectCount> previews;
    std::array<std::optional<SheetPoint>, kObjectCount> places;
    bool operator==(const Shown&) const = default;
  };
  Shown Screen() const {
    Shown s{document.sheet.Picture(), document.pictureTop.Picture(), document.column.Picture(), {}, {}};
    for (int i = 0; i < kObjectCount; ++i) {
      s.previews[i] = document.previews[i].picture.Picture();
      s.places[i] = document.previews[i].place;
    }
    return s;
  }
};

// Each command as a step: undo brings back the skin and the screen exactly, redo the result.
TEST_F(HistoryTest, UndoAndRedoOfEachKindOfStep) {
  testing::TempDir inputs;
  Bitmap picture(60, 40, Rgb{10, 120, 30});
  picture.SetPixel(3, 3, Rgb{200, 0, 0});
  SaveBmpFile(inputs.path() + "in.bmp", picture);
  testing::ScriptedOpen open;
  testing::ScriptedColor colour;
  struct Case {
    std::string_view name;
    std::function<void()> command;
  } cases[] = {
      {step::Picture, [&] { open.answers = {inputs.path() + "in.bmp"}, ImportBackground(document, open, panel); }},
      {step::Button, [&] { open.answers = {inputs.path() + "in.bmp"}, ImportButton(document, open, panel); }},
      {step::ButtonChoice, [&] { ChooseButton(document, 3); }},
      {step::ButtonLook, [&] { SetSameButtonLook(document, true); }},
      {step::Lighten, [&] { LightenIcons(document, panel); }},
      {step::TextColour, [&] { colour.answers = {MakeColor(1, 2, 3)}, ChooseTextColour(document, colour, panel); }},
      {step::TimerColour, [&] { colour.answers = {MakeColor(200, 100, 50)}, ChooseTimerColour(document, colour, panel); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const SkinValue before = TakeSkin(document);
    const Shown shownBefore = Screen();
    Step(c.name, c.command);
    const SkinValue after = TakeSkin(document);
    const Shown shownAfter = Screen();
    ASSERT_FALSE(after == before);
    ASSERT_EQ(history.UndoName(), c.name);
    const std::size_t lines = panel.lines.size();

    history.Undo(document);
    EXPECT_TRUE(TakeSkin(document) == before);
    EXPECT_TRUE(Screen() == shownBefore);
    EXPECT_EQ(history.RedoName(), c.name);
    history.Redo(document);
    EXPECT_TRUE(TakeSkin(document) == after);
    EXPECT_TRUE(Screen() == shownAfter);
    EXPECT_EQ(panel.lines.size(), lines);  // the panel is a log: undo neither adds nor removes
  }
  // All of them, back to the start and forward again, one at a time.
  EXPECT_EQ(history.UndoCount(), std::size(cases));
  while (history.CanUndo()) history.Undo(document);
  testing::DocumentFixture fresh;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    EXPECT_EQ(TakeSkin(document).files[i], TakeSkin(fresh.document).files[i]) << AssetFileNames[i];
  }
  while (history.CanRedo()) history.Redo(document);
  EXPECT_EQ(document.state.DistinctButtons, 0);
  EXPECT_EQ(document.state.DialogColour, MakeColor(200, 100, 50));
}

TEST_F(HistoryTest, WhatMakesNoStep) {
  Drop(TrackName, 0, 0);  // a click without moving stores the same place
  Drop(StopButton, 0, 28);  // onto BackButton: refused
  ASSERT_EQ(panel.lines, std::vector<std::string>{"Нельзя так близко друг к другу!"});
  testing::ScriptedOpen cancel;
  Step(step::Picture, [&] { ImportBackground(document, cancel, panel); });
  testing::ScriptedColor cancelColour;
  Step(step::TextColour, [&] { ChooseTextColour(document, cancelColour, panel); });
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Revision(), 0u);
}

TEST_F(HistoryTest, ANewStepAfterAnUndoDropsTheRedoSteps) {
  Drop(TrackName, 5, 0);
  Drop(TrackName, 5, 0);
  const auto revision = history.Revision();
  history.Undo(document);
  EXPECT_NE(history.Revision(), revision);
  history.Redo(document);
  EXPECT_EQ(history.Revision(), revision);  // the same skin: a saved mark would hold again
  history.Undo(document);
  ASSERT_TRUE(history.CanRedo());
  Step(step::Lighten, [&] { LightenIcons(document, panel); });
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.UndoName(), step::Lighten);
  history.Undo(document);
  history.Undo(document);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], kDefaultLeft[TrackName]);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(HistoryTest, KeepsTheLastStepsAndOnlyWhatEachChanged) {
  // Right and back in turn: after an odd number of drops the track name stands one pixel right.
  for (int i = 0; i < 251; ++i) Drop(TrackName, i % 2 ? -1 : 1, 0);
  ASSERT_EQ(history.UndoCount(), History::kDefaultLimit);
  ASSERT_GE(History::kDefaultLimit, 100u);
  // No asset file changed: the steps hold two small states each, not the pictures.
  EXPECT_LT(history.HeldBytes(), history.UndoCount() * 1024);
  for (std::size_t i = 0; i < History::kDefaultLimit - 1; ++i) history.Undo(document);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], kDefaultLeft[TrackName]);  // after 52 drops
  history.Undo(document);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], kDefaultLeft[TrackName] + 1);  // after 51
  EXPECT_FALSE(history.CanUndo());  // the oldest steps were let go
  EXPECT_EQ(history.RedoCount(), History::kDefaultLimit);

  // A picture step holds the one file it changed, before and after.
  History pictures;
  RunAsStep(document, pictures, step::Lighten, [&] { LightenIcons(document, panel); });
  std::size_t icons = 0;
  for (const Asset n : ActionIconFiles) icons += 2 * fs::ReadFile(AssetFile(n)).size();
  EXPECT_LT(pictures.HeldBytes(), icons + 1024);
}

TEST_F(HistoryTest, ARunOfNudgesOfOneObjectIsOneStep) {
  const int x = document.state.ObjectLeft[TrackName], y = document.state.ObjectTop[TrackName];
  auto nudge = [&](int object, int dx, int dy) {
    Step(step::Move, [&] { NudgeObject(document, label, panel, object, dx, dy); }, "nudge " + std::to_string(object));
  };
  for (int i = 0; i < 3; ++i) nudge(TrackName, 1, 0);
  for (int i = 0; i < 2; ++i) nudge(TrackName, 0, 1);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], x + 3);
  EXPECT_EQ(document.state.ObjectTop[TrackName], y + 2);
  EXPECT_EQ(history.UndoCount(), 1u);
  nudge(TrackBar, 0, -1);  // another object: a new run
  EXPECT_EQ(history.UndoCount(), 2u);
  history.EndRun();  // the selection changed
  nudge(TrackBar, 0, -1);
  EXPECT_EQ(history.UndoCount(), 3u);
  history.Undo(document);
  history.Undo(document);
  history.Undo(document);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], x);
  EXPECT_EQ(document.state.ObjectTop[TrackName], y);
  EXPECT_EQ(document.previews[TrackName].place, (SheetPoint{x, y}));
  // Redone, the merged step ends where the last nudge of its run left the object.
  history.Redo(document);
  EXPECT_EQ(document.state.ObjectLeft[TrackName], x + 3);
  EXPECT_EQ(document.state.ObjectTop[TrackName], y + 2);
  EXPECT_EQ(document.previews[TrackName].place, (SheetPoint{x + 3, y + 2}));
}

TEST_F(HistoryTest, AFailedUndoKeepsTheStep) {
  const SkinValue before = TakeSkin(document);
  Step(step::Lighten, [&] { LightenIcons(document, panel); });
  const SkinValue lightened = TakeSkin(document);
  // A folder where an icon goes: it cannot be written back.
  fs::RemoveFile(AssetFile("StopRed.bmp"));
  fs::CreateDir(AssetFile("StopRed.bmp"));
  EXPECT_THROW(history.Undo(document), Error);
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  fs::RemoveEmptyDir(AssetFile("StopRed.bmp"));
  PutSkinFile(document, 16, lightened.files[16]);
  EXPECT_TRUE(TakeSkin(document) == lightened);  // the icons written before the failure went back
  history.Undo(document);
  EXPECT_TRUE(TakeSkin(document) == before);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(HistoryTest, PuttingASkinThatFailsPartWayPutsBackTheFilesWritten) {
  const SkinValue before = TakeSkin(document);
  LightenIcons(document, panel);
  const SkinValue lightened = TakeSkin(document);
  PutSkin(document, before);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (before.files[i] != lightened.files[i]) changed.push_back(i);
  }
  ASSERT_GE(changed.size(), 2u);
  // A folder where the last changed file goes: the ones before it are written first.
  const std::string last = AssetFile(std::string(AssetFileNames[changed.back()]));
  fs::RemoveFile(last);
  fs::CreateDir(last);
  EXPECT_THROW(PutSkin(document, lightened), Error);
  fs::RemoveEmptyDir(last);
  PutSkinFile(document, changed.back(), before.files[changed.back()]);
  EXPECT_TRUE(TakeSkin(document) == before);
}

TEST_F(HistoryTest, ACommandThatFailsPartWayChangesNothing) {
  // Lightening stops at the broken icon, after the icons before it were written.
  fs::WriteFileReplacing(AssetFile("PauseBlue.bmp"), std::string("not a picture"));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::PauseBlue));  // as after an edit in a paint program
  const SkinValue broken = TakeSkin(document);
  EXPECT_THROW(Step(step::Lighten, [&] { LightenIcons(document, panel); }), Error);
  EXPECT_TRUE(TakeSkin(document) == broken);
  EXPECT_FALSE(history.CanUndo());

  // The same for a state change whose composition fails.
  fs::WriteFileReplacing(AssetFile("PauseBlue.bmp"), EncodeBmp(LoadBuiltinBitmap("PauseBlue")));
  fs::WriteFileReplacing(AssetFile("Button1.bmp"), std::string("not a picture"));  // copied over Buttonall.bmp
  ASSERT_TRUE(ReadPictureAgain(document, Asset::PauseBlue));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Button1));
  const SkinValue before = TakeSkin(document);
  EXPECT_THROW(Step(step::ButtonLook, [&] { SetSameButtonLook(document, true); }), Error);
  EXPECT_EQ(document.state.DistinctButtons, 1);
  EXPECT_TRUE(TakeSkin(document) == before);
  EXPECT_FALSE(history.CanUndo());
}

// A picture the user made unreadable is no missing picture: reading it back after an edit must
// not take it for one, or the undo of that step would delete the file.
TEST_F(HistoryTest, AnUnreadableFileIsNotTakenForAMissingOne) {
  HandOutPicture(document, Asset::Shuffle);
  testing::AsUnprivilegedUser({dir.path()}, [&] {
    ASSERT_EQ(::chmod(AssetFile("Shuffle.bmp").c_str(), 0), 0);
    ASSERT_THROW(fs::ReadFile(AssetFile("Shuffle.bmp")), Error);  // the case is real
    const SkinValue before = TakeSkin(document);
    EXPECT_THROW(Step(step::EditedPicture, [&] { TakeBackEditedPictures(document); }), Error);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(TakeSkin(document) == before);
    EXPECT_EQ(fs::KindOf(AssetFile("Shuffle.bmp")), fs::Kind::File);
  });
}

// One step's after is the next one's before: the steps and the document share those pictures,
// so three lightenings hold four versions of each icon, not six.
TEST_F(HistoryTest, StepsShareThePicturesTheyHaveInCommon) {
  std::size_t icons = 0;
  for (const Asset n : ActionIconFiles) icons += fs::ReadFile(AssetFile(n)).size();
  History steps;
  for (int i = 0; i < 3; ++i) RunAsStep(document, steps, step::Lighten, [&] { LightenIcons(document, panel); });
  ASSERT_EQ(steps.UndoCount(), 3u);
  EXPECT_LT(steps.HeldBytes(), 4 * icons + 3 * 1024);
}

// The document holds its pictures: a nudge and its undo and redo open no file. The working folder
// is taken away after start-up, so any read or write of it would fail the step.
TEST_F(HistoryTest, ANudgeAndItsUndoTouchNoFile) {
  const Shown start = Screen();
  testing::RemoveTreeForTests(document.folders.ButtonsDir);
  Step(step::Move, [&] { ASSERT_EQ(NudgeObject(document, label, panel, StopButton, 1, 0), NudgeResult::Moved); }, "nudge 0");
  ASSERT_EQ(history.UndoCount(), 1u);
  EXPECT_EQ(document.state.ObjectLeft[StopButton], kDefaultLeft[StopButton] + 1);
  const Shown moved = Screen();
  EXPECT_FALSE(moved.sheet == start.sheet);
  history.Undo(document);
  EXPECT_EQ(document.state.ObjectLeft[StopButton], kDefaultLeft[StopButton]);
  EXPECT_TRUE(Screen() == start);
  history.Redo(document);
  EXPECT_TRUE(Screen() == moved);
  EXPECT_EQ(fs::KindOf(document.folders.ButtonsDir), fs::Kind::Missing);  // nothing wrote there either
}

// A picture changed by a command is written through to its file, where the paint program and the
// package build find it; an undo writes back the file it changed, and only that one.
TEST_F(HistoryTest, AChangedPictureIsWrittenThroughAndReadBackOnlyWhenHandedOut) {
  const Bytes shuffle = fs::ReadFile(AssetFile("Shuffle.bmp"));
  Step(step::Lighten, [&] { LightenIcons(document, panel); });
  for (const Asset n : ActionIconFiles) {
    EXPECT_EQ(fs::ReadFile(AssetFile(n)), *TakeSkin(document).files[IndexOf(n)]) << FileName(n);
  }
  // Files the document did not hand out are never read back; the one it did is.
  SaveBmpFile(AssetFile("Repeat.bmp"), Bitmap(30, 11, Rgb{1, 2, 3}));
  Bitmap edited(30, 11, Rgb{250, 0, 0});
  SaveBmpFile(AssetFile("Shuffle.bmp"), edited);
  EXPECT_FALSE(TakeBackEditedPictures(document));
  HandOutPicture(document, Asset::Shuffle);
  const Bitmap sheet = document.sheet.Picture();
  Step(step::EditedPicture, [&] { EXPECT_TRUE(TakeBackEditedPictures(document)); });
  EXPECT_EQ(history.UndoName(), step::EditedPicture);
  EXPECT_EQ(document.LoadAsset(Asset::Shuffle, false), edited);
  EXPECT_EQ(TakeSkin(document).files[IndexOf(Asset::Repeat)], EncodeBmp(assets.at("Repeat.bmp")));
  EXPECT_NE(document.sheet.Picture(), sheet);
  history.Undo(document);
  EXPECT_EQ(fs::ReadFile(AssetFile("Shuffle.bmp")), shuffle);
  EXPECT_EQ(document.sheet.Picture(), sheet);
  EXPECT_EQ(LoadBmpFile(AssetFile("Repeat.bmp")), Bitmap(30, 11, Rgb{1, 2, 3}));  // not the undo's file
}

}  // namespace
}  // namespace tw
