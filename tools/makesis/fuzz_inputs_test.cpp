// Replays the committed inputs of makesis_fuzz (fuzz/corpus/makesis/ and any
// fuzz/regressions/makesis/) through its check (fuzz/makesis_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/inputs.h"
#include "fuzz/makesis_checks.h"

namespace tw {
namespace {

TEST(FuzzInputs, PackageScriptInputsHold) {
  const std::vector<std::string> paths = fuzzing::CommittedInputs("makesis");
  ASSERT_FALSE(paths.empty()) << "no inputs under " << fuzzing::FuzzDir() << " (TALIWEN_SOURCE_DIR unset?)";
  for (const std::string& path : paths) {
    EXPECT_TRUE(fuzzing::ScriptRoundTrips(fuzzing::ReadInput(path))) << path;
  }
}

}  // namespace
}  // namespace tw
