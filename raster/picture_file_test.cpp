#include "raster/picture_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_child.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/jpeg.h"
#include "raster/test_pictures.h"

namespace tw {
namespace {

using testing::TempDir;

std::string NotAPicture(const std::string& path) {
  return "Файл " + path + " не является картинкой JPEG, PNG, WebP, HEIC, GIF, TIFF или BMP";
}

// Turns the outcome of a 176 x 200 import into text, so a test can compare it with one EXPECT_EQ.
// Only Error is caught: an exception of an unrelated type escapes and fails the test. A successful
// read gives "(no error)", which differs from the messages expected here.
std::string ErrorOf(const std::string& path) {
  try {
    LoadPictureScaled(path, 176, 200);
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PictureFile, TheContentChoosesTheDecoderWhateverTheName) {
  TempDir dir;
  const Bitmap source = testing::PositionCoded(40, 30);
  const std::vector<std::uint8_t> jpeg = testing::EncodeTestJpeg(source);
  // JPEG is lossy, so the expected pixels come from decoding the same bytes, not from the source.
  // The BMP result is compared with the stretched source itself.
  const Bitmap jpegScaled = DecodeJpegScaled(jpeg, 176, 200);
  Bitmap bmpScaled(176, 200);
  StretchDraw(bmpScaled, RectAt(0, 0, 176, 200), source);

  struct Case {
    const char* name;
    bool isJpeg;
  } cases[] = {{"photo.bmp", true},  {"photo.jpeg", true}, {"photo.JPEG", true}, {"photo.jPg", true},
               {"photo", true},      {"picture.jpg", false}, {"picture.JPG", false}, {"picture.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + c.name;
    fs::WriteFileReplacing(path, c.isJpeg ? jpeg : EncodeBmp(source));
    EXPECT_EQ(LoadPictureScaled(path, 176, 200), c.isJpeg ? jpegScaled : bmpScaled);
  }
}

// A phone held upright stores its picture on its side, landscape, with Orientation 6: the import
// turns it a quarter clockwise before scaling, so it comes in portrait, as viewers show it.
TEST(PictureFile, PortraitPhotoWithOrientationSixImportsUpright) {
  TempDir dir;
  const std::vector<std::uint8_t> plain = testing::EncodeTestJpeg(testing::PositionCoded(61, 43));
  const Bitmap stored = DecodeJpeg(plain);
  Bitmap upright(43, 61);
  for (int y = 0; y < 61; ++y) {
    // A quarter turn clockwise: the shown top left (0, 0) is the stored bottom left (0, 42), and
    // the shown top right (42, 0) is the stored (0, 0).
    for (int x = 0; x < 43; ++x) upright.SetPixel(x, y, stored.Pixel(y, 42 - x));
  }
  Bitmap want(176, 200);
  // Stretching comes after the turn, since nearest-pixel sampling before it could pick other
  // source pixels.
  StretchDraw(want, RectAt(0, 0, 176, 200), upright);
  const std::string path = dir.path() + "portrait.jpg";
  fs::WriteFileReplacing(path, testing::WithApp1(plain, testing::ExifBlock(6)));
  EXPECT_EQ(LoadPictureScaled(path, 176, 200), want);
}

TEST(PictureFile, WhatIsNoPictureIsAClearError) {
  TempDir dir;
  const std::string empty = dir.path() + "empty.jpg";
  fs::WriteFileReplacing(empty, std::vector<std::uint8_t>{});
  EXPECT_EQ(ErrorOf(empty), NotAPicture(empty));

  std::mt19937 rng(7);
  std::vector<std::uint8_t> noise(5000);
  for (auto& b : noise) b = std::uint8_t(rng());
  noise[0] = 0x12;
  const std::string random = dir.path() + "noise.bmp";
  fs::WriteFileReplacing(random, noise);
  EXPECT_EQ(ErrorOf(random), NotAPicture(random));

  // Two bytes of a JPEG start are not yet a JPEG.
  const std::string almost = dir.path() + "almost.jpg";
  fs::WriteFileReplacing(almost, std::vector<std::uint8_t>{0xFF, 0xD8});
  EXPECT_EQ(ErrorOf(almost), NotAPicture(almost));

  // Nor are the other kinds' starts cut short or a letter off: a PNG signature less its last
  // byte, a RIFF file of another kind, a GIF of no version, a TIFF of no magic number, an ISO
  // file of a video brand.
  const std::string nearly[] = {std::string("\x89PNG\r\n\x1a", 7), std::string("RIFF\0\0\0\0WAVE", 12),
                                "GIF88a", std::string("II\x2b\x01", 4),
                                std::string("\0\0\0\x18" "ftypisom\0\0\0\0", 16)};
  for (const std::string& head : nearly) {
    const std::string path = dir.path() + "nearly.png";
    fs::WriteFileReplacing(path, head + std::string(64, '\0'));
    EXPECT_EQ(ErrorOf(path), NotAPicture(path)) << head;
  }
}

TEST(PictureFile, WhatCannotBeReadIsTheOpenError) {
  TempDir dir;
  const std::string missing = dir.path() + "missing.jpg";
  EXPECT_EQ(ErrorOf(missing), std::string(OpenError(missing, ENOENT).what()));

  const std::string folder = dir.path() + "folder.bmp";
  fs::CreateDir(folder);
  EXPECT_EQ(ErrorOf(folder), std::string(OpenError(folder, EISDIR).what()));

  // A named pipe with no writer would hold the window for good if it were opened for reading.
  const std::string pipe = dir.path() + "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf(pipe), "Не удалось открыть файл \"" + pipe + "\": не обычный файл");

  const std::string locked = dir.path() + "locked.bmp";
  fs::WriteFileReplacing(locked, EncodeBmp(Bitmap(2, 2)));
  ::chmod(locked.c_str(), 0);
  // Root may open a file despite mode 0, so EACCES can only be expected as an ordinary user.
  testing::AsUnprivilegedUser({dir.path()},
                              [&] { EXPECT_EQ(ErrorOf(locked), std::string(OpenError(locked, EACCES).what())); });
}

TEST(PictureFile, DamagedPicturesAreTheirDecodersErrors) {
  TempDir dir;
  const std::vector<std::uint8_t> jpeg = testing::EncodeTestJpeg(testing::PositionCoded(300, 300));
  const std::vector<std::uint8_t> bmp = EncodeBmp(testing::PositionCoded(300, 300));
  testing::JpegFormat progressiveFormat;
  progressiveFormat.progressive = true;
  const Bitmap small = testing::PositionCoded(16, 16);
  // The samples go in as one pointer without a stride, so this relies on the bitmap's rows
  // following one another without padding.
  const std::vector<std::uint8_t> progressive = testing::CompressTestJpeg(16, 16, progressiveFormat, small.Row(0), 90);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated.jpg", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}},
      {"truncated.bmp", {bmp.begin(), bmp.begin() + bmp.size() / 2}},
      {"claims-huge.bmp", testing::BmpClaiming(30000, 30000, 300)},
      {"absurd.jpg", testing::WithJpegSize(jpeg, 65000, 65000)},
      {"progressive-30000.jpg", testing::WithJpegSize(progressive, 30000, 30000)},
  };
  // The halves keep their opening signature, so the failure comes from the chosen decoder, not
  // from the check of the first bytes. The message is not spelled out here, only required to be
  // the same from both readers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + c.name;
    fs::WriteFileReplacing(path, c.bytes);
    const std::string error = ErrorOf(path);
    EXPECT_NE(error, "(no error)");
    // The dialog's preview reads with the same reader and refuses the same files.
    try {
      LoadPictureFitted(path, 180, 180);
      ADD_FAILURE() << "the preview read it";
    } catch (const Error& e) {
      EXPECT_EQ(e.what(), error);
    }
  }
}

// The preview: the picture as the import turns it, as large as the box allows with its
// proportions kept, sampled as the import samples.
TEST(PictureFile, PreviewFitsThePictureAsShownIntoItsBox) {
  TempDir dir;
  const std::vector<std::uint8_t> plain = testing::EncodeTestJpeg(testing::PositionCoded(61, 43));
  const std::string portrait = dir.path() + "portrait.jpg";
  fs::WriteFileReplacing(portrait, testing::WithApp1(plain, testing::ExifBlock(6)));
  const Bitmap wide = testing::PositionCoded(400, 100), dot = testing::PositionCoded(2, 1);
  fs::WriteFileReplacing(dir.path() + "wide.bmp", EncodeBmp(wide));
  fs::WriteFileReplacing(dir.path() + "dot.bmp", EncodeBmp(dot));
  // The tighter side fills the box and the other is rounded down: 43 x 61 gives height 180 and
  // width 180 * 43 / 61 = 126.9, so 126; 400 x 100 gives width 180 and height 45.
  const struct {
    std::string path;
    int w, h;  // fitted into 180 x 180
  } cases[] = {
      {portrait, 126, 180},  // stored 61 x 43, shown 43 x 61
      {dir.path() + "wide.bmp", 180, 45},
      {dir.path() + "dot.bmp", 180, 90},  // small pictures grow to the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Bitmap preview = LoadPictureFitted(c.path, 180, 180);
    EXPECT_EQ(preview.Width(), c.w);
    EXPECT_EQ(preview.Height(), c.h);
    // Scaling straight to the fitted size must give the same pixels, so the preview shows what an
    // import at that size would.
    EXPECT_EQ(preview, LoadPictureScaled(c.path, c.w, c.h));
  }
}

// Called off, every reader gives up with Cancelled, whichever way the file is laid out (the
// progressive file's scans are read before its first row); not called off, the token changes
// nothing in what they give.
TEST(PictureFile, ACancelledReadGivesUpAndAnUncancelledOneReadsAsWithout) {
  TempDir dir;
  const Bitmap source = testing::PositionCoded(120, 90);
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < source.Height(); ++y) samples.insert(samples.end(), source.Row(y), source.Row(y) + 3 * 120);
  testing::JpegFormat progressive;
  progressive.progressive = true;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } files[] = {
      {"baseline.jpg", testing::EncodeTestJpeg(source)},
      {"progressive.jpg", testing::CompressTestJpeg(120, 90, progressive, samples.data(), 90)},
      {"picture.bmp", EncodeBmp(source)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = dir.path() + f.name;
    fs::WriteFileReplacing(path, f.bytes);
    CancelToken off;
    off.Cancel();
    EXPECT_THROW(LoadPictureScaled(path, 176, 200, &off), Cancelled);
    EXPECT_THROW(LoadPictureFitted(path, 180, 180, &off), Cancelled);
    const CancelToken on;
    EXPECT_EQ(LoadPictureScaled(path, 176, 200, &on), LoadPictureScaled(path, 176, 200));
    EXPECT_EQ(LoadPictureFitted(path, 180, 180, &on), LoadPictureFitted(path, 180, 180));
  }
}

}  // namespace
}  // namespace tw
