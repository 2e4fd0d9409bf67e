// The helpers of platform/test_child.h: the body meets the permission bits or may mount, what it
// writes is shared, and a child that dies fails the test.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs.h"
#include "platform/test_child.h"
#include "platform/test_support.h"

namespace tw {
namespace {

constexpr long kTmpfsMagic = 0x01021994;

// Mode 0 shuts out even the owner, but not root, so the read fails with EACCES only if the body
// runs without root's rights.
TEST(ForkedChecks, TheBodyMeetsPermissionBitsAndSharesItsFiles) {
  testing::TempDir dir;
  const std::string locked = dir.path() + "locked";
  fs::WriteFileReplacing(locked, std::string("secret"));
  ::chmod(locked.c_str(), 0);
  // The folder's owner before the body runs is what all three entries must have afterwards,
  // including the file that the body itself makes.
  struct stat before {};
  ASSERT_EQ(::lstat(dir.path().c_str(), &before), 0);

  testing::AsUnprivilegedUser({dir.path()}, [&] {
    EXPECT_NE(::geteuid(), 0u);
    errno = 0;
    const int fd = ::open(locked.c_str(), O_RDONLY);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EACCES);
    if (fd >= 0) ::close(fd);
    fs::WriteFileReplacing(dir.path() + "made", std::string("by the body"));
  });

  EXPECT_TRUE(fs::IsFile(dir.path() + "made"));
  for (const std::string& path : {dir.path(), locked, dir.path() + "made"}) {
    struct stat st {};
    // lstat needs no right to the file itself, so mode 0 does not stop it.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, before.st_uid) << path;
    EXPECT_EQ(st.st_gid, before.st_gid) << path;
  }
}

TEST(ForkedChecks, TheBodyMayMountASmallTmpfs) {
  testing::TempDir dir;
  const std::string at = dir.path() + "disk";
  fs::CreateDir(at);
  testing::WithMountRights([&] {
    // A failed ASSERT leaves only this lambda, so the unmount below is skipped when nothing was
    // mounted.
    ASSERT_EQ(::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=16k"), 0) << std::strerror(errno);
    struct statfs sf {};
    ASSERT_EQ(::statfs(at.c_str(), &sf), 0);
    EXPECT_EQ(long(sf.f_type), kTmpfsMagic);
    EXPECT_EQ(::umount2(at.c_str(), MNT_DETACH), 0);
  });
}

// Whichever helper forks here: root's drop to nobody, or a normal user's namespace.
TEST(ForkedChecks, AChildThatDiesFailsTheTest) {
  static testing::TempDir dir;
  if (::geteuid() == 0) {
    // _Exit ends the child at once, with no destructors run; the macro passes only if the helper
    // then adds exactly one non-fatal failure containing this text.
    EXPECT_NONFATAL_FAILURE(testing::AsUnprivilegedUser({dir.path()}, [] { std::_Exit(42); }),
                            "the child exited with 42");
  } else {
    // Only this branch can be skipped: root takes the other one, which does not ask for a user
    // namespace.
    if (!testing::child::CanEnterMountNamespace()) GTEST_SKIP() << "no user namespace for a normal user here";
    EXPECT_NONFATAL_FAILURE(testing::WithMountRights([] { std::_Exit(42); }), "the child exited with 42");
  }
}

}  // namespace
}  // namespace tw
