/*
 * Checks the background import from the chosen file to the composed sheet: the scaling, the
 * watermark, the split of the picture between the top surface and the sheet, and the order of the
 * success line and an error. Most inputs are position-coded, so a pixel's colour tells which
 * source pixel it came from. The last test feeds damaged files to both the background and the
 * button import and compares a snapshot of files, surfaces, lines and composition count before and
 * after.
 */
#include "skin/cmd_import_picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <random>

#include "platform/error.h"
#include "platform/test_child.h"
#include "raster/bmp.h"
#include "raster/jpeg.h"
#include "raster/test_pictures.h"
#include "skin/cmd_button_set.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

using testing::PositionCoded;

struct ImportTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::TempDir inputs;

  ImportTest() {
    // Gives the sheet a picture to start from; the top surface stays empty until an import fills
    // it.
    ComposeSkin(document);
  }
  std::string Input(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = inputs.path() + name;
    fs::WriteFileReplacing(path, bytes);
    return path;
  }
  // The picture as the import scaled it, before its watermark.
  Bitmap Import(const std::string& path) {
    testing::ScriptedOpen dialog({path});
    std::optional<Bitmap> staged = ImportBackground(document, dialog, panel);
    // A check that only records the failure, since gtest's ASSERT macros cannot be used in a
    // function that returns a value; hence the empty bitmap as a fallback below.
    EXPECT_TRUE(staged.has_value());
    return staged.value_or(Bitmap());
  }
  Bitmap Background() const { return LoadBmpFile(AssetFile("Picture.bmp")); }
};

// The watermark is drawn from (159, 194), so it can touch only the last 17 columns and 6 rows of
// the 176 x 200 picture.
bool InWatermarkCorner(int x, int y) { return x >= 159 && y >= 194; }

TEST_F(ImportTest, ThePictureIsScaledByNearestSampling) {
  struct Case {
    int w, h;
    // Spells out the expected sampling, rounded down: at 400 columns, x = 3 reads column 3 * 400 /
    // 176 = 6.
    std::function<std::pair<int, int>(int, int)> source;  // picture pixel -> source pixel
  } cases[] = {
      {1, 1, [](int, int) { return std::pair{0, 0}; }},
      {352, 400, [](int x, int y) { return std::pair{2 * x, 2 * y}; }},  // every other one dropped
      {88, 100, [](int x, int y) { return std::pair{x / 2, y / 2}; }},   // each one repeated
      {400, 100, [](int x, int y) { return std::pair{x * 400 / 176, y / 2}; }},  // squeezed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    Bitmap source = PositionCoded(c.w, c.h);
    if (c.w == 1) source.SetPixel(0, 0, Rgb{90, 140, 190});
    const Bitmap staged = Import(Input("in.bmp", EncodeBmp(source)));
    const Bitmap background = Background();
    ASSERT_EQ(staged.Width(), 176);
    ASSERT_EQ(staged.Height(), 200);
    ASSERT_EQ(background.Width(), 176);
    ASSERT_EQ(background.Height(), 200);
    // Counting gives one failure for a bad scaling instead of up to 35,200, one for each pixel.
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 176; ++x) {
        const auto [sx, sy] = c.source(x, y);
        const Rgb want = source.Pixel(sx, sy);
        wrong += staged.Pixel(x, y) != want;
        // The staged picture must match everywhere, since it is returned without the watermark;
        // the saved one is compared only outside the corner.
        wrong += !InWatermarkCorner(x, y) && background.Pixel(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // The squeeze keeps columns 0, 2, 4, ... 397 of 400.
  const Bitmap squeezed = Import(Input("in.bmp", EncodeBmp(PositionCoded(400, 100))));
  EXPECT_EQ(squeezed.Pixel(1, 0).r, 2);
  EXPECT_EQ(squeezed.Pixel(175, 0), PositionCoded(400, 100).Pixel(397, 0));
}

TEST_F(ImportTest, ImportingTwiceLeavesOneWatermarkInTheWindowTextColour) {
  const Palette saved = SystemPalette();
  // An ink colour unlike the picture's single colour, so that each pixel below is plainly either
  // picture or ink.
  SystemPalette().windowText = Rgb{10, 20, 30};
  Bitmap one(1, 1, Rgb{90, 140, 190});
  const std::string path = Input("one.bmp", EncodeBmp(one));
  Import(path);
  const Bitmap first = Background();
  Import(path);
  const Bitmap second = Background();
  // The palette is shared beyond this test, so it is put back before the checks.
  SystemPalette() = saved;

  // The second import starts from the chosen file again and not from the marked Picture.bmp, so
  // both results must be equal.
  EXPECT_EQ(first, second);
  int ink = 0, stray = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 176; ++x) {
      const Rgb p = second.Pixel(x, y);
      if (p == Rgb{90, 140, 190}) continue;
      // Only the exact text colour counts as ink: a blended edge, a painted text background or a
      // glyph pixel outside the corner would be stray.
      if (InWatermarkCorner(x, y) && p == Rgb{10, 20, 30}) {
        ++ink;
      } else {
        ++stray;
      }
    }
  }
  // A low bound shows that text was drawn without tying the test to the shape of the glyphs.
  EXPECT_GT(ink, 10);
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(panel.lines, (std::vector<std::string>{"Картинка загружена!", "Картинка загружена!"}));
}

