/*
 * Checks the choice of data folder at two levels. A table drives DataFolder with invented paths,
 * since it reads nothing from disk, and a fixture builds a small install tree in a temporary
 * folder for PrepareDataFolder, which resolves links and creates folders.
 */
#include "assets/data_folder.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/test_support.h"

namespace tw {
namespace {

TEST(DataFolderTest, MovesToDocumentsOnlyForTheInstalledProgramFolder) {
  struct Case {
    const char* exe;
    const char* bindir;
    const char* documents;
    const char* expected;
  };
  // The first two rows differ from the install folder by a final slash at most and must match. A
  // sub-folder and a parent of it must not, so a comparison by prefix would fail here.
  const Case cases[] = {
      {"/usr/bin/", "/usr/bin", "/home/u/Documents", "/home/u/Documents/Taliwen/"},
      {"/usr/bin", "/usr/bin/", "/home/u/Documents/", "/home/u/Documents/Taliwen/"},
      {"/root/build/bin/", "/usr/bin", "/root/Documents", "/root/build/bin/"},
      {"/usr/bin/x/", "/usr/bin", "/home/u/Documents", "/usr/bin/x/"},
      {"/usr/", "/usr/bin", "/home/u/Documents", "/usr/"},
      {"/usr/bin/", "/usr/bin", "", "/usr/bin/"},
      {"/usr/bin/", "", "/home/u/Documents", "/usr/bin/"},
      {"/opt/t/bin/", "/opt/t/bin", "/home/u/Documents", "/home/u/Documents/Taliwen/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolder(c.exe, c.bindir, c.documents), c.expected) << c.exe << " | " << c.bindir << " | " << c.documents;
  }
}

class PrepareDataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bindir = tmp.path() + "prefix/bin/";
    // Left uncreated on purpose: the tests can then tell whether the call made it.
    documents = tmp.path() + "home/Documents";
    ASSERT_TRUE(fs::CreateDir(tmp.path() + "prefix"));
    ASSERT_TRUE(fs::CreateDir(bindir));
  }
  testing::TempDir tmp;
  std::string bindir, documents;
};

TEST_F(PrepareDataFolderTest, InstalledProgramGetsItsFoldersInDocuments) {
  // Documents/ itself does not exist yet, as in a fresh home.
  const std::string folder = PrepareDataFolder(bindir, bindir, documents);
  EXPECT_EQ(folder, documents + "/Taliwen/");
  EXPECT_TRUE(fs::IsDirectory(folder + "MP3_Player"));
  // A second start finds them in place.
  EXPECT_EQ(PrepareDataFolder(bindir, bindir, documents), folder);
}

TEST_F(PrepareDataFolderTest, ReachedThroughALinkItIsStillTheInstalledProgram) {
  const std::string link = tmp.path() + "link";
  ASSERT_EQ(::symlink((tmp.path() + "prefix").c_str(), link.c_str()), 0);
  // The link stands once on the executable's side and once on the install side, because both are
  // resolved before they are compared.
  EXPECT_EQ(PrepareDataFolder(link + "/bin", bindir, documents), documents + "/Taliwen/");
  EXPECT_EQ(PrepareDataFolder(bindir, link + "/bin/", documents), documents + "/Taliwen/");
}

TEST_F(PrepareDataFolderTest, AnyOtherCopyKeepsItsFoldersBesideItselfAndCreatesNothing) {
  const std::string other = tmp.path() + "unpacked/";
  ASSERT_TRUE(fs::CreateDir(other));
  EXPECT_EQ(PrepareDataFolder(other, bindir, documents), other);
  EXPECT_EQ(PrepareDataFolder(bindir, bindir, ""), bindir);
  EXPECT_EQ(PrepareDataFolder(bindir, "", documents), bindir);
  // None of the three calls above may have made even the parent of the documents folder.
  EXPECT_FALSE(fs::IsDirectory(tmp.path() + "home"));
}

}  // namespace
}  // namespace tw
