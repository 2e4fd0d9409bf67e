// Skins this program exported, opened again: exported once more without a change they give the
// same two files, byte for byte, from the pair and from a package; a moved button leaves nothing
// of itself behind; anything that is not a skin is refused and changes nothing.
#include "skin/skin_import.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "import/sheet_png.h"
#include "import/test_packages.h"
#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/session.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

using testing::Bytes;

std::size_t FileIndex(Asset a) { return IndexOf(a); }

// A photo: smooth light and shade with a little grain, as a camera gives.
Bitmap Photo(int w, int h, int seed) {
  // The noise comes from a generator started from the seed, so the same size and seed give the
  // same pixels in each run and exports can be compared byte for byte.
  Bitmap b(w, h);
  std::uint32_t s = std::uint32_t(seed) * 2654435761u + 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s = s * 1103515245u + 12345u;
      // The top four bits give 0 to 15, so the grain runs from -8 to 7. The clamp below keeps a
      // channel from wrapping round when grain takes it out of range.
      const int grain = int(s >> 28) - 8;
      auto ch = [&](int v) { return std::uint8_t(std::clamp(v + grain, 0, 255)); };
      // The seed moves the red channel: seeds 11 to 14, used for the four buttons, add 23, 36, 9
      // and 22, so the buttons differ by more than their grain.
      b.SetPixel(x, y, Rgb{ch(40 + x * 150 / w + seed * 13 % 40), ch(60 + y * 120 / h), ch(120 + (x + y) * 60 / (w + h))});
    }
  }
  return b;
}

// An imported button: a photo whose bottom-left colour shows up again in a few holes.
Bitmap ImportedButton(int seed) {
  Bitmap b = Photo(ButtonSize, ButtonSize, seed);
  // The bottom-left pixel's colour is the one that counts as transparent in a button. It is read
  // before the holes are made, and they then land at (2,1), (6,6), (10,5), (14,4), (18,3) and
  // (22,2).
  const Rgb key = b.Pixel(0, ButtonSize - 1);
  for (int i = 0; i < 6; ++i) b.SetPixel(2 + i * 4, 1 + (i * 5) % 6, key);
  return b;
}

// A skin keeps its pictures as encoded BMP files, not as bitmaps, so a replacement has to be
// encoded before it is stored.
void Put(SkinValue& v, Asset name, const Bitmap& b) { v.files[FileIndex(name)] = EncodeBmp(b); }

// The label is more than a trace message: the tests compare its text to choose which checks apply
// or which cases to skip, so a renamed case must be renamed there too.
struct Case {
  const char* what;
  SkinValue skin;
};

// Builds the skins the round-trip tests run over, later ones often starting as copies of earlier
// ones. The order counts: WhatTheSheetCannotGiveIsSaid takes the buttons case by its index, 3.
std::vector<Case> Skins() {
  std::vector<Case> cases;
  cases.push_back({"stock", DefaultSkin()});

  SkinValue moved = DefaultSkin();
  // References into the state of this case, so the assignments below change the skin itself. They
  // must come before the push_back, which stores a copy.
  auto& L = moved.state.ObjectLeft;
  auto& T = moved.state.ObjectTop;
  L[StopButton] = 1, T[StopButton] = 22;  // its highlight reads past the sheet's left edge
  L[PlayButton] = 100, T[PlayButton] = 40;
  L[ForwardButton] = 147, T[ForwardButton] = 53;
  L[ShuffleMark] = 4, T[ShuffleMark] = 130;
  L[ListUpArrow] = 60, T[ListUpArrow] = 33;
  L[TrackBar] = 51, T[TrackBar] = 80;
  L[TrackTime] = 44, T[TrackTime] = 90;
  cases.push_back({"moved objects", moved});

  SkinValue photo = DefaultSkin();
  Put(photo, Asset::Picture, Photo(PictureWidth, PictureHeight, 1));
  cases.push_back({"photo background", photo});

  SkinValue buttons = photo;
  // Entries 1 to 4 are the buttons' own pictures. Entry 0 is the look they share, which counts
  // when DistinctButtons is 0.
  for (int i = 1; i <= 4; ++i) Put(buttons, ButtonFiles[i], ImportedButton(10 + i));
  cases.push_back({"distinct imported buttons", buttons});

  SkinValue light = photo;
  for (const Asset name : ActionIconFiles) {
    // Starts from the built-in icon, so the expected picture is a stock one lightened exactly two
    // steps, which the import has to recognise and give back byte for byte.
    Bitmap icon = LoadBuiltinBitmap(ResourceName(name));
    LightenBitmap(icon);
    LightenBitmap(icon);
    Put(light, name, icon);
  }
  cases.push_back({"icons lightened twice", light});

  SkinValue colours = moved;
  // A colour is held twice, packed and by channel, and the two must agree: entry 4 goes with 6, 8
  // and 10 for red, green and blue, entry 5 with 7, 9 and 11.
  colours.state.SkinStyle[4] = std::int32_t(MakeColor(255, 0, 0));
  colours.state.SkinStyle[5] = std::int32_t(MakeColor(0, 128, 255));
  colours.state.SkinStyle[6] = 255, colours.state.SkinStyle[8] = 0, colours.state.SkinStyle[10] = 0;
  colours.state.SkinStyle[7] = 0, colours.state.SkinStyle[9] = 128, colours.state.SkinStyle[11] = 255;
  cases.push_back({"both colours", colours});

  SkinValue shared = photo;
  // Set on a copy of the photo skin, so the four buttons' own pictures are still there but the
  // shared one is what the sheet shows.
  shared.state.DistinctButtons = 0;
  cases.push_back({"one look for all buttons", shared});

  SkinValue sharedImported = shared;
  Put(sharedImported, Asset::Buttonall, ImportedButton(3));
  cases.push_back({"one imported look for all buttons", sharedImported});
  return cases;
}

