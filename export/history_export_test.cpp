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

struct HistoryExport : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::RecordingLabel label;
  testing::CountingOverlay overlay;
  // Declared after overlay, label and panel because members are initialised in declaration order
  // and this one is built from them.
  ObjectDrag drag{document, overlay, label, panel};
  History history;
  testing::TempDir inputs;

  HistoryExport() {
    Recompose(document);
    Bitmap photo(90, 70);
    for (int y = 0; y < 70; ++y) {
      // A gradient that does not wrap in 8 bits: the largest values are 89 * 2 = 178 and 69 * 3 =
      // 207.
      for (int x = 0; x < 90; ++x) photo.SetPixel(x, y, Rgb{std::uint8_t(x * 2), std::uint8_t(y * 3), 40});
    }
    SaveBmpFile(inputs.path() + "photo.bmp", photo);
  }
  // Both files of "Сохранить", one after the other.
  Bytes Export() {
    // The bytes are read back at once, since the next export writes to the same two paths.
    ExportSkin(document);
    Bytes out = fs::ReadFile(document.folders.ExeDir + "Files/siemens_iw.png");
    const Bytes txt = fs::ReadFile(document.folders.ExeDir + "Files/siemens_iw.txt");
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
         // The pointer goes up 25 pixels, from y = 5 to y = -20, and is released there.
         drag.MouseMove(TrackBar, 5, 5 - 25);
         drag.MouseUp(TrackBar, MouseButton::Left, 5, 5 - 25);
       }},
      {step::Picture, [&] { open.answers = {inputs.path() + "photo.bmp"}, ImportBackground(document, open, panel); }},
      {step::Button, [&] { open.answers = {inputs.path() + "photo.bmp"}, ImportButton(document, open, panel); }},
      {step::ButtonLook, [&] { SetSameButtonLook(document, true); }},
      {step::Lighten, [&] { LightenIcons(document, panel); }},
  };
  // The cases share one document and one history, so each starts from the skin the previous one
  // left after its redo.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const Bytes before = Export();
    RunAsStep(document, history, c.name, c.command);
    const Bytes after = Export();
    // Without a visible change, the undo and redo comparisons below would pass even if both did
    // nothing.
    ASSERT_NE(after, before);
    history.Undo(document);
    EXPECT_EQ(Export(), before);
    history.Redo(document);
    EXPECT_EQ(Export(), after);
  }
}

TEST_F(HistoryExport, AnOpenedProjectExportsWhatTheSavedOneDid) {
  testing::ScriptedOpen open({inputs.path() + "photo.bmp"});
  ImportBackground(document, open, panel);
  SetSameButtonLook(document, true);
  LightenIcons(document, panel);
  const Bytes exported = Export();
  const std::string path = inputs.path() + "skin.taliwen";
  SaveProjectFile(path, TakeSkin(document));

  testing::DocumentFixture next;  // another run, from the stock pictures
  Recompose(next.document);
  // An empty history, so the single Undo below can only take back the opening.
  History h;
  RunAsStep(next.document, h, step::OpenProject, [&] { OpenProject(next.document, path); });
  // Export() works on the fixture's own document, so its steps are repeated here for the second
  // one.
  ExportSkin(next.document);
  Bytes again = fs::ReadFile(next.document.folders.ExeDir + "Files/siemens_iw.png");
  const Bytes txt = fs::ReadFile(next.document.folders.ExeDir + "Files/siemens_iw.txt");
  again.insert(again.end(), txt.begin(), txt.end());
  EXPECT_EQ(again, exported);
  // Opening is one step: undo brings back the skin of before.
  h.Undo(next.document);
  testing::DocumentFixture fresh;
  Recompose(fresh.document);
  EXPECT_TRUE(TakeSkin(next.document) == TakeSkin(fresh.document));
}

}  // namespace
}  // namespace tw
