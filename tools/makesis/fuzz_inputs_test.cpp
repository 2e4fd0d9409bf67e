// Replays the committed inputs of fuzz_makesis (fuzz/corpus/makesis/ and any
// fuzz/regressions/makesis/) through its check (fuzz/makesis_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/replay.h"
#include "fuzz/makesis_checks.h"

namespace tw {
namespace {

TEST(FuzzInputs, PackageScriptInputsHold) {
  fuzzing::ReplayCommittedInputs("makesis", [](const std::string&, const std::vector<std::uint8_t>& bytes) {
    return fuzzing::ScriptRoundTrips(bytes);
  });
}

}  // namespace
}  // namespace tw
