// The package reader against the build's check, over packages made byte by byte; and what the
// reader tells the user when it refuses one.
#include "import/sis_package.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "export/package_check.h"
#include "import/player_files.h"
#include "import/test_hand_packages.h"
#include "import/test_packages.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "skin/skin_import.h"

namespace tw {
namespace {

using testing::HandPackage;
using Bytes = std::vector<std::uint8_t>;

const char* const kAif = "e:\\system\\apps\\Mp3Player\\Mp3Player.aif";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The message of the Error `run` throws; "" when it throws none.
std::string Refusal(const std::function<void()>& run) {
  try {
    run();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

// One walker decides for both: what the build's check passes, the reader takes, and what one
// refuses the other refuses, for the same reason.
TEST(OneWalker, TheReaderAndTheBuildsCheckTakeTheSamePackages) {
  testing::TempDir dir;
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    const char* fault;  // a part of both refusals; "" when both take the package
  };
  const auto file = [](std::uint32_t type, std::uint16_t options = 0x0001) {
    HandPackage p({1}, options);
    p.File(p.Wide(kAif), {p.Data("player")}, type);
    return p.Bytes();
  };
  const auto options = [](std::uint32_t count) {
    HandPackage p({1, 2});
    p.Options(count);
    p.File(p.Wide(kAif), {p.Data("player")});
    return p.Bytes();
  };
  const auto stored = [](std::uint32_t delta) {
    HandPackage p({1}, 0x0001 | 0x0008);
    HandPackage::Copy c = p.Data("player's bytes as they are");
    c.size += delta;
    p.File(p.Wide(kAif), {c});
    return p.Bytes();
  };
  const Case cases[] = {
      {"a plain file", [&] { return file(0); }, ""},
      {"a file of every known type", [&] {
         HandPackage p;
         for (std::uint32_t type = 0; type <= 5; ++type) p.File(p.Wide(kAif), {p.Data("x")}, type);
         return p.Bytes();
       }, ""},
      {"a file of type 7", [&] { return file(7); }, "неизвестный вид файла 7"},
      {"a file of type 6", [&] { return file(6); }, "неизвестный вид файла 6"},
      {"128 options", [&] { return options(128); }, ""},
      {"129 options", [&] { return options(129); }, "слишком много вариантов (129"},
      {"stored as it is, both sizes alike", [&] { return stored(0); }, ""},
      {"stored as it is, the original size one more", [&] { return stored(1); }, "разные длины"},
      {"stored as it is, the original size one less", [&] { return stored(std::uint32_t(-1)); }, "разные длины"},
      {"a destination of an odd length", [&] {
         HandPackage p;
         HandPackage::Text d = p.Wide(kAif);
         d.length -= 1;
         p.File(d, {p.Data("x")});
         return p.Bytes();
       }, "путь файла нечётной длины"},
      {"a file's data past the end", [&] {
         HandPackage p;
         HandPackage::Copy c = p.Data("x");
         c.at = 0x7FFFFFF0;
         p.File(p.Wide(kAif), {c});
         return p.Bytes();
       }, "данные файла выходят за конец файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes bytes = c.make();
    const std::string path = dir.path() + "p.SIS";
    fs::WriteFileReplacing(path, bytes);
    const std::string check = PackageFault(path);
    const std::string read = Refusal([&] { ReadPackage(bytes, path); });
    if (*c.fault == 0) {
      EXPECT_EQ(check, "");
      EXPECT_EQ(read, "");
    } else {
      EXPECT_TRUE(Contains(check, c.fault)) << check;
      EXPECT_TRUE(Contains(read, c.fault)) << read;
      EXPECT_TRUE(Contains(read, "\"" + path + "\"")) << read;
    }
  }
}

std::string LongName(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}

// Each refusal names the file; a package cut short says so and what to do; a package of the
// later Symbian is named as one, for a skin as for the player's files; a long destination is
// quoted in part.
TEST(PackageRefusals, NameTheFileAndWhatIsWrong) {
  testing::TempDir dir;
  const Bytes good = testing::BuildPackage(dir.path() + "src/", {{"Mp3Player.aif", kAif, testing::Bytes("player")}});
  auto with = [&](std::size_t at, std::uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes symbian9(120, 0);
  for (int i = 0; i < 4; ++i) symbian9[std::size_t(i)] = std::uint8_t(0x10201A7Au >> (8 * i));
  const std::string longest = "e:\\" + LongName(500000) + "\\Mp3Player\\Mp3Player.aif";
  HandPackage broken;
  HandPackage::Copy lie = broken.Data("x");
  lie.size = 100;  // the stream gives one byte
  broken.File(broken.Wide(longest), {lie});

  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> parts;  // each in the message, after the file's name
  };
  const std::string cut = "файл обрезан — скачайте его заново";
  const Case cases[] = {
      {"cut in the header", {good.begin(), good.begin() + 60}, {"короче заголовка пакета (60 байт)", cut}},
      {"cut in the data", {good.begin(), good.end() - 4}, {"данные файла выходят за конец файла", cut}},
      {"a wrong UID checksum", with(0x0C, good[0x0C] ^ 1), {"повреждён: неверная контрольная сумма UID"}},
      {"a Symbian OS 9 package", symbian9, {"Symbian OS 9", "не берёт"}},
      {"a destination of a million characters",
       broken.Bytes(),
       {"не распаковываются", "\"" + longest.substr(0, kQuotedDestinationLength) + "…\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path() + "Загрузки/p.SIS";
    fs::CreateDir(dir.path() + "Загрузки/");
    fs::WriteFileReplacing(path, c.bytes);
    const std::string taken = Refusal([&] { TakePlayerFiles(path, dir.path() + "out/", {}); });
    ASSERT_TRUE(Contains(taken, "\"" + path + "\"")) << taken;
    for (const std::string& part : c.parts) EXPECT_TRUE(Contains(taken, part)) << taken;
    EXPECT_LT(taken.size(), 1000u);
    EXPECT_FALSE(Contains(taken, cut) && c.parts.back() != cut) << taken;
  }
  // "Открыть скин..." on the later Symbian's package: no description line is blamed.
  fs::WriteFileReplacing(dir.path() + "s9.sis", symbian9);
  const std::string opened = Refusal([&] { ReadSkin(dir.path() + "s9.sis"); });
  EXPECT_TRUE(Contains(opened, "Symbian OS 9")) << opened;
  EXPECT_TRUE(Contains(opened, "Пакет \"s9.sis\"")) << opened;  // named as the skin opener names its files
}

// The player's files inside an embedded package: the refusal says where they are.
TEST(PackageRefusals, PlayerFilesInAnEmbeddedPackageAreSaidToBeThere) {
  testing::TempDir dir;
  testing::BuildPackage(dir.path() + "inner/", {{"Mp3Player.aif", kAif, testing::Bytes("player")}});
  fs::CreateDir(dir.path() + "outer/");
  fs::WriteFileReplacing(dir.path() + "outer/PlayerSetup.SIS", fs::ReadFile(dir.path() + "inner/test.SIS"));
  const auto outer = [&](const std::string& embedded) {
    testing::BuildPackage(dir.path() + "outer/", {{"readme.txt", "e:\\readme.txt", testing::Bytes("hello")}}, "EN",
                          true, embedded);
    return dir.path() + "outer/test.SIS";
  };
  const std::string with = outer("@\"" + dir.path() + "outer/PlayerSetup.SIS\",(0x101F75EC)\r\n");
  const std::string there = Refusal([&] { TakePlayerFiles(with, dir.path() + "out/", {}); });
  EXPECT_TRUE(Contains(there, "во вложенном в него пакете \"PlayerSetup.SIS\"")) << there;
  EXPECT_TRUE(Contains(there, "\"" + with + "\"")) << there;

  const std::string without = outer("");
  const std::string none = Refusal([&] { TakePlayerFiles(without, dir.path() + "out/", {}); });
  EXPECT_TRUE(Contains(none, "нет файлов плеера")) << none;
  EXPECT_TRUE(Contains(none, "\"" + without + "\"")) << none;
  EXPECT_FALSE(fs::IsDirectory(dir.path() + "out/"));
}

}  // namespace
}  // namespace tw
