#include "assets/work_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "assets/builtin.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "platform/test_child.h"
#include "platform/test_support.h"

namespace tw {
namespace {

using testing::TempDir;

void Write(const std::string& path, const std::string& text) { fs::WriteFileReplacing(path, text); }
std::string Read(const std::string& path) {
  auto b = fs::ReadFile(path);
  return {b.begin(), b.end()};
}
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::List(dir)) names.insert(e.name);
  return names;
}

class WorkFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = tmp.path() + "root/";
    exe = tmp.path() + "exe/";
    fs::CreateDir(exe);
    setenv("TALIWEN_TEMP_ROOT", root.c_str(), 1);
    cwd = fs::CurrentDir();
  }
  void TearDown() override {
    fs::ChangeDir(cwd);
    unsetenv("TALIWEN_TEMP_ROOT");
  }
  TempDir tmp;
  std::string root, exe, cwd;
  WorkFolders f;
};

TEST_F(WorkFoldersTest, WritesTheTwentyFourPictures) {
  PrepareWorkFolders(f, exe);
  EXPECT_EQ(f.ButtonsDir, root + "Temp_MP3_Buttons/");
  EXPECT_EQ(f.PlayerDir, root + "MP3_Player_files/");
  EXPECT_EQ(f.PlayerSourceDir, exe + "MP3_Player/");

  std::set<std::string> expected(AssetFileNames.begin(), AssetFileNames.end());
  expected.insert("NullPicture.bmp");
  EXPECT_EQ(Names(f.ButtonsDir), expected);

  const std::map<std::string, std::size_t> sizes{{"BackBlue.bmp", 342},   {"Buttonall.bmp", 2406},
                                                 {"Column.bmp", 1622},    {"Shuffle.bmp", 1066},
                                                 {"NextSong.bmp", 306},   {"Picture.bmp", 105654},
                                                 {"Button4.bmp", 2406},   {"PreviousSong.bmp", 306}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(fs::ReadFile(f.ButtonsDir + name).size(), size) << name;
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "NullPicture.bmp"), fs::ReadFile(f.ButtonsDir + "Picture.bmp"));

  for (std::string_view name : AssetFileNames) {
    const Bitmap b = LoadBmpFile(f.ButtonsDir + std::string(name));
    const Rgb key = name == "Column.bmp" ? kBlack : kWhite;
    EXPECT_EQ(b.Pixel(0, b.Height() - 1), key) << name;
  }
  const Bitmap column = LoadBmpFile(f.ButtonsDir + "Column.bmp");
  for (int x = 0; x < 65; ++x) {
    const bool stroke = x >= 3 && (x - 3) % 5 < 2;
    for (int y = 0; y < 8; ++y) {
      const Rgb c = column.Pixel(x, y);
      EXPECT_EQ(c.r > 128, stroke) << x << "," << y;
    }
  }
  // Any spelling reaches the file.
  EXPECT_EQ(AssetPath(f, "backRed.bmp"), f.ButtonsDir + "Backred.bmp");
  EXPECT_EQ(LoadAsset(f, "SHUFFLE.BMP").Width(), 30);
}

TEST_F(WorkFoldersTest, NextStartReplacesAnImportedPicture) {
  PrepareWorkFolders(f, exe);
  const auto stock = fs::ReadFile(f.ButtonsDir + "Picture.bmp");
  SaveBmpFile(f.ButtonsDir + "Picture.bmp", Bitmap(176, 200, Rgb{1, 2, 3}));
  Write(f.ButtonsDir + "leftover.txt", "x");
  WorkFolders again;
  PrepareWorkFolders(again, exe);
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "Picture.bmp"), stock);
  EXPECT_TRUE(fs::IsFile(f.ButtonsDir + "leftover.txt"));  // start-up does not empty the folder
}