// The two files as they would be written, with the bitmap they came from, so a test can compare an
// opened skin with the sheet without decoding the PNG again.
struct Exported {
  std::vector<std::uint8_t> png, txt;
  Bitmap sheet;
};

class SkinOpen : public ::testing::Test, public testing::DocumentFixture {
 protected:
  // Puts the skin into the fixture's document, replacing what was there, and takes the sheet and
  // the description from it. The result holds its own copies, so an earlier export stays good
  // after the next call.
  Exported Export(const SkinValue& v) {
    PutSkin(document, v);
    Exported e;
    e.sheet = document.sheet.Picture();
    e.png = EncodeSheetPng(e.sheet);
    std::string text;
    for (const std::string& line : SkinDescriptionLines(document.state)) text += line + "\r\n";
    e.txt = Bytes(text);
    return e;
  }
  std::string Package(const Exported& e, const std::string& folder) {
    // The player's own file is packed next to the pair, so the import has to find the two skin
    // files by destination among others.
    testing::BuildPackage(folder,
                          {{"siemens_iw.png", "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png", e.png},
                           {"siemens_iw.txt", "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt", e.txt},
                           {"Mp3Player.app", "e:\\system\\apps\\Mp3Player\\Mp3Player.app", Bytes("player")}});
    return folder + "test.SIS";
  }
};

