// Replays the project seeds and every project file the fuzzer once failed on
// (fuzz/regressions/project/) through the check the fuzzer makes (fuzz/project_checks.h). The
// named seeds come from another zip writer (fuzz/make_corpus.py), so they must also open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/inputs.h"
#include "fuzz/project_checks.h"
#include "platform/fs.h"

namespace tw {
namespace {

TEST(ProjectFuzzInputs, SeedsOpenAndEarlierFailuresHold) {
  const std::vector<std::string> paths = fuzzing::CommittedInputs("project");
  ASSERT_FALSE(paths.empty()) << "no inputs under " << fuzzing::FuzzDir() << " (TALIWEN_SOURCE_DIR unset?)";
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Bytes bytes = fs::ReadFile(path);
    // The named seeds are whole projects; the files named by a hash are what fuzzing found.
    if (path.find("/corpus/") != std::string::npos && path.ends_with(".taliwen")) {
      EXPECT_NO_THROW(DecodeProject(bytes));
    }
    EXPECT_TRUE(fuzzing::ProjectReaderHolds(bytes));
  }
}

}  // namespace
}  // namespace tw
