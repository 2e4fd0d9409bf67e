/*
 * Runs the file layer against real folders, mounts and devices, and checks what callers get back
 * and what is left on disk: which entries it refuses to open, which mode a replaced file ends
 * with, which temporary names it recognises and how its errors read. The tests that write files do
 * so in temporary folders of their own. Two pieces of state go beyond those folders while a test
 * runs: the process's umask, and the mounts made for the write errors.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "platform/error.h"
#include "platform/test_child.h"
#include "platform/test_support.h"

namespace tw {
namespace {

// Each of these would make a plain open() or read() wait for ever, or read what is not a file.
TEST(OpenRegularFile, RefusesEveryEntryThatIsNotARegularFile) {
  testing::TempDir dir;
  const std::string fifo = dir.path() + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The message is searched for two parts, the fixed opening with the path asked for and the
  // reason. For file/deeper/inside the reason must name "file", the part of the path that is in
  // the way, and not the direct parent file/deeper.
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {fifo, "не обычный файл"},
      {"/dev/zero", "не обычный файл"},
      {dir.path(), "это папка, а не файл"},
      {dir.path() + "missing", "нет такого файла"},
      {dir.path() + "gone/missing", "папки " + dir.path() + "gone/ нет"},
      {dir.path() + "file/inside", dir.path() + "file — это файл, а не папка"},
      {dir.path() + "file/deeper/inside", dir.path() + "file — это файл, а не папка"},
  };
  // The table above holds only paths, so this file may be made after it; the last two cases need
  // it in place when they run.
  fs::WriteFileReplacing(dir.path() + "file", std::string("x"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      fs::ReadFile(c.path);
      // Reached only when the read returned, since a refusal jumps to the handler below.
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Не удалось открыть файл \"" + c.path + "\": "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The file is opened through a symbolic link, which OpenRegularFile follows, so the bytes read
// below must be those of the link's target.
TEST(OpenRegularFile, HandsBackABlockingDescriptorOfTheFile) {
  testing::TempDir dir;
  fs::WriteFileReplacing(dir.path() + "a", std::string("abc"));
  ASSERT_EQ(::symlink((dir.path() + "a").c_str(), (dir.path() + "link").c_str()), 0);
  const fs::Fd fd = fs::OpenRegularFile(dir.path() + "link");
  // O_NONBLOCK belongs to the open file description, so F_GETFL shows whether it was left on after
  // the opening.
  EXPECT_EQ(::fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0);
  // One byte more than the file holds, all zero: the read asks for 4 and gets 3, and the fourth
  // stays as the terminator EXPECT_STREQ needs.
  char buf[4] = {};
  EXPECT_EQ(::read(fd.get(), buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
}

using testing::ErrorOf;

// Reads the mode of the entry itself. The mask 07777 drops the file type bits and keeps the
// permissions with setuid, setgid and sticky. When lstat fails the test is marked failed and the
// zeroed struct gives mode 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Every way the program replaces a file: a file that was there keeps its mode, a new one gets
// the mode of new files (0666 less the umask), and nothing but the file is left in the folder.
TEST(ReplaceFile, KeepsTheModeOfTheFileItReplacesAndLeavesNothingBeside) {
  testing::TempDir dir;
  fs::ReplaceFile(dir.path() + "source", std::string_view("copied"), fs::Durability::Scratch);
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  // Each writer gets a target path and must leave only that file there, so one set of checks
  // serves them all.
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } writers[] = {
      {"ReplaceFile, scratch", [&](const std::string& p) { fs::ReplaceFile(p, bytes, fs::Durability::Scratch); }},
      {"ReplaceFile, synced", [&](const std::string& p) { fs::ReplaceFile(p, bytes, fs::Durability::Synced); }},
      {"CopyFileReplacing", [&](const std::string& p) {
         fs::CopyFileReplacing(dir.path() + "source", p, fs::Durability::Synced);
       }},
      {"ReplacePair, first", [&](const std::string& p) {
         // The partner file is removed again, so the listing at the end holds the same two names
         // for each writer.
         fs::ReplacePair(p, bytes, p + ".second", "text", fs::Durability::Synced);
         fs::RemoveFile(p + ".second");
       }},
      {"ReplacePair, second", [&](const std::string& p) {
         fs::ReplacePair(p + ".first", bytes, p, "new", fs::Durability::Scratch);
         fs::RemoveFile(p + ".first");
       }},
  };
  // The mask tells the two rules apart. A new file gets 0666 less 027, which is 0640, while 0604
  // put through the same mask would shrink to 0600, so a kept 0604 shows the old mode was restored
  // in full.
  const mode_t mask = ::umask(027);
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    testing::TempDir here;
    const std::string kept = here.path() + "kept", fresh = here.path() + "fresh";
    fs::ReplaceFile(kept, std::string_view("old"), fs::Durability::Scratch);
    ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
    w.write(kept);
    w.write(fresh);
    EXPECT_EQ(ModeOf(kept), 0604u);
    EXPECT_EQ(ModeOf(fresh), 0640u);
    EXPECT_EQ(fs::ReadFile(kept), fs::ReadFile(fresh));
    EXPECT_NE(fs::ReadFile(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    std::vector<std::string> names;
    for (const fs::Entry& e : fs::List(here.path())) names.push_back(e.name);
    // List gives names in the file system's order, so they are sorted before being compared. A
    // forgotten temporary file would show up here as a third name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "kept"}));
  }
  ::umask(mask);
}

// Sixteen random hex digits are 64 bits, so a repeat among 1000 names would point to a broken
// generator and not to chance.
TEST(TempNameBeside, MakesFreshNamesThatOnlyTheirFileClaims) {
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = fs::TempNameBeside("/d/P.taliwen");
    // rfind from position 0 tests only the start of the name; the three characters of "/d/" are
    // then cut off, as IsTempOf takes an entry's bare name.
    ASSERT_EQ(name.rfind("/d/", 0), 0u) << name;
    EXPECT_TRUE(fs::IsTempOf(name.substr(3), "P.taliwen")) << name;
    EXPECT_FALSE(fs::IsTempOf(name.substr(3), "Q.taliwen")) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
  // Each name misses the pattern in one way: a cut suffix, capital hex digits, no leading dot, 15
  // digits, 17 digits, and a "g" among the digits. The match must be this strict because
  // RemoveStaleTemps chooses what to delete by it.
  for (const char* other : {".P.taliwen.0123456789abcdef.tm", ".P.taliwen.0123456789ABCDEF.tmp", "P.taliwen.0123456789abcdef.tmp",
                            ".P.taliwen.0123456789abcde.tmp", ".P.taliwen.0123456789abcdefa.tmp", ".P.taliwen.0123456789abcdeg.tmp"}) {
    EXPECT_FALSE(fs::IsTempOf(other, "P.taliwen")) << other;
  }
}

// The file layer's write errors name the file and the real cause in plain words: a read-only or
// full disk, a closed folder, and a folder that is missing because it could not be made.
TEST(FileErrors, NameTheFileAndTheRealCause) {
  testing::WithMountRights([&] {
    testing::TempDir dir;
    const std::string ro = dir.path() + "ro/", full = dir.path() + "full/";
    fs::CreateDir(ro);
    fs::CreateDir(full);
    ASSERT_EQ(::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=16k"), 0) << std::strerror(errno);
    ASSERT_EQ(::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=8k"), 0) << std::strerror(errno);
    const struct {
      std::string path;
      std::string text;
    } cases[] = {
        {ro + "a.txt", "Не удалось записать файл \"" + ro + "a.txt\": файловая система только для чтения"},
        {ro + "Buttons/a.bmp", "Не удалось записать файл \"" + ro + "Buttons/a.bmp\": папки " + ro +
                                   "Buttons/ нет, и её нельзя создать: файловая система только для чтения"},
        {full + "big", "Не удалось записать файл \"" + full + "big\": нет места на диске"},
    };
    for (const auto& c : cases) {
      // The text is 64 KiB, well over the 8 KiB given to the "full" mount, so that write runs out
      // of space. Messages are compared whole, so a change of wording in the file layer must be
      // made here too.
      EXPECT_EQ(ErrorOf([&] { fs::WriteFileReplacing(c.path, std::string(64 << 10, 'x')); }), c.text);
    }
    ::umount2(ro.c_str(), MNT_DETACH);
    ::umount2(full.c_str(), MNT_DETACH);
  });

  testing::TempDir dir;
  const std::string closed = dir.path() + "closed/";
  fs::CreateDir(closed);
  ::chmod(closed.c_str(), 0555);
  // Root passes over permission bits, so mode 0555 refuses a write only when it is tried as an
  // ordinary user.
  testing::AsUnprivilegedUser({dir.path()}, [&] {
    EXPECT_EQ(ErrorOf([&] { fs::WriteFileReplacing(closed + "a.txt", std::string("x")); }),
              "Не удалось записать файл \"" + closed + "a.txt\": нет доступа");
    // Here sub/ is missing and cannot be made, so the message must name both the missing folder
    // and the closed one above it that refused.
    EXPECT_EQ(ErrorOf([&] { fs::WriteFileReplacing(closed + "sub/a.txt", std::string("x")); }),
              "Не удалось записать файл \"" + closed + "sub/a.txt\": папки " + closed +
                  "sub/ нет, и её нельзя создать: нет доступа к папке " + closed);
  });
  ::chmod(closed.c_str(), 0755);
}

}  // namespace
}  // namespace tw
