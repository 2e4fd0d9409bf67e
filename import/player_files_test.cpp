// The player's files taken back out of packages built by our own package tool.
#include "import/player_files.h"

#include <gtest/gtest.h>

#include "export/package_build.h"
#include "export/test_ports.h"
#include "import/sis_package.h"
#include "import/test_packages.h"
#include "platform/error.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

using testing::BuildPackage;
using testing::Bytes;
using testing::PackagedFile;

// Bytes that tell each file apart and that deflate does not shrink to nothing.
std::vector<std::uint8_t> Content(std::string_view name, std::size_t size) {
  // The result depends only on the name and the size, so two files of equal length still differ
  // and a test can make the expected bytes again at any time.
  std::vector<std::uint8_t> b(size);
  std::uint32_t s = 2166136261u;
  for (char c : name) s = (s ^ std::uint8_t(c)) * 16777619u;
  // Only the top byte of each state is used: the low bits of such a generator repeat soon, the
  // lowest eight after 256 steps, and deflate would pack the repeats away.
  for (std::uint8_t& x : b) x = std::uint8_t((s = s * 1103515245u + 12345u) >> 24);
  return b;
}

// The result keeps the order of kPlayerFileNames, and tests below pick entries by index: 1 is
// Mp3Player.app, 2 is Mp3Player.r01. `drive` is the whole folder and must end in a backslash, as
// the name is joined straight to it.
std::vector<PackagedFile> PlayerFiles(const std::string& drive = "e:\\system\\apps\\Mp3Player\\") {
  std::vector<PackagedFile> files;
  std::size_t size = 1;
  for (std::string_view name : kPlayerFileNames) {
    files.push_back({std::string(name), drive + std::string(name), Content(name, size)});
    // The eight sizes are 1, 303, 1209, 3927, 12081, 36543, 109929 and 330087 bytes.
    size = size * 3 + 300;  // from one byte up to a third of a megabyte
  }
  return files;
}

class TakePlayer : public ::testing::Test, public testing::DocumentFixture {
 protected:
  // Each call works in the same "src/" folder and returns the same path, so a package has to be
  // taken before the next one is built.
  std::string MakePackage(const std::vector<PackagedFile>& files, const std::string& languages = "EN",
                      bool compress = true, const std::string& extra = "") {
    BuildPackage(dir.path() + "src/", files, languages, compress, extra);
    return dir.path() + "src/test.SIS";
  }
  // Counts the questions of a whole test. Answer does not clear it, so a test that loops over
  // answers sets it back to 0 itself.
  int asked = 0;
  ReplaceQuestion Answer(ReplaceAnswer a) {
    return [this, a](const std::vector<std::string>&) {
      ++asked;
      return a;
    };
  }
};

TEST_F(TakePlayer, FilesComeBackByteForByteAndThePackageBuildWorksAtOnce) {
  const std::vector<PackagedFile> files = PlayerFiles();
  const std::string sis = MakePackage(files);
  ASSERT_FALSE(fs::IsDirectory(document.folders.PlayerSourceDir));

  // Cancel doubles as a guard: were the question asked here, the take would be called off and the
  // reads below would find no files.
  const PlayerFilesResult r = TakePlayerFiles(document.folders, sis, Answer(ReplaceAnswer::Cancel));
  EXPECT_EQ(asked, 0);  // nothing was there to replace
  EXPECT_EQ(r.found.size(), 8u);
  EXPECT_TRUE(r.missing.empty());
  for (const PackagedFile& f : files) {
    EXPECT_EQ(fs::ReadFile(document.folders.PlayerSourceDir + f.name), f.bytes) << f.name;
    EXPECT_EQ(fs::ReadFile(document.folders.PlayerDir + f.name), f.bytes) << f.name;
  }
  // Only the eight files, no temporary names left.
  EXPECT_EQ(fs::List(document.folders.PlayerSourceDir).size(), 8u);

  // "Сохранить sis" with the real tool, in this run: its package carries the same files.
  ComposeSkin(document);
  testing::ScriptedSave save;
  // The answer has no extension, while the finished package is read below as "Skin.SIS".
  save.answers = {dir.path() + "Skin"};
  testing::SpawningShell shell;
  testing::PollingWaiter waiter;
  testing::RecordingPanel panel;
  BuildSkinPackage(document, save, shell, waiter, panel, 20000);
  const std::vector<std::uint8_t> built = fs::ReadFile(dir.path() + "Skin.SIS");
  const Package p = ReadPackage(built, "Skin.SIS");
  for (const PackagedFile& f : files) {
    // Looked up by the end of the destination, without a drive, so the check does not depend on
    // the drive the build chose.
    const std::optional<PackageFile> in = FindPackageFile(p, "\\Mp3Player\\" + f.name);
    ASSERT_TRUE(in) << f.name;
    EXPECT_EQ(PackageFileData(p, *in), f.bytes) << f.name;
  }
}

