// Replays the committed inputs of fuzz_sis_package, fuzz_skin_pair and fuzz_skin_file
// (fuzz/corpus/<target>/ and any fuzz/regressions/<target>/) through the checks the fuzzers make
// (fuzz/skin_checks.h). The named seeds are whole packages and pairs (fuzz/make_skin_seeds.cpp),
// so they must also open, but for the descriptions at the reader's limits, which must be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/replay.h"
#include "fuzz/skin_checks.h"
#include "platform/test_support.h"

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

TEST(FuzzInputs, SkinFileInputsHoldAndTheSeedsOpenOrAreRefused) {
  testing::TempDir folder;
  int refused = 0;
  fuzzing::ReplayCommittedInputs("skin_file", [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (NamedSeed(path, "skin_file")) {
      const bool mustFail = path.find("/refused_") != std::string::npos;
      fuzzing::SkinFileHolds(bytes, folder.path());  // writes the files
      const std::string opened = fuzzing::OpenedFile(bytes) == fuzzing::SkinFile::Package ? "skin.SIS"
                                 : fuzzing::OpenedFile(bytes) == fuzzing::SkinFile::Sheet ? "siemens_iw.png"
                                                                                          : "siemens_iw.txt";
      const std::string error = testing::ErrorOf([&] {
        const ImportedSkin s = ReadSkin(folder.path() + opened);
        EXPECT_EQ(SheetDifference(s.value, s.sheet), 0);
      });
      if (mustFail) {
        ++refused;
        EXPECT_EQ(error.find("Описание скина \"siemens_iw.txt\" не подходит: "), 0u) << error;
      } else {
        EXPECT_EQ(error, "");
      }
    }
    return fuzzing::SkinFileHolds(bytes, folder.path());
  });
  EXPECT_GE(refused, 7);
}

}  // namespace
}  // namespace tw
