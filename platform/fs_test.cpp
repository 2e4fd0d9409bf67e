#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/test_support.h"

namespace tw {
namespace {

// Each of these would make a plain open() or read() wait for ever, or read what is not a file.
TEST(OpenRegularFile, RefusesEveryEntryThatIsNotARegularFile) {
  testing::TempDir dir;
  const std::string fifo = dir.path() + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {fifo, "Not a regular file"},
      {"/dev/zero", "Not a regular file"},
      {dir.path(), "Is a directory"},
      {dir.path() + "missing", "No such file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      fs::ReadFile(c.path);
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Cannot open file \"" + c.path + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(OpenRegularFile, HandsBackABlockingDescriptorOfTheFile) {
  testing::TempDir dir;
  fs::WriteFileReplacing(dir.path() + "a", std::string("abc"));
  ASSERT_EQ(::symlink((dir.path() + "a").c_str(), (dir.path() + "link").c_str()), 0);
  const fs::Fd fd = fs::OpenRegularFile(dir.path() + "link");
  EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
  char buf[4] = {};
  EXPECT_EQ(::read(fd.get(), buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
}

}  // namespace
}  // namespace tw