TEST_F(SkinOpen, ExportedOpenedAndExportedAgainGivesTheSameFiles) {
  for (const Case& c : Skins()) {
    SCOPED_TRACE(c.what);
    // A case with positions the program does not accept would test nothing useful, so it stops the
    // test here and not somewhere inside the import.
    ASSERT_TRUE(PositionsValid(c.skin.state));
    const Exported first = Export(c.skin);
    const std::string pair = dir.path() + "pair/";
    fs::CreateDir(pair);
    fs::WriteFileReplacing(pair + "siemens_iw.png", first.png);
    fs::WriteFileReplacing(pair + "siemens_iw.txt", first.txt);
    const std::string sis = Package(first, dir.path() + "sis/");
    // Opening either half of the pair must find the other one beside it, and the package must give
    // the same skin as the loose files.
    for (const std::string& path : {pair + "siemens_iw.txt", pair + "siemens_iw.png", sis}) {
      SCOPED_TRACE(path);
      const ImportedSkin opened = ReadSkin(path);
      // Checked before the second export, so a failure tells whether the skin was read wrongly or
      // only written differently.
      EXPECT_EQ(SheetDifference(opened.value, first.sheet), 0);
      const Exported again = Export(opened.value);
      EXPECT_TRUE(again.png == first.png);
      // Compared as strings so that a failure prints the descriptions, while the PNG bytes above
      // just report that they differ.
      EXPECT_EQ(std::string(again.txt.begin(), again.txt.end()), std::string(first.txt.begin(), first.txt.end()));
      EXPECT_EQ(opened.value.state.DistinctButtons, c.skin.state.DistinctButtons);
      // Pictures the stock ones explain, lightened or not, come back as they were.
      for (const Asset name : ActionIconFiles) {
        EXPECT_TRUE(opened.value.files[FileIndex(name)] == c.skin.files[FileIndex(name)]) << FileName(name);
      }
      for (const Asset name : MarkFiles) {
        EXPECT_TRUE(opened.value.files[FileIndex(name)] == c.skin.files[FileIndex(name)]) << FileName(name);
      }
      // The buttons the sheet shows keep which pixels are transparent, but where that cannot be
      // seen: a picture of a button's own, not a stock one.
      const bool own = std::string(c.what) == "distinct imported buttons";
      // Under a made-up shared picture's icons, the pixels that every button's icons cover show
      // nowhere: they are filled, not recovered.
      const bool made = std::string(c.what) == "one imported look for all buttons";
      // With distinct buttons this visits pictures 1 to 4, otherwise picture 0 alone, since the
      // others are not shown on the sheet.
      for (int k = c.skin.state.DistinctButtons ? 1 : 0; k <= (c.skin.state.DistinctButtons ? 4 : 0); ++k) {
        const Bitmap was = DecodeBmp(*c.skin.files[FileIndex(ButtonFiles[k])]);
        const Bitmap got = DecodeBmp(*opened.value.files[FileIndex(ButtonFiles[k])]);
        int differ = 0, transparent = 0;
        for (int y = 0; y < ButtonSize; ++y) {
          for (int x = 0; x < ButtonSize; ++x) {
            // Opaque means a colour other than that of the picture's own bottom-left pixel. The
            // key is taken from each picture separately, as the import may choose another key
            // colour.
            const bool wasOpaque = was.Pixel(x, y) != was.Pixel(0, ButtonSize - 1);
            const bool gotOpaque = got.Pixel(x, y) != got.Pixel(0, ButtonSize - 1);
            // Counted before the skip below, so it covers the whole picture. The corner pixel
            // equals itself, so the count is at least 1.
            transparent += !gotOpaque;
            // Leaves out a block of 10 x 9 pixels, x from 9 to 18 and y from 9 to 17.
            if (made && x >= 9 && x < 19 && y >= 9 && y < 18) continue;
            // A pixel differs when its transparency changed, or when it is opaque in both and the
            // colour changed. Two transparent pixels agree even if their key colours do not.
            differ += wasOpaque != gotOpaque || (wasOpaque && was.Pixel(x, y) != got.Pixel(x, y));
          }
        }
        if (own) {
          // Just the corner is left transparent: the holes of ImportedButton come back as opaque
          // pixels, because on the sheet they cannot be told from the button's own colours.
          EXPECT_EQ(transparent, 1) << FileName(ButtonFiles[k]);
        } else {
          EXPECT_EQ(differ, 0) << FileName(ButtonFiles[k]);
        }
      }
    }
  }
}

