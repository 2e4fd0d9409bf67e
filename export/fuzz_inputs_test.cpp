// Replays the committed inputs of fuzz_png_roundtrip (fuzz/corpus/png_roundtrip/ and any
// fuzz/regressions/png_roundtrip/) through its check (fuzz/png_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/inputs.h"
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

}  // namespace
}  // namespace tw
