#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_child.h"
#include "platform/test_support.h"

namespace tw::fs {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

unsigned ModeOf(const std::string& path) {
  // lstat reports on the name itself, so for a link this would give the link's own mode; the tests
  // pass it the real file.
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Only the names a test made: no temporary file is left beside them.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> n;
  for (const Entry& e : List(dir)) n.push_back(e.name);
  std::sort(n.begin(), n.end());
  return n;
}

TEST(SaveDocument, ReplacesWholeAndKeepsTheMode) {
  testing::TempDir dir;
  const std::string path = dir.path() + "p.taliwen";
  WriteFileReplacing(path, std::string("old"));
  // Differs from the 0644 a new file gets under umask 022, so a lost mode would show.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  SaveDocument(path, Bytes("new"));
  EXPECT_EQ(ReadFile(path), Bytes("new"));
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"p.taliwen"});
  // A new file gets the usual mode of new files.
  const mode_t mask = ::umask(022);
  // The file is created with 0666, and 0666 without the bits of 022 is 0644. The umask belongs to
  // the whole process, so it is put back before the check.
  SaveDocument(dir.path() + "q.taliwen", Bytes("q"));
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir.path() + "q.taliwen"), 0644u);
}

TEST(SaveDocument, RefusesWhatTheUserMayNotWrite) {
  // The mode bits decide, for root as for anyone: a file marked read-only is not replaced.
  testing::TempDir dir;
  // One refusal: make puts the obstacle at the path, and says is a piece of the message expected.
  // An ASSERT that fails inside make leaves just that lambda, and the loop below goes on.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* says;
  } cases[] = {
      {"read-only", [](const std::string& p) {
         WriteFileReplacing(p, std::string("kept"));
         ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
       }, "защищён от записи"},
      {"a folder", [](const std::string& p) { ASSERT_TRUE(CreateDir(p)); }, "папка"},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "не обычный файл"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir here;
    const std::string path = here.path() + "p.taliwen";
    c.make(path);
    // Taken after make, so the list holds the obstacle itself and a leftover temporary file would
    // be the difference.
    const auto before = Names(here.path());
    try {
      SaveDocument(path, Bytes("new"));
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(Names(here.path()), before);
    // Guards the read: a folder has no contents to compare, and opening a pipe for reading can
    // block while it has no writer.
    if (IsFile(path)) {
      EXPECT_EQ(ReadFile(path), Bytes("kept"));
    }
  }
}

TEST(SaveDocument, WritesThroughLinks) {
  testing::TempDir dir;
  ASSERT_TRUE(CreateDir(dir.path() + "real"));
  const std::string target = dir.path() + "real/p.taliwen";
  WriteFileReplacing(target, std::string("old"));
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // A relative link, and a link to that link.
  ASSERT_EQ(::symlink("real/p.taliwen", (dir.path() + "link.taliwen").c_str()), 0);
  // This link is absolute and the one before relative, so one save takes both branches of
  // FollowLinks.
  ASSERT_EQ(::symlink((dir.path() + "link.taliwen").c_str(), (dir.path() + "link2.taliwen").c_str()), 0);
  SaveDocument(dir.path() + "link2.taliwen", Bytes("new"));
  // A rename onto the path as given would have put a regular file in the link's place.
  EXPECT_EQ(KindOf(dir.path() + "link.taliwen"), Kind::Link);
  EXPECT_EQ(KindOf(dir.path() + "link2.taliwen"), Kind::Link);
  EXPECT_EQ(ReadFile(target), Bytes("new"));
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(Names(dir.path() + "real"), std::vector<std::string>{"p.taliwen"});
  // A link to a file not yet there makes the file.
  ASSERT_EQ(::symlink("real/fresh.taliwen", (dir.path() + "dangling.taliwen").c_str()), 0);
  SaveDocument(dir.path() + "dangling.taliwen", Bytes("fresh"));
  EXPECT_EQ(ReadFile(dir.path() + "real/fresh.taliwen"), Bytes("fresh"));
  // A loop of links is refused.
  ASSERT_EQ(::symlink("loop.taliwen", (dir.path() + "loop.taliwen").c_str()), 0);
  // The link leads back to itself in each round, so FollowLinks runs out of rounds and throws
  // before a temporary file is made.
  EXPECT_THROW(SaveDocument(dir.path() + "loop.taliwen", Bytes("x")), Error);
}