// Moving a button after opening shows the background where it stood, filled from around it.
TEST_F(SkinOpen, AMovedButtonLeavesNoCopyOfItselfBehind) {
  for (const Case& c : Skins()) {
    if (std::string(c.what) == "stock" || std::string(c.what) == "moved objects" || std::string(c.what) == "both colours") {
      continue;  // a white background: nothing to tell a filled pixel from a stray one
    }
    SCOPED_TRACE(c.what);
    const Exported first = Export(c.skin);
    const Bitmap truth = DecodeBmp(*c.skin.files[FileIndex(Asset::Picture)]);
    // Opened once from memory and then copied for each button, so a move starts from the skin as
    // opened and not from the move before.
    SkinValue opened = DecodeSkinPair(first.png, first.txt).value;
    for (int button = 0; button < 4; ++button) {
      SCOPED_TRACE(button);
      SkinValue v = opened;
      const int oldX = v.state.ObjectLeft[button], oldY = v.state.ObjectTop[button];
      // A free place in the middle of the play area.
      v.state.ObjectLeft[button] = 100, v.state.ObjectTop[button] = 40;
      ASSERT_TRUE(PositionsValid(v.state));
      PutSkin(document, v);
      const Bitmap& after = document.sheet.Picture();
      int copies = 0, shown = 0, error = 0;
      for (int y = oldY; y < oldY + ButtonSize; ++y) {
        for (int x = oldX; x < oldX + ButtonSize; ++x) {
          // The sheet shows the background from row PictureOffset down, so sheet row y is compared
          // with row y + PictureOffset of the original photo.
          const Rgb was = first.sheet.Pixel(x, y), bg = truth.Pixel(x, y + PictureOffset), now = after.Pixel(x, y);
          if (was == bg) continue;  // the background showed through the button here
          ++shown;
          // An unchanged pixel is a trace of the button, since those equal to the background were
          // skipped. The error adds up the distance from the real photo over the three channels.
          copies += now == was;
          error += std::abs(now.r - bg.r) + std::abs(now.g - bg.g) + std::abs(now.b - bg.b);
        }
      }
      // Guards the two checks below: with few pixels compared they would pass without proving
      // anything, and with none the average would divide by zero.
      ASSERT_GT(shown, 300);
      EXPECT_EQ(copies, 0);
      // Filled from around it: near what the photo had there.
      EXPECT_LT(error / shown, 30);
    }
  }
}

TEST_F(SkinOpen, WhatTheSheetCannotGiveIsSaid) {
  const Exported first = Export(Skins()[3].skin);  // distinct imported buttons
  const ImportedSkin opened = DecodeSkinPair(first.png, first.txt);
  std::string notes;
  for (const std::string& n : opened.notes) notes += n + "\n";
  // Fragments of the Russian notes, so rewording a note in the import means changing it here as
  // well.
  for (const char* said : {"Строки 0-55 фоновой картинки", "Под непрозрачными точками кнопок", "\"Column.bmp\"",
                           "\"Buttonall.bmp\" в листе не участвует", "Кнопка \"Button2.bmp\" не стандартная"}) {
    EXPECT_NE(notes.find(said), std::string::npos) << said << "\n" << notes;
  }
  EXPECT_EQ(notes.find("не может"), std::string::npos) << notes;  // every pixel is composed again

  // A pixel no composition writes: opened all the same, and said.
  Bitmap touched = first.sheet;
  // One pixel near the bottom-right corner of the 176 x 229 sheet is changed, so the import must
  // report exactly one pixel it cannot compose.
  touched.SetPixel(170, 225, kBlack);
  const ImportedSkin other = DecodeSkinPair(EncodeSheetPng(touched), first.txt);
  ASSERT_FALSE(other.notes.empty());
  // The comma and semicolon round the number matter: a count of 11 or 10 would not match. The note
  // must also be the last in the list.
  EXPECT_NE(other.notes.back().find("не может составить так же, 1;"), std::string::npos) << other.notes.back();
}

// Six Play icons of the sheet's own over a button of its own: each comes back from its own state
// sprite, the play area's Play button shows its pause icon again, and the notes name all six.
TEST_F(SkinOpen, OwnPlayIconsComeBackEachFromItsOwnSprite) {
  for (const int distinct : {1, 0}) {
    SCOPED_TRACE(distinct ? "each button its own picture" : "one picture for all four");
    SkinValue v = DefaultSkin();
    Put(v, Asset::Picture, Photo(PictureWidth, PictureHeight, 2));
    v.state.DistinctButtons = distinct;
    for (int k = 0; k <= 4; ++k) Put(v, ButtonFiles[k], Photo(ButtonSize, ButtonSize, 20 + k));
    std::array<Bitmap, 6> icons;
    for (int n = 0; n < 6; ++n) {
      // Six shapes, no two alike, none of them a stock icon; white is the transparent colour.
      icons[n] = Bitmap(10, 9, kWhite);
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 10; ++x) {
          if ((x + y * (n + 1)) % (n + 2) == 0) icons[n].SetPixel(x, y, Rgb{std::uint8_t(40 * n), 10, 200});
        }
      }
      // With one picture for all four, a pixel all six cover in one colour: the picture under it
      // shows only beside the Back and Forward icons. (With a picture of its own, nothing tells
      // such a pixel from the button's.)
      if (!distinct) icons[n].SetPixel(2, 0, Rgb{250, 160, 150});
      icons[n].SetPixel(0, 8, kWhite);
      Put(v, PlayStateIconFiles[n], icons[n]);
    }
    const Exported first = Export(v);
    const ImportedSkin opened = DecodeSkinPair(first.png, first.txt);
    EXPECT_EQ(SheetDifference(opened.value, first.sheet), 0);
    std::string notes;
    for (const std::string& n : opened.notes) notes += n + "\n";
    for (int n = 0; n < 6; ++n) {
      const Asset name = PlayStateIconFiles[n];
      EXPECT_EQ(DecodeBmp(*opened.value.files[FileIndex(name)]), icons[n]) << FileName(name);
      EXPECT_NE(notes.find("\"" + std::string(FileName(name)) + "\""), std::string::npos) << FileName(name) << "\n" << notes;
    }
  }
}

