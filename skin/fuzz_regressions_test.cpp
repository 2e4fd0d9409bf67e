// Replays the project seeds and every project file the fuzzer once failed on
// (fuzz/regressions/project/) through the check the fuzzer makes (fuzz/project_checks.h). The
// named seeds come from another zip writer (fuzz/make_corpus.py), so they must also open.
#include <dirent.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/project_checks.h"
#include "platform/fs.h"

namespace tw {
namespace {

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> paths;
  for (const fs::Entry& e : fs::List(dir)) {
    if (e.kind == fs::Kind::File) paths.push_back(dir + e.name);
  }
  return paths;
}

std::string Source() {
  const char* root = std::getenv("TALIWEN_SOURCE_DIR");
  return std::string(root ? root : ".") + "/fuzz/";
}

TEST(ProjectFuzzInputs, SeedsOpenAndEarlierFailuresHold) {
  const std::vector<std::string> seeds = Files(Source() + "corpus/project/");
  ASSERT_FALSE(seeds.empty());
  for (const std::string& path : seeds) {
    SCOPED_TRACE(path);
    const Bytes bytes = fs::ReadFile(path);
    // The named seeds are whole projects; the files named by a hash are what fuzzing found.
    if (path.ends_with(".taliwen")) {
      EXPECT_NO_THROW(DecodeProject(bytes));
    }
    EXPECT_TRUE(fuzzing::ProjectReaderHolds(bytes));
  }
  for (const std::string& path : Files(Source() + "regressions/project/")) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fuzzing::ProjectReaderHolds(fs::ReadFile(path)));
  }
}

}  // namespace
}  // namespace tw
