// Replays the committed inputs of fuzz_sis_package and fuzz_skin_pair (fuzz/corpus/<target>/ and
// any fuzz/regressions/<target>/) through the checks the fuzzers make (fuzz/skin_checks.h). The
// named seeds are whole packages and pairs (fuzz/make_skin_seeds.cpp), so they must also open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/replay.h"
#include "fuzz/skin_checks.h"

namespace tw {
namespace {

// The seeds have names; what fuzzing found is named by its SHA-1.
bool NamedSeed(const std::string& path, const char* target) {
  if (path.find(std::string("/corpus/") + target + "/") == std::string::npos) return false;
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.size() != 40 || name.find_first_not_of("0123456789abcdef") != std::string::npos;
}

TEST(FuzzInputs, PackageInputsHoldAndTheSeedsOpen) {
  fuzzing::ReplayCommittedInputs("sis_package", [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (NamedSeed(path, "sis_package")) {
      const Package p = ReadPackage(bytes, path);
      EXPECT_FALSE(p.records.empty());
      for (std::size_t r = 0; r < p.records.size(); ++r) {
        for (std::uint32_t c = 0; c < p.records[r].copies; ++c) {
          const PackageFile f = FileCopy(p, r, c);
          EXPECT_EQ(PackageFileData(p, f).size(), f.size) << Destination(p, f);
        }
      }
    }
    return fuzzing::PackageReaderHolds(bytes);
  });
}

TEST(FuzzInputs, SkinPairInputsHoldAndTheSeedsOpen) {
  fuzzing::ReplayCommittedInputs("skin_pair", [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (NamedSeed(path, "skin_pair")) {
      std::vector<std::uint8_t> png;
      std::span<const std::uint8_t> txt;
      if (!fuzzing::SplitPair(bytes, png, txt)) return false;
      const ImportedSkin s = DecodeSkinPair(png, txt);
      EXPECT_EQ(SheetDifference(s.value, s.sheet), 0);
    }
    return fuzzing::SkinPairHolds(bytes);
  });
}

}  // namespace
}  // namespace tw