// A temporary file `age` seconds old: what a save killed that long ago left.
void LeaveTemp(const std::string& path, int age) {
  const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  ASSERT_GE(fd.get(), 0) << path;
  ASSERT_EQ(::write(fd.get(), "half", 4), 4);
  struct timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= age;
  times[1] = times[0];
  ASSERT_EQ(::futimens(fd.get(), times), 0);
}

// What a killed save leaves beside a user's file goes at the next save of it, by each way of
// saving, and at its next open; nothing that is not certainly such a leftover is touched.
TEST(StaleTemps, GoAtTheNextSaveAndNothingElseDoes) {
  const std::vector<std::uint8_t> bytes = Bytes("new");
  const struct {
    const char* name;
    std::function<void(const std::string&)> save;
  } saves[] = {
      {"SaveDocument", [&](const std::string& p) { SaveDocument(p, bytes); }},
      {"ReplaceFile", [&](const std::string& p) { ReplaceFile(p, bytes, Durability::Synced); }},
      {"CopyFileReplacing", [&](const std::string& p) {
         ReplaceFile(p + ".src", bytes, Durability::Scratch);
         CopyFileReplacing(p + ".src", p, Durability::Synced);
         RemoveFile(p + ".src");
       }},
      {"ReplacePair", [&](const std::string& p) {
         ReplacePair(p, bytes, p + ".txt", "t", Durability::Synced);
         RemoveFile(p + ".txt");
       }},
      {"RemoveStaleTemps, as an open calls it", [&](const std::string& p) { RemoveStaleTemps(p); }},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.name);
    testing::TempDir dir;
    const std::string path = dir.path() + "P.taliwen";
    ReplaceFile(path, std::string_view("old"), Durability::Scratch);
    const std::string stale = TempNameBeside(path), stale2 = TempNameBeside(path);
    LeaveTemp(stale, 3600);
    LeaveTemp(stale2, 5);
    // Written since this process began: another running copy's save may be writing it.
    const std::string fresh = TempNameBeside(path);
    LeaveTemp(fresh, -5);
    // Old, but held: another copy's save that began before us is still writing it.
    const std::string held = TempNameBeside(path);
    LeaveTemp(held, 3600);
    const Fd holder(::open(held.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX | LOCK_NB), 0);
    // Other names, all old: near misses of the pattern, another file's leftover, a folder and
    // a link of the pattern.
    const std::string d = dir.path();
    const std::vector<std::string> others{d + ".P.taliwen.0123456789ABCDEF.tmp", d + ".P.taliwen.tmp",
                                          d + ".P.taliwen.0123456789abcdef.tmp.bak", d + "P.taliwen.0123456789abcdef.tmp",
                                          d + ".P.taliwen.0123456789abcde.tmp",   d + ".Q.taliwen.0123456789abcdef.tmp"};
    for (const std::string& o : others) LeaveTemp(o, 3600);
    const std::string folder = TempNameBeside(path), link = TempNameBeside(path);
    ASSERT_TRUE(CreateDir(folder));
    ASSERT_EQ(::symlink(stale.c_str(), link.c_str()), 0);
    // Another user's, where there is another user to be: only root can make one here.
    const std::string foreign = TempNameBeside(path);
    if (::geteuid() == 0) {
      LeaveTemp(foreign, 3600);
      ASSERT_EQ(::chown(foreign.c_str(), testing::kNobodyUid, testing::kNogroupGid), 0);
    }

    s.save(path);
    EXPECT_FALSE(IsFile(stale));
    EXPECT_FALSE(IsFile(stale2));
    EXPECT_TRUE(IsFile(fresh));
    EXPECT_TRUE(IsFile(held));
    for (const std::string& o : others) EXPECT_TRUE(IsFile(o)) << o;
    EXPECT_TRUE(IsDirectory(folder));
    EXPECT_EQ(KindOf(link), Kind::Link);
    if (::geteuid() == 0) {
      EXPECT_TRUE(IsFile(foreign));
    }
  }
}

}  // namespace
}  // namespace tw::fs