// A made-up button's stroke that the background around it cannot have is not taken for
// background: moved, the button leaves the flat colour behind.
TEST_F(SkinOpen, AStrokeOnAButtonIsNotTakenForBackground) {
  const Rgb flat{30, 60, 200};
  SkinValue v = DefaultSkin();
  Put(v, Asset::Picture, Bitmap(PictureWidth, PictureHeight, flat));
  v.state.DistinctButtons = 0;
  Bitmap round(ButtonSize, ButtonSize, kWhite);  // white corners: transparent
  for (int y = 0; y < ButtonSize; ++y) {
    for (int x = 0; x < ButtonSize; ++x) {
      const int dx = 2 * x - 27, dy = 2 * y - 27;
      if (dx * dx + dy * dy < 27 * 27) round.SetPixel(x, y, Rgb{200, 200, 60});
    }
  }
  Put(v, Asset::Buttonall, round);
  Exported first = Export(v);
  // By hand, a black diagonal across the Forward button, past its round edge, in the play area.
  const int fx = v.state.ObjectLeft[ForwardButton], fy = v.state.ObjectTop[ForwardButton];
  for (int i = 0; i < ButtonSize; ++i) first.sheet.SetPixel(fx + i, fy + ButtonSize - 1 - i, kBlack);
  first.png = EncodeSheetPng(first.sheet);

  const ImportedSkin opened = DecodeSkinPair(first.png, first.txt);
  const Bitmap picture = DecodeBmp(*opened.value.files[FileIndex(Asset::Picture)]);
  int stray = 0;
  for (int y = 0; y < PictureHeight; ++y) {
    for (int x = 0; x < PictureWidth; ++x) stray += picture.Pixel(x, y) != flat;
  }
  EXPECT_EQ(stray, 0);

  SkinValue moved = opened.value;
  moved.state.ObjectLeft[ForwardButton] = 100, moved.state.ObjectTop[ForwardButton] = 40;
  ASSERT_TRUE(PositionsValid(moved.state));
  PutSkin(document, moved);
  const Bitmap& after = document.sheet.Picture();
  int black = 0;
  for (int y = fy; y < fy + ButtonSize; ++y) {
    for (int x = fx; x < fx + ButtonSize; ++x) black += after.Pixel(x, y) != flat;
  }
  EXPECT_EQ(black, 0);
}

