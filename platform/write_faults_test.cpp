// Writes on a failing disk: a forked child whose fsync or write fails with EIO. Whatever fails,
// the file that was there is intact and nothing is left beside it; a user's file is not called
// saved unless it reached the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/safe_save.h"
#include "platform/test_child.h"
#include "platform/test_support.h"

namespace tw::fs {
namespace {

using testing::DiskFault;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> n;
  for (const Entry& e : List(dir)) n.push_back(e.name);
  std::sort(n.begin(), n.end());
  return n;
}

std::string Text(const std::string& path) {
  const std::vector<std::uint8_t> b = ReadFile(path);
  return {b.begin(), b.end()};
}

TEST(WriteFaults, AFailedSyncOrWriteKeepsTheOldFileAndLeavesNothing) {
  const std::vector<std::uint8_t> bytes(100000, 'n');
  const struct {
    const char* name;
    std::function<void(const std::string& path)> write;
  } writers[] = {
      {"ReplaceFile, synced", [&](const std::string& p) { ReplaceFile(p, bytes, Durability::Synced); }},
      {"SaveDocument", [&](const std::string& p) { SaveDocument(p, bytes); }},
      {"ReplacePair, synced", [&](const std::string& p) { ReplacePair(p + ".png", bytes, p, "new", Durability::Synced); }},
      {"CopyFileReplacing, synced", [&](const std::string& p) { CopyFileReplacing(p + ".src", p, Durability::Synced); }},
  };
  for (const DiskFault fault : {DiskFault::Sync, DiskFault::Write}) {
    for (const auto& w : writers) {
      SCOPED_TRACE(std::string(w.name) + ", " + testing::NameOf(fault));
      testing::TempDir dir;
      const std::string path = dir.path() + "P.taliwen";
      ReplaceFile(path, std::string_view("old"), Durability::Scratch);
      ReplaceFile(path + ".png", std::string_view("old picture"), Durability::Scratch);
      ReplaceFile(path + ".src", std::string_view("copied"), Durability::Scratch);
      const std::vector<std::string> before = Names(dir.path());
      testing::WithDiskFault(fault, [&] {
        const std::string said = testing::ErrorOf([&] { w.write(path); });
        EXPECT_EQ(said.rfind("Не удалось записать файл \"" + path, 0), 0u) << said;
        EXPECT_NE(said.find("ошибка ввода-вывода на диске"), std::string::npos) << said;
      });
      EXPECT_EQ(Text(path), "old");
      EXPECT_EQ(Text(path + ".png"), "old picture");
      EXPECT_EQ(Names(dir.path()), before);
    }
  }
}

// A working file is not synced: a failing sync does not touch it, a failing write does.
TEST(WriteFaults, AScratchFileIsNotSynced) {
  testing::TempDir dir;
  const std::string path = dir.path() + "Picture.bmp";
  testing::WithDiskFault(DiskFault::Sync, [&] { EXPECT_NO_THROW(ReplaceFile(path, std::string_view("new"), Durability::Scratch)); });
  EXPECT_EQ(Text(path), "new");
  testing::WithDiskFault(DiskFault::Write, [&] { EXPECT_THROW(ReplaceFile(path, std::string_view("newer"), Durability::Scratch), Error); });
  EXPECT_EQ(Text(path), "new");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Picture.bmp"});
}

}  // namespace
}  // namespace tw::fs