TEST_F(ImportTest, Image3ShowsTheTopRowsAndTheSheetTheRest) {
  const int before = document.compositionCount;
  Import(Input("exact.bmp", EncodeBmp(PositionCoded(176, 200))));
  const Bitmap background = Background();
  const Bitmap& top = document.pictureTop.Picture();
  ASSERT_EQ(top.Width(), 176);
  ASSERT_EQ(top.Height(), 56);
  for (int y = 0; y < 56; ++y) {
    for (int x = 0; x < 176; ++x) ASSERT_EQ(top.Pixel(x, y), background.Pixel(x, y)) << x << ", " << y;
  }
  // Pins a known colour as well, because the loop compares two results of the same import and
  // would pass if both were wrong alike.
  EXPECT_EQ(top.Pixel(20, 55), (Rgb{20, 55, 0}));
  // Column 0 holds no object: sheet row r is picture row r + 56.
  for (int r = 0; r < 144; ++r) ASSERT_EQ(document.sheet.Picture().Pixel(0, r), background.Pixel(0, r + 56)) << r;
  EXPECT_EQ(document.compositionCount, before + 1);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Картинка загружена!"});
}

// An import that fails at its last step, the composition, says only its error: no success line
// goes before it.
TEST_F(ImportTest, AnImportThatFailsSaysNothingOfSuccess) {
  const std::string input = Input("fine.bmp", EncodeBmp(PositionCoded(176, 200)));
  // A button picture that cannot be drawn: its file was there at start-up, and is no picture.
  document.PutPicture(IndexOf(Asset::Button1), SkinPicture::Missing("no picture"));
  testing::ScriptedOpen dialog({input});
  EXPECT_THROW(ImportBackground(document, dialog, panel), Error);
  EXPECT_EQ(panel.lines, std::vector<std::string>{});
}

TEST_F(ImportTest, AJpegLoadsWhateverItsNameSays) {
  const std::vector<std::uint8_t> jpeg = testing::EncodeTestJpeg(PositionCoded(50, 60));
  for (const char* name : {"photo.jpeg", "photo.JPEG", "photo.bmp"}) {
    SCOPED_TRACE(name);
    // JPEG loses detail, so the expected picture comes from the decoder and not from the source
    // pixels.
    EXPECT_EQ(Import(Input(name, jpeg)), DecodeJpegScaled(jpeg, 176, 200));
  }
  // The opposite mismatch, a BMP named as a JPEG. One colour stays one colour at any scale, so the
  // result can be stated exactly.
  EXPECT_EQ(Import(Input("really-a-bitmap.jpg", EncodeBmp(Bitmap(3, 3, Rgb{1, 2, 3})))), Bitmap(176, 200, Rgb{1, 2, 3}));
}

TEST_F(ImportTest, CancelDoesNothingAtAll) {
  const auto picture = fs::ReadFile(AssetFile("Picture.bmp"));
  const int before = document.compositionCount;
  testing::ScriptedOpen dialog;
  EXPECT_FALSE(ImportBackground(document, dialog, panel).has_value());
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(fs::ReadFile(AssetFile("Picture.bmp")), picture);
  // The fixture only composes, so a picture here could have come only from the import.
  EXPECT_FALSE(document.pictureTop.HasPicture());
  EXPECT_TRUE(panel.lines.empty());
  EXPECT_EQ(document.compositionCount, before);
}