// The rectangles are a fixed function of one position per object: any other description is refused.
TEST(SkinDescription, RectanglesMustComeFromOnePositionEach) {
  std::string stock;
  for (const std::string& line : SkinDescriptionLines(DefaultSkin().state)) stock += line + "\r\n";
  const SkinDescription d = ParseSkinDescription(stock);
  EXPECT_EQ(d.state.ObjectLeft, DefaultSkin().state.ObjectLeft);
  EXPECT_EQ(d.state.ObjectTop, DefaultSkin().state.ObjectTop);
  EXPECT_TRUE(d.notes.empty());

  // Works on a copy of the stock text and changes the first match. Text that is not found fails
  // the test, as otherwise a case would quietly try the unchanged description.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = stock;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Bad {
    const char* what;
    std::string text;
  };
  // The cases break one rule at a time. The stock trackbar is 115 - 51 = 64 wide and the altered
  // one 65, while the listup moved to the left edge keeps its 12 x 6 size and is wrong by its
  // place alone.
  const Bad bad[] = {
      {"staterect from another Play position", replace("staterect: 140 29", "staterect: 141 29")},
      {"a fixed tail changed", replace("seekright: 140 41 176 91", "seekright: 140 41 175 91")},
      {"a rectangle of the wrong width", replace("trackbar: 51 82 115 89", "trackbar: 51 82 116 89")},
      {"highlightright from another Play position", replace("highlightright: 140 13", "highlightright: 140 14")},
      {"a line missing", replace("listdown: 82 71 94 77\r\n", "")},
      {"a line twice", stock + "size: 14\r\n"},
      {"not a number", replace("time: 44 81", "time: 44x 81")},
      {"too few numbers", replace("shuffle: 4 92 34 102", "shuffle: 4 92 34")},
      {"outside the play area", replace("listup: 82 33 94 39", "listup: 0 33 12 39")},
      {"two objects on each other", replace("listup: 82 33 94 39", "listup: 82 71 94 77")},
      {"a colour over 255", replace("tracknamecolour: 0 0 0", "tracknamecolour: 0 256 0")},
      {"a number too long", replace("time: 44", "time: 44444444444444444444")},
      {"no colon", replace("size: 14", "size 14")},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_THROW(ParseSkinDescription(b.text), Error);
  }
  // Line ends of either kind; the colours back into the style.
  std::string lf = replace("tracktimecolour: 0 0 0", "tracktimecolour: 1 2 3");
  // Leaves bare line feeds, so the same text must parse with either kind of line end.
  lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
  const SkinDescription c = ParseSkinDescription(lf);
  // The colour must arrive both packed and as separate channels, the same double form the colours
  // case in Skins sets up by hand.
  EXPECT_EQ(c.state.SkinStyle[5], std::int32_t(MakeColor(1, 2, 3)));
  EXPECT_EQ(c.state.SkinStyle[7], 1);
  EXPECT_EQ(c.state.SkinStyle[9], 2);
  EXPECT_EQ(c.state.SkinStyle[11], 3);
  // A fixed line the program cannot keep is said, not refused.
  EXPECT_EQ(ParseSkinDescription(replace("size: 14", "size: 16")).notes.size(), 1u);
}

// Numbers as the reader takes them, line ends of every kind, and what its messages quote.
TEST(SkinDescription, NumbersLineEndsAndMessages) {
  std::string stock;
  for (const std::string& line : SkinDescriptionLines(DefaultSkin().state)) stock += line + "\r\n";
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = stock;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const std::string time = "time: 44 81 117 89";
  const std::string longLine = "trackname: " + std::string(60000, '7');
  struct Refused {
    const char* what;
    std::string text;
    const char* said;  // in the message, after the file's name
  };
  const Refused refused[] = {
      // 2147483647 + 73 is past 32 bits: taken in a wider type, and refused as no position.
      {"the largest 32-bit numbers", with(time, "time: 2147483647 2147483647 2147483647 2147483647"), "не соответствует"},
      {"the largest number as a left edge", with(time, "time: 2147483647 81 -2147483576 89"), "не соответствует"},
      {"the smallest 32-bit number is a number", with(time, "time: -2147483648 81 -2147483575 89"), "выходит за игровое поле"},
      {"one past 32 bits", with(time, "time: 2147483648 81 117 89"), "вне допустимых пределов"},
      {"one below 32 bits", with(time, "time: -2147483649 81 117 89"), "вне допустимых пределов"},
      {"a lone minus", with(time, "time: - 81 117 89"), "не число"},
      {"a minus inside a number", with(time, "time: 4-4 81 117 89"), "не число"},
      {"more than eight numbers", with(time, "time: 1 2 3 4 5 6 7 8 9"), "слишком много чисел"},
      {"a colour over 255", with("tracknamecolour: 0 0 0", "tracknamecolour: 0 0 256"), "цвет вне 0..255"},
      {"a colour below 0", with("tracktimecolour: 0 0 0", "tracktimecolour: -1 0 0"), "цвет вне 0..255"},
      {"a line of 60000 characters", with("trackname: 10 112 160 124", longLine), "\"trackname: 777"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    try {
      ParseSkinDescription(r.text, "\"x/siemens_iw.txt\"");
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.find("Описание скина \"x/siemens_iw.txt\" не подходит: "), 0u) << m;
      EXPECT_NE(m.find(r.said), std::string::npos) << m;
      EXPECT_LT(m.size(), 400u);  // a line is quoted to 200 characters
    }
  }
  // The long line is cut with an ellipsis.
  try {
    ParseSkinDescription(with("trackname: 10 112 160 124", longLine));
    ADD_FAILURE() << "accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(std::string(189, '7') + "…\""), std::string::npos) << e.what();
  }

  // CR LF, LF and CR alone all end lines, mixed too; each gives the same skin.
  auto ends = [&](const char* end) {
    std::string s;
    for (const std::string& line : SkinDescriptionLines(DefaultSkin().state)) s += line + end;
    return s;
  };
  std::string mixed;
  int k = 0;
  for (const std::string& line : SkinDescriptionLines(DefaultSkin().state)) mixed += line + (k++ % 3 == 0 ? "\r" : k % 3 ? "\n" : "\r\n");
  for (const std::string& text : {ends("\r\n"), ends("\n"), ends("\r"), mixed, ends("\r").substr(0, ends("\r").size() - 1)}) {
    SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
    const SkinDescription d = ParseSkinDescription(text);
    EXPECT_EQ(d.state.ObjectLeft, DefaultSkin().state.ObjectLeft);
    EXPECT_EQ(d.state.ObjectTop, DefaultSkin().state.ObjectTop);
    EXPECT_TRUE(d.notes.empty());
  }
}

