#include "tools/makesis/sis_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "platform/error.h"
#include "tools/makesis/script.h"
#include "tools/makesis/test_fixture.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::makesis {
namespace {

using sistest::Wide;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crc16, CheckValueAndContinuation) {
  const auto digits = Bytes("123456789");
  EXPECT_EQ(Crc16(digits), 0x31C3);
  EXPECT_EQ(sistest::ReferenceCrc(digits.data(), digits.size()), 0x31C3);
  // Continuing from a partial result is what the header checksum relies on.
  const std::span<const std::uint8_t> all(digits);
  EXPECT_EQ(Crc16(all.subspan(4), Crc16(all.first(4))), 0x31C3);
}

TEST(SisWriter, TheProgramsPackageReadsBackExactly) {
  testing::TempDir dir;
  const auto player = sistest::PlayerFiles();
  const std::string script = sistest::WritePlayerPackage(player, dir.path(), dir.path());
  Package pkg = ParseScript(script, dir.path());
  LoadSources(pkg);
  const auto sis = sistest::ReadSis(WriteSis(pkg));

  EXPECT_EQ(sis.uid1, 0x101F75ECu);
  EXPECT_EQ(sis.uid2, 0x10003A12u);
  EXPECT_EQ(sis.uid3, 0x10000419u);
  EXPECT_EQ(sis.languages, std::vector<std::uint16_t>{1});
  EXPECT_EQ(sis.drive, 'e');
  EXPECT_EQ(sis.options, 0x0001);
  EXPECT_EQ(sis.type, 0);
  EXPECT_EQ(sis.installerVersion, 200u);
  EXPECT_EQ(sis.major, 1);
  EXPECT_EQ(sis.minor, 3);
  EXPECT_EQ(sis.variant, 0u);
  EXPECT_EQ(sis.installedLanguage, 0);
  EXPECT_EQ(sis.installedFiles, 0);
  EXPECT_EQ(sis.capabilities, 0);
  EXPECT_EQ(sis.certificatesPointer, 0u);
  EXPECT_EQ(sis.signaturePointer, 0u);
  EXPECT_EQ(sis.installedSpace, 0u);
  EXPECT_EQ(sis.name, u"MP3Player_Taliwen");
  ASSERT_EQ(sis.requisites.size(), 1u);
  EXPECT_EQ(sis.requisites[0].uid, 0x101F6F88u);
  EXPECT_EQ(sis.requisites[0].major, 0);
  EXPECT_EQ(sis.requisites[0].minor, 0);
  EXPECT_EQ(sis.requisites[0].variant, 0u);
  EXPECT_EQ(sis.requisites[0].name, u"Series60ProductID");

  ASSERT_EQ(sis.files.size(), player.size());
  std::uint64_t total = 0;
  for (std::size_t k = 0; k < player.size(); ++k) {
    const auto& expected = player[player.size() - 1 - k];  // stored last line first
    const auto& got = sis.files[k];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(got.recordType, 0u);
    EXPECT_EQ(got.fileType, 0u);
    EXPECT_EQ(got.details, 0u);
    EXPECT_EQ(got.source, Wide(dir.path() + expected.name));
    EXPECT_EQ(got.destination, Wide(expected.destination));
    EXPECT_TRUE(got.mime.empty());
    EXPECT_EQ(got.originalLength, expected.data.size());
    EXPECT_EQ(got.data, expected.data);
    total += expected.data.size();
  }
  EXPECT_EQ(sis.maxInstalledSpace, total);
}

TEST(SisWriter, LatinOneNamesAndSeveralRequisites) {
  Package pkg = ParseScript(
      "#{\"Caf\xE9\"},(0x10000001),2,10,7\n"
      "(0x101F6F88), 0, 9, 1, {\"Series60ProductID\"}\n"
      "(0x10000002), 3, 4, 5, {\"Other\"}\n"
      "\"a\"-\"c:\\\xC4pfel.txt\"\n",
      "/");
  pkg.files[0].data = Bytes("apple");
  const auto sis = sistest::ReadSis(WriteSis(pkg));
  EXPECT_EQ(sis.name, u"Caf\u00E9");
  EXPECT_EQ(sis.files.at(0).destination, u"c:\\\u00C4pfel.txt");
  EXPECT_EQ(sis.drive, 'c');
  EXPECT_EQ(sis.minor, 10);
  EXPECT_EQ(sis.variant, 7u);
  ASSERT_EQ(sis.requisites.size(), 2u);  // in script order, unlike the files
  EXPECT_EQ(sis.requisites[0].minor, 9);
  EXPECT_EQ(sis.requisites[1].uid, 0x10000002u);
  EXPECT_EQ(sis.requisites[1].name, u"Other");
}

