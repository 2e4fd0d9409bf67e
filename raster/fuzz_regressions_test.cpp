// Replays every committed fuzz input of the picture readers (fuzz/corpus/<target>/ and
// fuzz/regressions/<target>/) through the checks its fuzzer makes (fuzz/checks.h): each must end
// in a picture or a tw::Error, with the readers agreeing. The package script and PNG inputs are
// replayed beside their code (tools/makesis/, export/).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/checks.h"
#include "fuzz/format_checks.h"
#include "fuzz/replay.h"
#include "raster/gif.h"
#include "raster/heif.h"
#include "raster/png_read.h"
#include "raster/tiff.h"
#include "raster/webp.h"

namespace tw {
namespace {

TEST(FuzzInputs, BmpInputsHold) {
  fuzzing::ReplayCommittedInputs("bmp", [](const std::string&, const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && fuzzing::BmpInputHolds(bytes);
  });
}

TEST(FuzzInputs, PictureImportInputsHold) {
  fuzzing::ReplayCommittedInputs("picture_import", [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && fuzzing::PictureImportHolds(path, bytes);
  });
}

// The readers of the other formats, each on its committed inputs.
TEST(FuzzInputs, PictureFormatInputsHold) {
  const struct {
    const char* target;
    fuzzing::FormatLoader load;
  } targets[] = {
      {"png_read", LoadPngFile},
      {"webp", LoadWebpFile},
      {"gif", LoadGifFile},
      {"tiff", LoadTiffFile},
      {"heif", LoadHeifFile},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.target);
    fuzzing::ReplayCommittedInputs(t.target, [&](const std::string& path, const std::vector<std::uint8_t>&) {
      return fuzzing::FormatReaderHolds(t.load, path);
    });
  }
}

// A new target's inputs must get a replay of their own (project: skin/fuzz_regressions_test.cpp;
// sis_package, skin_pair, skin_file: import/fuzz_inputs_test.cpp).
TEST(FuzzInputs, EveryTargetWithInputsIsReplayed) {
  const std::vector<std::string> replayed = {"bmp",           "gif",           "heif",        "makesis",
                                             "package_check", "picture_import", "png_read",   "png_roundtrip",
                                             "project",       "project_archive", "project_state", "sis_package",
                                             "skin_file",     "skin_pair",     "tiff",        "webp"};
  EXPECT_EQ(fuzzing::TargetsWithInputs(), replayed);
}

// Tiny files claiming a huge picture: they used to decode grey for seconds (the 64275 x 57937
// one timed the fuzzer out); now the import refuses them at the header.
TEST(FuzzInputs, HugeClaimsFromTinyJpegsFailAtOnce) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"timeout_grey_64275x57937.jpg", "Файл JPEG обрезан: картинка в нём не вся"},
      {"jpeg_60000_cut.jpg", "Файл JPEG обрезан: картинка в нём не вся"},
      {"jpeg_60000_stray_marker.jpg", "Файл JPEG обрезан: картинка в нём не вся"},
      {"jpeg_60000_stray_restart.jpg", "Файл JPEG обрезан: картинка в нём не вся"},
      {"jpeg_arith_60000_stray_restart.jpg", "Картинка JPEG слишком велика: 60000 x 60000 точек"},
  };
  const std::string dir = fuzzing::FuzzDir() + "regressions/picture_import/";
  for (const Case& c : cases) {
    for (const fuzzing::Size s : fuzzing::kImportSizes) {
      try {
        LoadPictureScaled(dir + c.file, s.w, s.h);
        ADD_FAILURE() << c.file << " decoded at " << s.w << " x " << s.h;
      } catch (const Error& e) {
        EXPECT_STREQ(e.what(), c.error) << c.file;
      }
    }
  }
}

}  // namespace
}  // namespace tw