// Anything that is not a skin: the error box in Russian, and the open changes nothing.
class DamagedSkins : public SkinOpen {};

TEST_F(DamagedSkins, AreRefusedAndChangeNothing) {
  const Exported good = Export(DefaultSkin());
  const std::string sis = Package(good, dir.path() + "sis/");
  const std::vector<std::uint8_t> package = fs::ReadFile(sis);
  const std::vector<std::uint8_t> noPair = testing::BuildPackage(
      dir.path() + "nopair/", {{"Mp3Player.app", "e:\\system\\apps\\Mp3Player\\Mp3Player.app", Bytes("player")}});
  std::vector<std::uint8_t> badIdat = good.png;
  badIdat[60] ^= 0x40;
  // A header claiming a picture of 100000 x 100000 pixels.
  std::vector<std::uint8_t> huge = good.png;
  for (int i : {16, 20}) huge[i] = 0, huge[i + 1] = 1, huge[i + 2] = 0x86, huge[i + 3] = 0xA0;
  const std::string txt(good.txt.begin(), good.txt.end());
  std::string missingLine = txt;
  missingLine.erase(missingLine.find("info:"), std::string("info: 1 131 174 142\r\n").size());

  struct Bad {
    const char* what;
    std::vector<std::uint8_t> png, txt;  // written as siemens_iw.png and .txt; an empty one is left out
    bool openText;                       // open the .txt (else the .png)
  };
  const Bad bad[] = {
      {"a PNG of another size", EncodeSheetPng(Bitmap(176, 228)), good.txt, false},
      {"a description with a line missing", good.png, Bytes(missingLine), true},
      {"a description without its picture", {}, good.txt, true},
      {"a picture without its description", good.png, {}, false},
      {"a PNG cut short", {good.png.begin(), good.png.begin() + good.png.size() / 2}, good.txt, false},
      {"a PNG with a damaged stream", badIdat, good.txt, false},
      {"a PNG that claims to be huge", huge, good.txt, false},
      {"a package without the pair", noPair, {}, false},
      {"a package cut short", {package.begin(), package.begin() + package.size() - 100}, {}, false},
      {"binary bytes as a description", good.png, Bytes(std::string("\0\1\2: 3\n", 7)), true},
      {"an empty description", good.png, Bytes("\r\n"), true},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    const std::string folder = dir.path() + "bad/";
    DeleteTree(folder);
    fs::CreateDir(folder);
    if (!b.png.empty()) fs::WriteFileReplacing(folder + "siemens_iw.png", b.png);
    if (!b.txt.empty()) fs::WriteFileReplacing(folder + "siemens_iw.txt", b.txt);
    const std::string path = folder + (b.openText ? "siemens_iw.txt" : "siemens_iw.png");
    try {
      ReadSkin(path);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find_first_of("\xD0\xD1"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"siemens_iw."), std::string::npos) << e.what();  // names the file
    }
  }
}

