// What a full or read-only disk, a damaged asset and a crashing package tool leave behind: an
// error, never a half-written export in place of a good one, and a program still usable.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "export/package_build.h"
#include "export/sheet_png_writer.h"
#include "export/skin_export.h"
#include "export/test_ports.h"
#include "platform/error.h"
#include "platform/test_child.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

// A small tmpfs of our own, mounted where testing::WithMountRights runs its body.
class SmallDisk {
 public:
  SmallDisk(const std::string& at, int kib) : path_(at) {
    fs::CreateDir(at);
    const std::string opts = "size=" + std::to_string(kib) + "k,mode=0700";
    mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) == 0;
    if (!mounted_) why_ = "mounting a tmpfs on " + at + ": " + std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  bool MakeReadOnly() {
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Takes every free byte.
  void Fill() {
    std::string chunk(4096, 'f');
    for (int i = 0;; ++i) {
      try {
        fs::WriteFileReplacing(path_ + "/filler" + std::to_string(i), chunk);
      } catch (const Error&) {
        if (chunk.size() == 1) break;
        chunk.resize(chunk.size() / 2);
      }
    }
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

#define REQUIRE_DISK(disk) ASSERT_TRUE((disk).mounted()) << (disk).why()

std::string Read(const std::string& path) {
  const auto b = fs::ReadFile(path);
  return {b.begin(), b.end()};
}

using testing::ErrorOf;

int TempFilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::List(dir)) n += e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".tmp";
  return n;
}

TEST(DiskFaults, FullWorkingRootFailsStartUpWithAClearError) {
  testing::WithMountRights([&] {
    testing::TempDir tmp;
    SmallDisk disk(tmp.path() + "disk", 64);  // smaller than the built-in pictures
    REQUIRE_DISK(disk);
    setenv("TALIWEN_TEMP_ROOT", (tmp.path() + "disk/root").c_str(), 1);
    WorkFolders f;
    try {
      PrepareWorkFolders(f, tmp.path());
      FAIL() << "start-up went on with a full disk";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("нет места на диске"), std::string::npos) << e.what();
    }
    EXPECT_EQ(TempFilesIn(f.ButtonsDir), 0);
    RemoveWorkFolders(f);
    EXPECT_EQ(fs::KindOf(tmp.path() + "disk/root"), fs::Kind::Missing);
    unsetenv("TALIWEN_TEMP_ROOT");
  });
}

// A working root on a read-only disk: nothing below it can be made, and the error says so rather
// than that a file is missing.
TEST(DiskFaults, ReadOnlyWorkingRootNamesTheReadOnlyDisk) {
  testing::WithMountRights([&] {
    testing::TempDir tmp;
    SmallDisk disk(tmp.path() + "disk", 256);
    REQUIRE_DISK(disk);
    fs::CreateDir(tmp.path() + "disk/root", 0700);
    ASSERT_TRUE(disk.MakeReadOnly());
    setenv("TALIWEN_TEMP_ROOT", (tmp.path() + "disk/root").c_str(), 1);
    WorkFolders f;
    try {
      PrepareWorkFolders(f, tmp.path());
      FAIL() << "start-up went on with a read-only root";
    } catch (const Error& e) {
      const std::string text = e.what();
      // The lock comes first, before anything is written there.
      EXPECT_NE(text.find(tmp.path() + "disk/root/taliwen.lock: файловая система только для чтения"), std::string::npos)
          << text;
      EXPECT_EQ(text.find("нет такого файла"), std::string::npos) << text;
    }
    unsetenv("TALIWEN_TEMP_ROOT");
  });
}

