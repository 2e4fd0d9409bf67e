// Undo and redo, and a project saved and opened again, judged by what the user keeps: the
// "Сохранить" export, byte for byte.
#include <gtest/gtest.h>

#include "export/skin_export.h"
#include "skin/cmd_button_set.h"
#include "skin/cmd_import_picture.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/history.h"
#include "skin/project_file.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

struct HistoryExport : ::testing::Test, testing::EditorFixture {
  testing::RecordingPanel panel;
  testing::RecordingLabel label;
  testing::CountingOverlay overlay;
  ObjectDrag drag{editor, overlay, label};
  History history;
  testing::TempDir inputs;

  HistoryExport() {
    editor.panel = &panel;
    Recompose(editor);
    Bitmap photo(90, 70);
    for (int y = 0; y < 70; ++y) {
      for (int x = 0; x < 90; ++x) photo.SetPixel(x, y, Rgb{std::uint8_t(x * 2), std::uint8_t(y * 3), 40});
    }
    SaveBmpFile(inputs.path() + "photo.bmp", photo);
  }
  // Both files of "Сохранить", one after the other.
  Bytes Export() {
    ExportSkin(editor);
    Bytes out = fs::ReadFile(editor.folders.ExeDir + "Files/siemens_iw.png");
    const Bytes txt = fs::ReadFile(editor.folders.ExeDir + "Files/siemens_iw.txt");
    out.insert(out.end(), txt.begin(), txt.end());
    return out;
  }
};

TEST_F(HistoryExport, UndoAndRedoGiveByteIdenticalExports) {
  testing::ScriptedOpen open;
  struct Case {
    std::string_view name;
    std::function<void()> command;
  } cases[] = {
      {step::Move, [&] {
         drag.MouseDown(TrackBar, MouseButton::Left, 5, 5);
         drag.MouseMove(TrackBar, 5, 5 - 25);
         drag.MouseUp(TrackBar, MouseButton::Left, 5, 5 - 25);
       }},
      {step::Picture, [&] { open.answers = {inputs.path() + "photo.bmp"}, ImportBackground(editor, open); }},
      {step::Button, [&] { open.answers = {inputs.path() + "photo.bmp"}, ImportButton(editor, open); }},
      {step::ButtonLook, [&] { SetSameButtonLook(editor, true); }},
      {step::Lighten, [&] { LightenIcons(editor); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const Bytes before = Export();
    RunAsStep(editor, history, c.name, c.command);
    const Bytes after = Export();
    ASSERT_NE(after, before);
    history.Undo(editor);
    EXPECT_EQ(Export(), before);
    history.Redo(editor);
    EXPECT_EQ(Export(), after);
  }
}

TEST_F(HistoryExport, AnOpenedProjectExportsWhatTheSavedOneDid) {
  testing::ScriptedOpen open({inputs.path() + "photo.bmp"});
  ImportBackground(editor, open);
  SetSameButtonLook(editor, true);
  LightenIcons(editor);
  const Bytes exported = Export();
  const std::string path = inputs.path() + "skin.taliwen";
  SaveProjectFile(path, TakeSkin(editor));

  testing::EditorFixture next;  // another run, from the stock pictures
  next.editor.panel = &panel;
  Recompose(next.editor);
  History h;
  RunAsStep(next.editor, h, step::OpenProject, [&] { OpenProject(next.editor, path); });
  ExportSkin(next.editor);
  Bytes again = fs::ReadFile(next.editor.folders.ExeDir + "Files/siemens_iw.png");
  const Bytes txt = fs::ReadFile(next.editor.folders.ExeDir + "Files/siemens_iw.txt");
  again.insert(again.end(), txt.begin(), txt.end());
  EXPECT_EQ(again, exported);
  // Opening is one step: undo brings back the skin of before.
  h.Undo(next.editor);
  testing::EditorFixture fresh;
  Recompose(fresh.editor);
  EXPECT_TRUE(TakeSkin(next.editor) == TakeSkin(fresh.editor));
}

}  // namespace
}  // namespace tw
