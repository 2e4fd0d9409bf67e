// Replays the committed inputs of fuzz_png_roundtrip and fuzz_package_check (fuzz/corpus/<target>/
// and any fuzz/regressions/<target>/) through their checks (fuzz/png_checks.h,
// fuzz/package_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/package_check.h"
#include "fuzz/inputs.h"
#include "fuzz/package_checks.h"
#include "fuzz/png_checks.h"

namespace tw {
namespace {

TEST(FuzzInputs, PngRoundTripInputsHold) {
  const std::vector<std::string> paths = fuzzing::CommittedInputs("png_roundtrip");
  ASSERT_FALSE(paths.empty()) << "no inputs under " << fuzzing::FuzzDir() << " (TALIWEN_SOURCE_DIR unset?)";
  for (const std::string& path : paths) {
    EXPECT_TRUE(fuzzing::PngRoundTripHolds(fuzzing::ReadInput(path))) << path;
  }
}

// The seeds are packages our tool wrote, whole and damaged; the whole ones must pass.
TEST(FuzzInputs, PackageCheckInputsHold) {
  const std::vector<std::string> paths = fuzzing::CommittedInputs("package_check");
  ASSERT_FALSE(paths.empty()) << "no inputs under " << fuzzing::FuzzDir() << " (TALIWEN_SOURCE_DIR unset?)";
  int whole = 0;
  for (const std::string& path : paths) {
    EXPECT_TRUE(fuzzing::PackageCheckHolds(path, fuzzing::ReadInput(path))) << path;
    const bool named = path.find("/whole_") != std::string::npos;
    EXPECT_EQ(PackageFault(path).empty(), named) << path;
    whole += named;
  }
  EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace tw