// Taking the same package again finds every file as it is: no question, nothing kept back.
TEST_F(TakePlayer, ASecondTakeOfTheSamePackageIsNoConflict) {
  const std::string sis = MakePackage(PlayerFiles());
  const std::string target = dir.path() + "MP3_Player/";
  // This take fills the folder, so the next one meets eight files with the package's own bytes. A
  // file wrongly seen as different would raise `asked` and land in `kept`.
  TakePlayerFiles(sis, target, Answer(ReplaceAnswer::Keep));
  const PlayerFilesResult again = TakePlayerFiles(sis, target, Answer(ReplaceAnswer::Keep));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(again.kept.empty());
  EXPECT_TRUE(again.written.empty());
  EXPECT_EQ(again.same.size(), 8u);
  const std::string report = PlayerFilesReport(again);
  EXPECT_EQ(report.find("оставлены прежние"), std::string::npos) << report;
  EXPECT_NE(report.find("такими же"), std::string::npos) << report;
}

TEST_F(TakePlayer, NamesAreFoundInAnyCaseUncompressedAndInLanguageBlocks) {
  struct Case {
    const char* what;
    std::string drive;
    bool compress;
    std::string languages;
  };
  const Case cases[] = {
      {"lower case, any drive", "!:\\SYSTEM\\APPS\\mp3player\\", true, "EN"},
      {"stored as they are", "c:\\system\\apps\\MP3PLAYER\\", false, "EN"},
      {"two languages", "e:\\system\\apps\\Mp3Player\\", true, "EN,FR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PackagedFile> files = PlayerFiles(c.drive);
    std::string extra;
    if (c.languages == "EN,FR") {
      // The resource file as a language block: the English copy is the one taken.
      const PackagedFile r01 = files[2];
      // Entry 2 is Mp3Player.r01. It has to leave the plain list, or the ordinary copy would be
      // found and the language block would prove nothing.
      files.erase(files.begin() + 2);
      // The block's two source files are written before MakePackage runs, so the folder must be
      // made here.
      fs::CreateDir(dir.path() + "src/");
      fs::WriteFileReplacing(dir.path() + "src/fr.r01", Bytes("francais"));
      fs::WriteFileReplacing(dir.path() + "src/en.r01", r01.bytes);
      // The block lists its files in the order of the languages, English first as in "EN,FR". Both
      // carry the one destination of the file removed above.
      extra = "{\"" + dir.path() + "src/en.r01\" \"" + dir.path() + "src/fr.r01\"}-\"" + r01.destination + "\",FF\r\n";
      const std::string target = dir.path() + "lang/";
      // The question is an empty std::function, which throws when called. That fits a new target
      // folder, where there is nothing to ask about.
      const PlayerFilesResult r = TakePlayerFiles(MakePackage(files, c.languages, c.compress, extra), target, {});
      EXPECT_EQ(r.found.size(), 8u);
      EXPECT_EQ(fs::ReadFile(target + "Mp3Player.r01"), r01.bytes);
      continue;
    }
    // Each case has a folder of its own. Content gives the same bytes for the same name, so in a
    // shared folder a second case that wrote nothing would still pass.
    const std::string target = dir.path() + (c.compress ? "a/" : "b/");
    const PlayerFilesResult r = TakePlayerFiles(MakePackage(files, c.languages, c.compress), target, {});
    EXPECT_EQ(r.found.size(), 8u);
    for (const PackagedFile& f : files) EXPECT_EQ(fs::ReadFile(target + f.name), f.bytes) << f.name;
  }
}

TEST_F(TakePlayer, FilesThereAreReplacedOnlyAfterTheQuestion) {
  const std::vector<PackagedFile> files = PlayerFiles();
  // Half of the player is missing from this package.
  const std::vector<PackagedFile> half(files.begin(), files.begin() + 4);
  const std::string sis = MakePackage(half);
  const std::string target = dir.path() + "MP3_Player/";
  fs::CreateDir(target);
  fs::WriteFileReplacing(target + "Mp3Player.aif", Bytes("mine"));          // differs: asked
  fs::WriteFileReplacing(target + "mp3player.app", files[1].bytes);         // the same, other case: not asked

  struct Case {
    ReplaceAnswer answer;
    // nullptr stands for the package's own bytes.
    const char* aif;  // what Mp3Player.aif holds afterwards
    bool r01Written;
  };
  // Replace has to come last: it overwrites "mine", after which no file differs and the question
  // would not be asked again.
  const Case cases[] = {{ReplaceAnswer::Cancel, "mine", false},
                        {ReplaceAnswer::Keep, "mine", true},
                        {ReplaceAnswer::Replace, nullptr, true}};
  for (const Case& c : cases) {
    // An earlier round may have written this file. With it gone, its presence after the take shows
    // whether this round wrote anything.
    fs::RemoveFile(target + "Mp3Player.r01");
    asked = 0;
    std::vector<std::string> names;
    const PlayerFilesResult r = TakePlayerFiles(sis, target, [&](const std::vector<std::string>& n) {
      ++asked;
      names = n;
      return c.answer;
    });
    EXPECT_EQ(asked, 1);
    // Only the differing file is named. The .app under its other spelling has equal bytes, and the
    // .r01 is new in every round, so neither belongs in the question.
    EXPECT_EQ(names, std::vector<std::string>{"Mp3Player.aif"});
    EXPECT_EQ(r.cancelled, c.answer == ReplaceAnswer::Cancel);
    EXPECT_EQ(fs::ReadFile(target + "Mp3Player.aif"), c.aif ? Bytes(c.aif) : files[0].bytes);
    EXPECT_EQ(fs::IsFile(target + "Mp3Player.r01"), c.r01Written);
    if (!r.cancelled) {
      EXPECT_EQ(r.missing.size(), 4u);
    }
  }
  // The file of the other spelling was the one kept, not a second one made.
  EXPECT_FALSE(fs::IsFile(target + "Mp3Player.app"));
  const PlayerFilesResult last = TakePlayerFiles(sis, target, Answer(ReplaceAnswer::Replace));
  const std::string report = PlayerFilesReport(last);
  EXPECT_NE(report.find("нет в пакете: Mp3Player_caption.r01, Mp3Player_caption.r03, mp3Player_data.mbm, SIEMENSMP3DLL.dll"),
            std::string::npos)
      << report;
}

TEST_F(TakePlayer, APackageWithoutThePlayerOrDamagedWritesNothing) {
  const std::string target = dir.path() + "MP3_Player/";
  const std::vector<std::uint8_t> good = BuildPackage(dir.path() + "src/", PlayerFiles());
  const std::vector<std::uint8_t> skinOnly =
      BuildPackage(dir.path() + "skin/", {{"siemens_iw.txt", "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt", Bytes("x")}});
  // Changes one byte in a copy, so every case starts from the same good package and has a single
  // fault.
  auto with = [&](std::size_t at, std::uint8_t v) {
    std::vector<std::uint8_t> b = good;
    b[at] = v;
    return b;
  };
  // The record's offset is read from two little-endian bytes, which is enough while it lies below
  // 65536.
  const std::uint32_t dataAt = good[0x34] | good[0x35] << 8;  // the first record
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The XOR cases change their byte whatever it held. The two 0x7F cases set the top byte of a
  // little-endian 32-bit field, making it at least 0x7F000000, far past the end of a package this
  // small.
  const Case cases[] = {
      {"no player files", skinOnly},
      {"cut in the header", {good.begin(), good.begin() + 40}},
      {"cut in the data", {good.begin(), good.end() - 10}},
      {"UID checksum", with(0x0C, good[0x0C] ^ 1)},
      {"not a package", Bytes("\x89PNG\r\n\x1a\n not a package at all")},
      {"unknown record kind", with(dataAt, 9)},
      {"stored length past the end", with(dataAt + 31, 0x7F)},
      {"destination past the end", with(dataAt + 27, 0x7F)},
      {"a deflated byte changed", with(good.size() - 20, good[good.size() - 20] ^ 0x55)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::WriteFileReplacing(dir.path() + "bad.SIS", c.bytes);
    try {
      TakePlayerFiles(dir.path() + "bad.SIS", target, Answer(ReplaceAnswer::Replace));
      // Reached only when the call did not throw. It is not fatal, so the remaining cases still
      // run; an exception of another type than Error is not caught here.
      ADD_FAILURE() << "taken";
    } catch (const Error& e) {
      // Russian, and nothing written.
      EXPECT_NE(std::string(e.what()).find_first_of("\xD0\xD1"), std::string::npos) << e.what();
    }
    // All cases share this target, so even an empty folder left behind by one of them fails the
    // check.
    EXPECT_FALSE(fs::IsDirectory(target));
  }
}

}  // namespace
}  // namespace tw
