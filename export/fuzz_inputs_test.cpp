// Replays the committed inputs of fuzz_png_roundtrip and fuzz_package_check (fuzz/corpus/<target>/
// and any fuzz/regressions/<target>/) through their checks (fuzz/png_checks.h,
// fuzz/package_checks.h).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/package_check.h"
#include "fuzz/replay.h"
#include "fuzz/package_checks.h"
#include "fuzz/png_checks.h"

namespace tw {
namespace {

TEST(FuzzInputs, PngRoundTripInputsHold) {
  fuzzing::ReplayCommittedInputs("png_roundtrip", [](const std::string&, const std::vector<std::uint8_t>& bytes) {
    return fuzzing::PngRoundTripHolds(bytes);
  });
}

// The seeds are packages our tool wrote, whole and damaged; the whole ones must pass.
TEST(FuzzInputs, PackageCheckInputsHold) {
  int whole = 0;
  fuzzing::ReplayCommittedInputs("package_check", [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const bool named = path.find("/whole_") != std::string::npos;
    EXPECT_EQ(PackageFault(path).empty(), named);
    whole += named;
    return fuzzing::PackageCheckHolds(path, bytes);
  });
  EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace tw