TEST_F(WorkFoldersTest, CopiesThePlayerFilesFlatByTheRules) {
  const std::string src = exe + "MP3_Player/";
  fs::CreateDir(src);
  Write(src + "a.txt", "top");
  Write(src + "readonly.txt", "ro");
  ::chmod((src + "readonly.txt").c_str(), 0444);
  Write(src + ".hidden", "h");
  ::mkfifo((src + "fifo").c_str(), 0600);
  Write(tmp.path() + "outside.txt", "outside");
  ::symlink((tmp.path() + "outside.txt").c_str(), (src + "link.txt").c_str());
  fs::CreateDir(tmp.path() + "outdir");
  Write(tmp.path() + "outdir/far.txt", "far");
  ::symlink((tmp.path() + "outdir").c_str(), (src + "linkdir").c_str());
  fs::CreateDir(src + "sub");
  Write(src + "sub/a.txt", "deep");
  Write(src + "sub/b.txt", "b");
  fs::CreateDir(src + "sub/deeper");
  Write(src + "sub/deeper/c.txt", "c");
  fs::CreateDir(src + ".dot");
  Write(src + ".dot/d.txt", "d");
  fs::CreateDir(src + "locked");
  Write(src + "locked/e.txt", "e");
  ::chmod((src + "locked").c_str(), 0555);

  PrepareWorkFolders(f, exe);
  ::chmod((src + "locked").c_str(), 0755);

  EXPECT_EQ(Names(f.PlayerDir), (std::set<std::string>{"a.txt", "readonly.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Read(f.PlayerDir + "a.txt"), "deep");  // the deeper file is met last
  EXPECT_EQ(Read(f.PlayerDir + "readonly.txt"), "ro");
  EXPECT_EQ(fs::CurrentDir(), src);
}

TEST_F(WorkFoldersTest, MissingPlayerFolderCopiesNothing) {
  PrepareWorkFolders(f, exe);
  EXPECT_TRUE(Names(f.PlayerDir).empty());
  EXPECT_EQ(fs::CurrentDir(), cwd);
}

TEST_F(WorkFoldersTest, RemovalLeavesOtherContentsAndNeverFollowsLinks) {
  PrepareWorkFolders(f, exe);
  Write(tmp.path() + "precious.txt", "keep");
  fs::CreateDir(tmp.path() + "precious");
  Write(tmp.path() + "precious/p.txt", "keep");
  ::symlink((tmp.path() + "precious.txt").c_str(), (f.ButtonsDir + "l1").c_str());
  ::symlink((tmp.path() + "precious").c_str(), (f.PlayerDir + "l2").c_str());
  fs::CreateDir(f.PlayerDir + "nested");
  Write(f.PlayerDir + "nested/n.txt", "n");
  Write(root + "other.txt", "mine");

  RemoveWorkFolders(f);
  EXPECT_EQ(Names(root), (std::set<std::string>{"other.txt"}));
  EXPECT_EQ(Read(tmp.path() + "precious.txt"), "keep");
  EXPECT_EQ(Read(tmp.path() + "precious/p.txt"), "keep");

  fs::RemoveFile(root + "other.txt");
  WorkFolders again;
  PrepareWorkFolders(again, exe);
  RemoveWorkFolders(again);
  EXPECT_EQ(fs::KindOf(root), fs::Kind::Missing);
}

TEST_F(WorkFoldersTest, UnsafeRootsAreRefused) {
  fs::CreateDir(tmp.path() + "elsewhere");
  ::symlink((tmp.path() + "elsewhere").c_str(), (tmp.path() + "root").c_str());
  EXPECT_THROW(PrepareWorkFolders(f, exe), Error);
  EXPECT_FALSE(f.set);  // nothing will be removed at close
  EXPECT_TRUE(Names(tmp.path() + "elsewhere").empty());
  // The paths are all there and absolute, but no command may use them.
  EXPECT_EQ(f.ButtonsDir, root + "Temp_MP3_Buttons/");
  EXPECT_EQ(f.PlayerDir, root + "MP3_Player_files/");
  EXPECT_EQ(f.PlayerSourceDir, exe + "MP3_Player/");
  EXPECT_FALSE(f.ready);
  EXPECT_NE(f.failure.find("символической ссылкой"), std::string::npos) << f.failure;
  try {
    AssetPath(f, "Picture.bmp");
    ADD_FAILURE() << "an asset path after a refused root";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Рабочие папки не подготовлены: " + f.failure);
  }

  fs::RemoveFile(tmp.path() + "root");
  fs::CreateDir(root);
  ::chmod(root.c_str(), 0777);
  EXPECT_THROW(PrepareWorkFolders(f, exe), Error);

  // A folder of another user: root gives its own away; anyone else names the system's "/".
  if (::geteuid() == 0) {
    ::chmod(root.c_str(), 0700);
    ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
  } else {
    struct stat st {};
    ASSERT_EQ(::lstat("/", &st), 0);
    ASSERT_NE(st.st_uid, ::getuid());
    setenv("TALIWEN_TEMP_ROOT", "/", 1);
  }
  try {
    PrepareWorkFolders(f, exe);
    ADD_FAILURE() << "another user's folder was taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("принадлежит другому пользователю"), std::string::npos) << e.what();
  }
}

TEST_F(WorkFoldersTest, UnwritableRootFailsAtTheFirstPicture) {
  fs::CreateDir(root, 0500);
  testing::AsUnprivilegedUser({tmp.path()}, [&] {
    try {
      PrepareWorkFolders(f, exe);
      ADD_FAILURE() << "start-up wrote into a read-only root";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("BackBlue.bmp"), std::string::npos) << e.what();
    }
    EXPECT_EQ(fs::KindOf(f.ButtonsDir), fs::Kind::Missing);  // the refused folder
  });
  ::chmod(root.c_str(), 0700);
}

TEST(WorkRoot, DefaultsArePrivatePerUser) {
  unsetenv("TALIWEN_TEMP_ROOT");
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = xdg ? xdg : "";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(WorkRootPath(), "/tmp/Temp-" + std::to_string(::getuid()) + "/");
  setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(WorkRootPath(), "/run/user/7/Temp/");
  if (xdg) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(WorkFoldersTest, ARelativeRootIsTakenFromTheStartFolderOnce) {
  ASSERT_TRUE(fs::ChangeDir(tmp.path()));
  setenv("TALIWEN_TEMP_ROOT", "rel", 1);
  fs::CreateDir(exe + "MP3_Player");  // start-up enters it
  PrepareWorkFolders(f, "exe/");
  EXPECT_EQ(f.TempRoot, tmp.path() + "rel/");
  EXPECT_EQ(f.ExeDir, exe);
  EXPECT_TRUE(f.ready);
  EXPECT_EQ(fs::CurrentDir(), exe + "MP3_Player/");
  // The current folder moved; the paths did not.
  EXPECT_TRUE(fs::IsFile(AssetPath(f, "Picture.bmp")));
  EXPECT_EQ(AssetPath(f, "Picture.bmp"), tmp.path() + "rel/Temp_MP3_Buttons/Picture.bmp");
}

}  // namespace
}  // namespace tw
