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
  fuzzing::ReplayCommittedInputs("project_archive", [](const std::string&, const std::vector<std::uint8_t>& bytes) {
    return fuzzing::ProjectArchiveHolds(bytes);
  });
  // Of the named seeds, the stock names and the state swapped with a picture open.
  const struct {
    const char* seed;
    bool opens;
  } seeds[] = {{"stock", true},
               {"names_swapped", true},
               {"name_misspelt", false},
               {"name_in_another_case", false},
               {"entry_beyond", false}};
  for (const auto& s : seeds) {
    bool opened = false;
    EXPECT_TRUE(fuzzing::ProjectArchiveHolds(fuzzing::ReadInput(fuzzing::FuzzDir() + "corpus/project_archive/" + s.seed), &opened));
    EXPECT_EQ(opened, s.opens) << s.seed;
  }
}

}  // namespace
}  // namespace tw