// What is not a description is called so, by its name, and never quoted as it is.
TEST_F(DamagedSkins, AFileThatIsNoSkinIsCalledSoByName) {
  const Exported good = Export(DefaultSkin());
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
  jpeg.resize(4000, 0x5A);
  jpeg.insert(jpeg.end(), {0x0A, 0x3A, 0x20, 0xFF, 0xD9});
  std::vector<std::uint8_t> big(kMaxDescriptionSize + 1, 'a');
  struct Case {
    const char* what;
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"a JPEG", "photo.jpg", jpeg},
      {"text with a NUL in it", "notes.txt", Bytes(std::string("buttonright: 140 13 175 91\0\r\n", 29))},
      {"text larger than any description", "long.txt", big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir.path() + "nonskin/";
    DeleteTree(folder);
    fs::CreateDir(folder);
    fs::WriteFileReplacing(folder + c.name, c.bytes);
    fs::WriteFileReplacing(folder + std::string(c.name).substr(0, std::string(c.name).rfind('.')) + ".png", good.png);
    try {
      ReadSkin(folder + c.name);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("это не описание скина"), std::string::npos) << m;
      EXPECT_NE(m.find(std::string("\"") + c.name + "\""), std::string::npos) << m;
      EXPECT_LT(m.size(), 300u) << m;
      EXPECT_EQ(std::count_if(m.begin(), m.end(), [](char ch) { return static_cast<unsigned char>(ch) < 32; }), 0) << m;
    }
  }
}

TEST_F(DamagedSkins, TheSessionOpensASkinAsOneUnsavedStepOrNotAtAll) {
  testing::TempDir work;
  ::setenv("TALIWEN_TEMP_ROOT", (work.path() + "root/").c_str(), 1);
  Document e;
  testing::RecordingPanel panel;
  testing::ScriptedQuestion question;
  testing::RecordingErrors errors;
  testing::FakeClock clock;
  testing::FakeTimer timer(&clock);
  Session session(e, SessionPorts{&question, nullptr, nullptr, &errors, &clock, &timer, &panel}, work.path() + "autosave/");
  testing::RecordingLabel label;
  fs::CreateDir(work.path() + "exe");
  session.StartUp(work.path() + "exe/", work.path() + "docs/", label);

  SkinValue moved = DefaultSkin();
  moved.state.ObjectLeft[TrackBar] = 60;
  Put(moved, Asset::Picture, Photo(PictureWidth, PictureHeight, 5));
  const Exported skin = Export(moved);
  fs::WriteFileReplacing(work.path() + "siemens_iw.png", skin.png);
  fs::WriteFileReplacing(work.path() + "siemens_iw.txt", Bytes("buttonright: 1 2 3 4\r\n"));
  const SkinValue before = TakeSkin(e);
  EXPECT_THROW(session.OpenSkin(work.path() + "siemens_iw.png"), Error);
  EXPECT_TRUE(TakeSkin(e) == before);
  EXPECT_FALSE(session.history().CanUndo());
  EXPECT_FALSE(session.Unsaved());

  fs::WriteFileReplacing(work.path() + "siemens_iw.txt", skin.txt);
  ASSERT_TRUE(session.OpenSkin(work.path() + "siemens_iw.txt"));
  EXPECT_EQ(e.sheet.Picture(), skin.sheet);
  EXPECT_EQ(e.state.ObjectLeft[TrackBar], 60);
  EXPECT_TRUE(session.Unsaved());
  EXPECT_EQ(session.ProjectPath(), "");
  EXPECT_EQ(session.history().UndoCount(), 1u);
  EXPECT_EQ(session.history().UndoName(), step::OpenSkin);
  ASSERT_FALSE(panel.lines.empty());
  EXPECT_EQ(panel.lines[0], "Скин открыт: siemens_iw.txt");
  session.Undo();
  EXPECT_TRUE(TakeSkin(e) == before);

  // Over unsaved changes it asks as any open does; "Отмена" keeps them.
  session.Redo();
  question.answers = {Answer::Cancel};
  const SkinValue changed = TakeSkin(e);
  EXPECT_FALSE(session.OpenSkin(work.path() + "siemens_iw.png"));
  EXPECT_EQ(question.asked, std::vector<std::string>{std::string(kSaveQuestion)});
  EXPECT_TRUE(TakeSkin(e) == changed);
  EXPECT_EQ(session.history().UndoCount(), 1u);
  session.End(true);
}

}  // namespace
}  // namespace tw
