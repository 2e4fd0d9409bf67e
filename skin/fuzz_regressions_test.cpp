// Replays the committed inputs of the project targets through the checks their fuzzers make
// (fuzz/project_checks.h): the project files, the state texts alone, and the archives built around
// a state text and entry names. The named project seeds come from another zip writer
// (fuzz/make_corpus.py), so they must also open.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/project_checks.h"
#include "fuzz/replay.h"

namespace tw {
namespace {

TEST(ProjectFuzzInputs, SeedsOpenAndEarlierFailuresHold) {
  fuzzing::ReplayCommittedInputs("project", [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The named seeds are whole projects; the files named by a hash are what fuzzing found.
    if (path.find("/corpus/") != std::string::npos && path.ends_with(".taliwen")) {
      EXPECT_NO_THROW(DecodeProject(bytes));
    }
    return fuzzing::ProjectReaderHolds(bytes);
  });
}

TEST(ProjectFuzzInputs, StateTextsHold) {
  fuzzing::ReplayCommittedInputs("project_state", [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The seeds are texts the program writes.
    if (path.find("/corpus/") != std::string::npos && path.ends_with(".txt")) {
      EXPECT_NO_THROW(ParseProjectState(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    return fuzzing::ProjectStateHolds(bytes);
  });
}

TEST(ProjectFuzzInputs, ArchivesAroundStateAndNamesHold) {
  // Of the seeds, the stock names and the state swapped with a picture open; the rest are refused.
  int opens = 0;
  fuzzing::ReplayCommittedInputs("project_archive", [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    bool opened = false;
    const bool holds = fuzzing::ProjectArchiveHolds(bytes, &opened);
    if (path.find("/corpus/") != std::string::npos) {
      const bool whole = path.ends_with("/stock") || path.ends_with("/names_swapped");
      EXPECT_EQ(opened, whole);
      opens += opened;
    }
    return holds;
  });
  EXPECT_EQ(opens, 2);
}

}  // namespace
}  // namespace tw