// Everything a failed import could have touched.
struct Snapshot {
  std::map<std::string, std::vector<std::uint8_t>> files;
  Bitmap top, sheet, column;
  std::vector<std::string> lines;
  int compositions = 0;
  // Takes in each member by itself, but a field added here must also be filled in Take.
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const ImportTest& t) {
  Snapshot s;
  // Lists the folder instead of reading known names, so a stray file left by a failed import shows
  // up as a difference too.
  for (const fs::Entry& entry : fs::List(t.document.folders.ButtonsDir)) {
    s.files[entry.name] = fs::ReadFile(t.document.folders.ButtonsDir + entry.name);
  }
  s.top = t.document.pictureTop.Picture();
  s.sheet = t.document.sheet.Picture();
  s.column = t.document.column.Picture();
  s.lines = t.panel.lines;
  s.compositions = t.document.compositionCount;
  return s;
}

TEST_F(ImportTest, ADamagedPictureChangesNothing) {
  // Both imports have run once, so every surface holds a picture that a failure could spoil.
  Import(Input("good.bmp", EncodeBmp(PositionCoded(176, 200))));
  testing::ScriptedOpen buttonDialog({Input("button.bmp", EncodeBmp(PositionCoded(28, 28)))});
  ImportButton(document, buttonDialog, panel);

  const auto jpeg = testing::EncodeTestJpeg(PositionCoded(300, 300));
  const auto bmp = EncodeBmp(PositionCoded(300, 300));
  // A fixed seed, so the noise is the same on each run.
  std::mt19937 rng(3);
  std::vector<std::uint8_t> noise(4000);
  for (auto& b : noise) b = std::uint8_t(rng());
  // A BMP starts with the letter B and a JPEG with 0xFF, so a zero first byte keeps the noise from
  // passing for either.
  noise[0] = 0x00;
  struct Case {
    const char* name;
    // Called inside the loop, so each bad input is made just before it is tried.
    std::function<std::string()> make;  // the chosen path
  } cases[] = {
      {"truncated JPEG", [&] { return Input("cut.jpg", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}); }},
      {"truncated BMP", [&] { return Input("cut.bmp", {bmp.begin(), bmp.begin() + bmp.size() / 2}); }},
      {"BMP claiming 30000 x 30000", [&] { return Input("huge.bmp", testing::BmpClaiming(30000, 30000, 200)); }},
      {"JPEG of absurd size", [&] { return Input("absurd.jpg", testing::WithJpegSize(jpeg, 65000, 65000)); }},
      {"empty file", [&] { return Input("empty.jpg", {}); }},
      {"a folder", [&] {
         fs::CreateDir(inputs.path() + "folder.bmp");
         return inputs.path() + "folder.bmp";
       }},
      {"missing file", [&] { return inputs.path() + "gone.jpg"; }},
      {"random bytes", [&] { return Input("noise.jpg", noise); }},
      {"unreadable file", [&] {
         const std::string path = Input("locked.bmp", bmp);
         ::chmod(path.c_str(), 0);
         return path;
       }},
  };
  // Turns a refusal into its message, with an empty string meaning that nothing was thrown.
  // Exceptions other than Error are not caught here and fail the test.
  const auto refusal = [](const std::function<void()>& click) -> std::string {
    try {
      click();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    const bool locked = std::string(c.name) == "unreadable file";
    const auto importBoth = [&] {
      const std::string expected = locked ? OpenError(path, EACCES).what() : "";
      // Taken inside the lambda, so that for the locked file both snapshots are read as the same
      // user.
      const Snapshot before = Take(*this);
      testing::ScriptedOpen pictureDialog({path});
      const std::string picture = refusal([&] { ImportBackground(document, pictureDialog, panel); });
      EXPECT_NE(picture, "");
      if (locked) {
        EXPECT_EQ(picture, expected);
      }
      EXPECT_TRUE(Take(*this) == before);
      testing::ScriptedOpen buttonAgain({path});
      const std::string button = refusal([&] { ImportButton(document, buttonAgain, panel); });
      EXPECT_NE(button, "");
      if (locked) {
        EXPECT_EQ(button, expected);
      }
      // Compared with the same first snapshot: neither import may leave a trace.
      EXPECT_TRUE(Take(*this) == before);
    };
    if (locked) {
      // Root reads a file whatever its mode bits say, so the locked case would not be refused
      // there. The document's folder is passed along with the inputs because the snapshot reads
      // it.
      testing::AsUnprivilegedUser({dir.path(), inputs.path()}, importBoth);
    } else {
      importBoth();
    }
  }
}

}  // namespace
}  // namespace tw
