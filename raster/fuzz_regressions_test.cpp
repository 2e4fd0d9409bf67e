// Replays every input a fuzzer once failed on (fuzz/regressions/<target>/) through the checks
// that fuzzer makes (fuzz/checks.h): each must now end in a picture or a tw::Error, with the
// readers agreeing.
#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/checks.h"

namespace tw {
namespace {

std::string RegressionDir(const std::string& target) {
  const char* root = std::getenv("TALIWEN_SOURCE_DIR");
  return std::string(root ? root : ".") + "/fuzz/regressions/" + target + "/";
}

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzRegressions, PictureImportInputsHold) {
  const std::string dir = RegressionDir("picture_import");
  const std::vector<std::string> names = Files(dir);
  ASSERT_FALSE(names.empty()) << "no inputs in " << dir << " (TALIWEN_SOURCE_DIR unset?)";
  for (const std::string& name : names) {
    const std::vector<std::uint8_t> bytes = Read(dir + name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(fuzzing::PictureImportHolds(dir + name, bytes)) << name;
  }
}

// Tiny files claiming a huge picture: they used to decode grey for seconds (the 64275 x 57937
// one timed the fuzzer out); now the import refuses them at the header.
TEST(FuzzRegressions, HugeClaimsFromTinyJpegsFailAtOnce) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {
      {"timeout_grey_64275x57937.jpg", "JPEG file is truncated"},
      {"jpeg_60000_cut.jpg", "JPEG file is truncated"},
      {"jpeg_60000_stray_marker.jpg", "JPEG file is truncated"},
      {"jpeg_60000_stray_restart.jpg", "JPEG file is truncated"},
      {"jpeg_arith_60000_stray_restart.jpg", "JPEG image is too large: 60000 x 60000 pixels"},
  };
  const std::string dir = RegressionDir("picture_import");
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