TEST(SisWriter, InstallDriveIsTheSharedLetterElseBang) {
  const struct {
    std::vector<std::string> destinations;
    char drive;
  } cases[] = {
      {{"e:\\a", "e:\\b"}, 'e'},
      {{"E:\\a", "e:\\b"}, 'e'},
      {{"c:\\a", "e:\\b"}, '!'},
      {{"!:\\a", "!:\\b"}, '!'},
      {{"e:\\a", "!:\\b"}, '!'},
      {{}, '!'},
  };
  for (const auto& c : cases) {
    Package pkg;
    pkg.languages = {kLanguageEnglish};
    pkg.name = "x";
    pkg.uid = 1;
    for (const auto& d : c.destinations) pkg.files.push_back(File{1, "s", "s", d, Bytes("data")});
    EXPECT_EQ(InstallDrive(pkg), c.drive);
    EXPECT_EQ(sistest::ReadSis(WriteSis(pkg)).drive, c.drive);
  }
}

TEST(SisWriter, LayoutRefusesWhatPassesThirtyTwoBits) {
  Package pkg;
  pkg.languages = {kLanguageEnglish};
  pkg.name = "x";
  pkg.files = {File{1, "a", "a", "e:\\a", {}}, File{2, "b", "b", "e:\\b", {}}};
  const std::uint64_t head = PlanLayout(pkg, std::vector<std::uint64_t>{0, 0}, std::vector<std::uint64_t>{0, 0}).end;
  const std::uint64_t room = 0xFFFFFFFFull - head;
  const std::vector<std::uint64_t> none{0, 0};

  EXPECT_EQ(PlanLayout(pkg, std::vector<std::uint64_t>{room - 5, 5}, none).end, 0xFFFFFFFFull);
  EXPECT_THROW(PlanLayout(pkg, std::vector<std::uint64_t>{room - 5, 6}, none), Error);
  EXPECT_THROW(PlanLayout(pkg, std::vector<std::uint64_t>{0xFFFFFFFFull, 0xFFFFFFFFull}, none), Error);
  EXPECT_EQ(PlanLayout(pkg, none, std::vector<std::uint64_t>{0xFFFFFFFEull, 1}).maxInstalled, 0xFFFFFFFFull);
  EXPECT_THROW(PlanLayout(pkg, none, std::vector<std::uint64_t>{0x80000000ull, 0x80000000ull}), Error);
}

// The reader is only worth its checks if they fire: damage a good package in a few ways.
TEST(SisReader, RefusesDamagedPackages) {
  Package pkg = ParseScript("#{\"x\"},(0x10000001),1,0,0\n\"a\"-\"e:\\a\"\n\"b\"-\"e:\\b\"\n", "/");
  pkg.files[0].data = Bytes("first file");
  pkg.files[1].data = Bytes("second file");
  const auto good = WriteSis(pkg);
  ASSERT_NO_THROW(sistest::ReadSis(good));

  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  auto fixChecksum = [](std::vector<std::uint8_t>& b) {
    const std::uint16_t crc = sistest::ReferenceCrc(b.data() + 0x12, b.size() - 0x12, sistest::ReferenceCrc(b.data(), 0x10));
    b[0x10] = std::uint8_t(crc), b[0x11] = std::uint8_t(crc >> 8);
  };
  const std::size_t firstRecord = 0x66;
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"a data byte", [](auto& b) { b.back() ^= 1; }},
      {"UID1", [&](auto& b) { b[0] ^= 1, fixChecksum(b); }},
      {"a string pointer", [&](auto& b) { put32(b, firstRecord + 16, std::uint32_t(b.size())), fixChecksum(b); }},
      {"an original length", [&](auto& b) { put32(b, firstRecord + 36, 1000), fixChecksum(b); }},
      {"the file count", [&](auto& b) { b[0x14] = 3, fixChecksum(b); }},
  };
  for (const auto& c : cases) {
    auto bad = good;
    c.damage(bad);
    EXPECT_THROW(sistest::ReadSis(bad), std::runtime_error) << c.what;
  }
}

}  // namespace
}  // namespace tw::makesis