class ExportFaults : public ::testing::Test, public testing::DocumentFixture {
 protected:
  void SetUp() override { ComposeSkin(document); }
  std::string Files() const { return document.folders.ExeDir + "Files/"; }
  // The pair "Сохранить" wrote last.
  struct Pair {
    std::vector<std::uint8_t> png;
    std::string txt;
  };
  Pair Exported() const { return {fs::ReadFile(Files() + "siemens_iw.png"), Read(Files() + "siemens_iw.txt")}; }
  // Another skin to export: a moved object over another picture.
  void ChangeTheSkin() {
    document.state.ObjectLeft[TrackBar] = 60;
    assets["Picture.bmp"] = testing::Sparse(176, 200, Rgb{1, 2, 3});
    WriteAssets();
    ComposeSkin(document);
  }
  void ExpectKept(const Pair& earlier) const {
    EXPECT_EQ(fs::ReadFile(Files() + "siemens_iw.png"), earlier.png);
    EXPECT_EQ(Read(Files() + "siemens_iw.txt"), earlier.txt);
    EXPECT_EQ(TempFilesIn(Files()), 0);
  }
  // "Сохранить sis" with a stand-in package tool in the player folder, saving to target.
  // $R in the script is our real package tool. The waiter gives up after 300 polls (3 s), so a
  // copy that is retried for as long as the wait allows ends without an error.
  void BuildPackage(const std::string& toolScript, const std::string& target, int waitMs) {
    for (const char* f : {"Mp3Player.aif", "Mp3Player.app", "Mp3Player.r01", "Mp3Player.r03", "Mp3Player_caption.r01",
                          "Mp3Player_caption.r03", "mp3Player_data.mbm", "SIEMENSMP3DLL.dll"}) {
      fs::WriteFileReplacing(document.folders.PlayerDir + f, std::string("player file ") + f);
    }
    const std::string tool = document.folders.PlayerDir + "makesis";
    fs::WriteFileReplacing(tool, "#!/bin/sh\nR='" + fs::ExeDir() + "makesis'\n" + toolScript + "\n");
    ::chmod(tool.c_str(), 0755);
    testing::ScriptedSave save;
    save.answers = {target};
    testing::SpawningShell shell;
    testing::PollingWaiter waiter;
    waiter.cancelAfterPolls = 300;
    testing::RecordingPanel panel;
    BuildSkinPackage(document, save, shell, waiter, panel, waitMs);
  }
};

TEST_F(ExportFaults, FullDiskKeepsTheEarlierExport) {
  testing::WithMountRights([&] {
    SmallDisk disk(document.folders.ExeDir + "Files", 512);
    REQUIRE_DISK(disk);
    ExportSkin(document);
    const Pair earlier = Exported();
    disk.Fill();
    ChangeTheSkin();
    const std::string full = ErrorOf([&] { ExportSkin(document); });
    EXPECT_NE(full.find("нет места на диске"), std::string::npos) << full;
    ExpectKept(earlier);
    // Still usable: the sheet composes, and the export works once there is room again.
    ComposeSkin(document);
    for (const auto& e : fs::List(Files())) {
      if (e.name.rfind("filler", 0) == 0) fs::RemoveFile(Files() + e.name);
    }
    ExportSkin(document);
    EXPECT_NE(Read(Files() + "siemens_iw.txt"), earlier.txt);
  });
}

// Room for the new picture but not for the description beside it: the earlier pair stays.
TEST_F(ExportFaults, ADiskWithRoomForThePictureOnlyKeepsTheEarlierPair) {
  testing::WithMountRights([&] {
    SmallDisk disk(document.folders.ExeDir + "Files", 512);
    REQUIRE_DISK(disk);
    ExportSkin(document);
    const Pair earlier = Exported();
    ChangeTheSkin();
    // Exactly the pages the new picture takes are left free.
    const std::size_t pages = (EncodeSheetPng(document.sheet.Picture()).size() + 4095) / 4096;
    fs::WriteFileReplacing(Files() + "reserve", std::string(pages * 4096, 'r'));
    disk.Fill();
    fs::RemoveFile(Files() + "reserve");
    const std::string full = ErrorOf([&] { ExportSkin(document); });
    EXPECT_NE(full.find("siemens_iw.txt\": нет места на диске"), std::string::npos) << full;
    ExpectKept(earlier);
  });
}

// A full target folder: the copy fails at once, not after the wait, and the earlier package of
// the chosen name stays.
TEST_F(ExportFaults, AFullPackageTargetFailsAtOnceKeepingTheEarlierPackage) {
  testing::WithMountRights([&] {
    SmallDisk target(dir.path() + "target", 256);
    REQUIRE_DISK(target);
    const std::string earlier = "an earlier package";
    fs::WriteFileReplacing(dir.path() + "target/Skin.SIS", earlier);
    target.Fill();
    const std::string full = ErrorOf([&] { BuildPackage("exec \"$R\" \"$@\"", dir.path() + "target/Skin", 20000); });
    EXPECT_NE(full.find("target/Skin.SIS\": нет места на диске"), std::string::npos) << full;
    EXPECT_EQ(Read(dir.path() + "target/Skin.SIS"), earlier);
    EXPECT_EQ(TempFilesIn(dir.path() + "target"), 0);
    EXPECT_TRUE(fs::IsFile(document.folders.PlayerDir + "MP3.SIS"));
  });
}

TEST_F(ExportFaults, ReadOnlyFilesFolderAndButtonsDir) {
  testing::WithMountRights([&] {
    SmallDisk files(document.folders.ExeDir + "Files", 512);
    REQUIRE_DISK(files);
    ExportSkin(document);
    const auto png = fs::ReadFile(Files() + "siemens_iw.png");
    ASSERT_TRUE(files.MakeReadOnly());
    try {
      ExportSkin(document);
      FAIL();
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("файловая система только для чтения"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fs::ReadFile(Files() + "siemens_iw.png"), png);

    // A read-only ButtonsDir: the sheet cannot take its detour through "BMP.bmp", nothing is
    // exported, but the composition still reads the pictures.
    SmallDisk buttons(dir.path() + "ro-buttons", 512);
    for (const auto& [name, picture] : assets) SaveBmpFile(dir.path() + "ro-buttons/" + name, picture);
    ASSERT_TRUE(buttons.MakeReadOnly());
    document.folders.ButtonsDir = dir.path() + "ro-buttons/";
    ComposeSkin(document);
    const std::string readOnly = ErrorOf([&] { SaveSheetAsPng(document, dir.path() + "out.png"); });
    EXPECT_NE(readOnly.find("файловая система только для чтения"), std::string::npos) << readOnly;
    EXPECT_FALSE(fs::IsFile(dir.path() + "out.png"));
  });
}

TEST_F(ExportFaults, DamagedAssetStopsTheCompositionUntilItIsBack) {
  const Bitmap good = document.sheet.Picture();
  const auto repeat = fs::ReadFile(AssetFile("Repeat.bmp"));
  fs::WriteFileReplacing(AssetFile("Repeat.bmp"), std::string("BM\x10\x00garbage", 11));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Repeat));  // as after an edit in a paint program
  try {
    ComposeSkin(document);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kInvalidBitmap);
  }
  fs::RemoveFile(AssetFile("Repeat.bmp"));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Repeat));
  EXPECT_THROW(ComposeSkin(document), Error);
  // Export still writes the sheet as it stands.
  ExportSkin(document);
  EXPECT_TRUE(fs::IsFile(Files() + "siemens_iw.png"));
  fs::WriteFileReplacing(AssetFile("Repeat.bmp"), repeat);
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Repeat));
  ComposeSkin(document);
  EXPECT_EQ(document.sheet.Picture(), good);
}

TEST_F(ExportFaults, CrashingPackageToolEndsTheWaitWithAnError) {
  testing::RecordingPanel panel;
  const std::string crash = ErrorOf([&] { BuildPackage("\"$R\" MP3.pkg; kill -SEGV $$", dir.path() + "Skin", 20000); });
  EXPECT_NE(crash.find("остановлена сигналом 11"), std::string::npos) << crash;
  EXPECT_FALSE(fs::IsFile(dir.path() + "Skin.SIS"));
  EXPECT_TRUE(panel.lines.empty() || panel.lines.back() != "Файл сохранен!");
  // The skin files of the package folder are complete.
  EXPECT_EQ(fs::ReadFile(document.folders.PlayerDir + "siemens_iw.png"), EncodeSheetPng(document.sheet.Picture()));
}

TEST_F(ExportFaults, ReadOnlyPackageTargetEndsWithAnError) {
  testing::WithMountRights([&] {
    SmallDisk target(dir.path() + "target", 256);
    REQUIRE_DISK(target);
    ASSERT_TRUE(target.MakeReadOnly());
    try {
      BuildPackage("exec \"$R\" \"$@\"", dir.path() + "target/Skin", 20000);
      FAIL();
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("target/Skin.SIS"), std::string::npos) << e.what();
      // Told at once, with the reason: trying the copy again could not help.
      EXPECT_NE(std::string(e.what()).find("файловая система только для чтения"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::IsFile(document.folders.PlayerDir + "MP3.SIS"));
  });
}

}  // namespace
}  // namespace tw
