/*
 * Runs start-up, asset lookup, the player copy and close on real folders in a temporary place, and
 * compares what is on the disk and in WorkFolders with what the rules promise. TALIWEN_TEMP_ROOT
 * steers the fixture's tests away from the user's own working folders, so it has to be set before
 * PrepareWorkFolders is called. Competing runs are played either by several WorkFolders in one
 * process or by forked children, which report through pipes, files and exit codes because gtest
 * results recorded in a child would not reach the parent. Tests that depend on permissions drop to
 * an unprivileged user, since root passes most mode checks.
 */
#include "assets/work_folders.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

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
// A set compares folders by their contents alone, whatever order the listing gives. Only the
// folder's own entries are named; what lies in sub-folders is not.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::List(dir)) names.insert(e.name);
  return names;
}

// Runs body in a forked child that then dies by SIGKILL, as a run the user kills: no close, no
// destructor. True when the body ran to its end without throwing.
bool RunAndKill(const std::function<void()>& body) {
  // A child inherits the unwritten part of the stdio buffers. Without this flush, both processes
  // could print the same text.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // An exception must not escape into the child's copy of the test runner, which would then go on
  // running tests. It becomes exit code 1, which the parent tells apart from the SIGKILL that
  // marks a finished body.
  if (pid == 0) {
    try {
      body();
    } catch (...) {
      ::_exit(1);
    }
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int st = 0;
  if (pid < 0 || ::waitpid(pid, &st, 0) != pid) return false;
  // Only death by SIGKILL counts: exit code 1 (the body threw) and any other signal both give
  // false.
  return WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL;
}

class WorkFoldersTest : public ::testing::Test {
 protected:
  // The root is named but not made, so that start-up has to create it, while exe/ must exist as
  // the program's folder. Tests that need a particular root, such as a link or one with other
  // rights, plant it at this path first.
  void SetUp() override {
    root = tmp.path() + "root/";
    exe = tmp.path() + "exe/";
    fs::CreateDir(exe);
    setenv("TALIWEN_TEMP_ROOT", root.c_str(), 1);
  }
  // Clears the variable whatever a test has set it to, since the environment outlives the fixture
  // and would reach the tests after it.
  void TearDown() override { unsetenv("TALIWEN_TEMP_ROOT"); }
  // Members are destroyed in reverse order, so f, with its lock, goes before the temporary folder
  // it works in.
  TempDir tmp;
  std::string root, exe;
  // Nothing the program does moves it.
  const std::string cwd = fs::CurrentDir();
  WorkFolders f;
};

TEST_F(WorkFoldersTest, WritesTheTwentyFourPictures) {
  PrepareWorkFolders(f, exe);
  EXPECT_EQ(f.ButtonsDir, root + "Temp_MP3_Buttons/");
  EXPECT_EQ(f.PlayerDir, root + "MP3_Player_files/");
  EXPECT_EQ(f.PlayerSourceDir, exe + "MP3_Player/");

  // 23 asset files and NullPicture.bmp make the 24 names. Comparing whole sets also catches a file
  // that should not be there.
  std::set<std::string> expected(AssetFileNames.begin(), AssetFileNames.end());
  expected.insert("NullPicture.bmp");
  EXPECT_EQ(Names(f.ButtonsDir), expected);

  // The sizes follow from a 24-bit BMP: 54 bytes of headers, then rows padded to a multiple of 4.
  // Picture.bmp is 54 + 200 * 176 * 3 = 105654; Column.bmp is 54 + 8 * 196 = 1622, its 65 * 3 =
  // 195 bytes a row padded to 196.
  const std::map<std::string, std::size_t> sizes{{"BackBlue.bmp", 342},   {"Buttonall.bmp", 2406},
                                                 {"Column.bmp", 1622},    {"Shuffle.bmp", 1066},
                                                 {"NextSong.bmp", 306},   {"Picture.bmp", 105654},
                                                 {"Button4.bmp", 2406},   {"PreviousSong.bmp", 306}};
  for (const auto& [name, size] : sizes) EXPECT_EQ(fs::ReadFile(f.ButtonsDir + name).size(), size) << name;
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "NullPicture.bmp"), fs::ReadFile(f.ButtonsDir + "Picture.bmp"));

  for (std::string_view name : AssetFileNames) {
    const Bitmap b = LoadBmpFile(f.ButtonsDir + std::string(name));
    // The pixel at x 0 of the last row is white in each picture but Column.bmp, where it is black.
    const Rgb key = name == "Column.bmp" ? kBlack : kWhite;
    EXPECT_EQ(b.Pixel(0, b.Height() - 1), key) << name;
  }
  const Bitmap column = LoadBmpFile(f.ButtonsDir + "Column.bmp");
  for (int x = 0; x < 65; ++x) {
    // Strokes are two pixels wide and repeat every five from x = 3: 3 and 4, 8 and 9, and so on up
    // to 63 and 64, which makes 13 strokes in the 65 columns.
    const bool stroke = x >= 3 && (x - 3) % 5 < 2;
    for (int y = 0; y < 8; ++y) {
      const Rgb c = column.Pixel(x, y);
      EXPECT_EQ(c.r > 128, stroke) << x << "," << y;
    }
  }
  // A file standing under another letter case is the same asset.
  fs::Rename(f.ButtonsDir + "Shuffle.bmp", f.ButtonsDir + "SHUFFLE.BMP");
  EXPECT_EQ(AssetPath(f, Asset::Shuffle), f.ButtonsDir + "SHUFFLE.BMP");
  EXPECT_EQ(LoadAsset(f, Asset::Shuffle).Width(), 30);
  EXPECT_EQ(AssetPath(f, Asset::Backred), f.ButtonsDir + "Backred.bmp");
}

TEST_F(WorkFoldersTest, ARootLeftByAKilledRunIsTakenOverAsItIs) {
  // The child's WorkFolders is never closed. Its lock ends with the process, but the lock file and
  // the folders stay on the disk for the next run to meet.
  ASSERT_TRUE(RunAndKill([&] {
    WorkFolders killed;
    PrepareWorkFolders(killed, exe);
    SaveBmpFile(killed.ButtonsDir + "Picture.bmp", Bitmap(176, 200, Rgb{1, 2, 3}));
    Write(killed.ButtonsDir + "leftover.txt", "x");
  }));
  ASSERT_TRUE(fs::IsFile(root + kWorkLockName));  // left behind, held by nobody now

  PrepareWorkFolders(f, exe);
  EXPECT_EQ(f.TempRoot, root);
  // No second root means that the leftover lock file did not count as a busy one.
  EXPECT_EQ(fs::KindOf(WorkRootOfRun(root, 2)), fs::Kind::Missing);
  // The stock picture again; start-up does not empty the folder.
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "Picture.bmp"), fs::ReadFile(f.ButtonsDir + "NullPicture.bmp"));
  // The killed run had painted this picture in another colour, so white shows that start-up wrote
  // it anew.
  EXPECT_EQ(LoadBmpFile(f.ButtonsDir + "Picture.bmp").Pixel(0, 0), kWhite);
  EXPECT_TRUE(fs::IsFile(f.ButtonsDir + "leftover.txt"));
  // Close empties the whole buttons folder, including leftover.txt, which this run did not write;
  // otherwise the root could not go.
  RemoveWorkFolders(f);
  EXPECT_EQ(fs::KindOf(root), fs::Kind::Missing);
}

TEST_F(WorkFoldersTest, ASecondRunWorksInARootOfItsOwnAndClosesOnlyThat) {
  PrepareWorkFolders(f, exe);
  // A changed picture marks the first root: were another run to prepare the same folder, it would
  // write the stock picture over it.
  SaveBmpFile(f.ButtonsDir + "Picture.bmp", Bitmap(176, 200, Rgb{1, 2, 3}));
  const auto changed = fs::ReadFile(f.ButtonsDir + "Picture.bmp");
  const std::set<std::string> assets = Names(f.ButtonsDir);

  // Locks are per open file: a second WorkFolders in this very process is another run.
  WorkFolders second, third;
  PrepareWorkFolders(second, exe);
  PrepareWorkFolders(third, exe);
  EXPECT_EQ(second.TempRoot, tmp.path() + "root.2/");
  EXPECT_EQ(second.ButtonsDir, tmp.path() + "root.2/Temp_MP3_Buttons/");
  EXPECT_EQ(second.PlayerDir, tmp.path() + "root.2/MP3_Player_files/");
  EXPECT_EQ(third.TempRoot, tmp.path() + "root.3/");
  EXPECT_TRUE(second.ready && third.ready);
  EXPECT_EQ(Names(second.ButtonsDir), assets);
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "Picture.bmp"), changed);

  RemoveWorkFolders(second);
  EXPECT_EQ(fs::KindOf(second.TempRoot), fs::Kind::Missing);
  // The freed root goes to the next run; the closed one's second close leaves it alone.
  WorkFolders fourth;
  // The search starts from the first root again: root is held by f, root.2 was just freed and
  // root.3 is held by third, so root.2 is the first free one.
  PrepareWorkFolders(fourth, exe);
  EXPECT_EQ(fourth.TempRoot, second.TempRoot);
  // second still has `set` true and paths naming root.2, which is fourth's now. Only the lock it
  // no longer holds keeps this call from deleting fourth's files.
  RemoveWorkFolders(second);
  EXPECT_EQ(Names(fourth.ButtonsDir), assets);
  RemoveWorkFolders(fourth);
  RemoveWorkFolders(third);

  EXPECT_EQ(Names(f.ButtonsDir), assets);
  EXPECT_EQ(fs::ReadFile(f.ButtonsDir + "Picture.bmp"), changed);
  RemoveWorkFolders(f);
  EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"exe"}));
}

TEST_F(WorkFoldersTest, CopiesStartingAtOnceEachTakeARootOfTheirOwn) {
  constexpr int kRuns = 6;
  // Two pipes serve as gates and carry no data: a read on go or done returns at end of file, once
  // all write ends are closed, which frees all the children together. That is why each child
  // closes its own copies of go[1] and done[1]; one left open would keep the gate shut. report
  // carries one line from each run to the parent.
  int go[2], done[2], report[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  ASSERT_EQ(::pipe(report), 0);
  std::fflush(nullptr);
  std::vector<pid_t> runs;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      ::close(done[1]);
      ::close(report[0]);
      char c;
      [[maybe_unused]] ssize_t n = ::read(go[0], &c, 1);  // end of file: every run starts now
      int code = 0;
      // A run that throws still sends a line, so the parent's count is reached. The "!" then shows
      // up in the comparison of roots.
      std::string line = "!\n";
      WorkFolders w;
      // The red value tells the runs apart: 0, 10, 20, up to 50 for the sixth.
      const Rgb mark{std::uint8_t(10 * i), 7, 7};
      try {
        PrepareWorkFolders(w, exe);
        SaveBmpFile(w.ButtonsDir + "Picture.bmp", Bitmap(176, 200, mark));
        line = w.TempRoot + "\n";
      } catch (...) {
        code = 1;
      }
      // The line goes out in a single write. Pipe writes of up to PIPE_BUF bytes are atomic, so
      // lines of different runs do not mix.
      n = ::write(report[1], line.data(), line.size());
      // Waiting here keeps the locks held until each run has reported. A run that closed early
      // would free its root for a later one, and the roots taken would no longer be exactly the
      // first six.
      n = ::read(done[0], &c, 1);  // until every run has started
      try {
        // By now the other runs have written their pictures too, so a shared root would show
        // another run's colour here.
        if (code == 0 && LoadBmpFile(w.ButtonsDir + "Picture.bmp").Pixel(0, 0) != mark) code = 2;
      } catch (...) {
        code = 3;
      }
      // Called by hand because _exit runs no destructors. After a failed start-up without a lock
      // it does nothing.
      RemoveWorkFolders(w);
      ::_exit(code);
    }
    // A failed fork is only left out here. The count is asserted after the started children have
    // been waited for, so none is left running.
    if (pid > 0) runs.push_back(pid);
  }
  ::close(go[0]);
  ::close(done[0]);
  ::close(report[1]);
  ::close(go[1]);
  std::string lines;
  char buf[4096];
  // One read may bring several lines or part of one, so line ends are counted, not reads. End of
  // file stops the loop when children died without reporting.
  while (std::count(lines.begin(), lines.end(), '\n') < std::ptrdiff_t(runs.size())) {
    const ssize_t n = ::read(report[0], buf, sizeof buf);
    if (n <= 0) break;
    lines.append(buf, std::size_t(n));
  }
  ::close(done[1]);
  ::close(report[0]);
  for (pid_t pid : runs) {
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "run " << pid << " ended with " << st;
  }
  ASSERT_EQ(runs.size(), std::size_t(kRuns));

  std::set<std::string> taken, expected;
  for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
    taken.insert(lines.substr(at, end - at));
  }
  // With nobody closing, each run takes the first root not held, so six runs fill the row without
  // a gap: root, root.2, up to root.6.
  for (int n = 1; n <= kRuns; ++n) expected.insert(WorkRootOfRun(root, n));
  EXPECT_EQ(taken, expected) << lines;
  EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"exe"}));
}

TEST_F(WorkFoldersTest, CopiesStartingAndClosingOverOneAnotherNeverShareARoot) {
  // Each start races the others' closes, which remove lock files and roots under its feet. Two
  // runs in one root would meet at the marker, made only where it is not yet.
  constexpr int kCopies = 8, kRunsEach = 200;
  std::fflush(nullptr);
  std::vector<pid_t> copies;
  for (int i = 0; i < kCopies; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int faults = 0;
      // Eight copies of 200 rounds make 1600 starts. A copy stops at its first fault, so its exit
      // code is 0 or 1.
      for (int k = 0; k < kRunsEach && faults == 0; ++k) {
        WorkFolders w;
        try {
          PrepareWorkFolders(w, exe);
          // O_EXCL makes the test and the creation one step: of two runs in the same root, the
          // later one fails here while the first still has its marker.
          const int marker = ::open((w.TempRoot + "in-use").c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
          if (marker < 0) {
            std::fprintf(stderr, "two runs in %s\n", w.TempRoot.c_str());
            ++faults;
          } else {
            ::close(marker);
            // Writing a picture keeps the marker in place for a while, giving another run in the
            // same root time to meet it.
            SaveBmpFile(w.ButtonsDir + "Picture.bmp", Bitmap(176, 200, Rgb{1, 2, 3}));
            ::unlink((w.TempRoot + "in-use").c_str());
          }
        } catch (const std::exception& e) {
          std::fprintf(stderr, "start-up failed: %s\n", e.what());
          ++faults;
        }
        // Also reached after a failed start-up, where it deletes nothing unless the lock was
        // taken.
        RemoveWorkFolders(w);
      }
      std::fflush(nullptr);
      ::_exit(faults);
    }
    if (pid > 0) copies.push_back(pid);
  }
  ASSERT_EQ(copies.size(), std::size_t(kCopies));
  for (pid_t pid : copies) {
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "copy " << pid << " ended with " << st << " (above)";
  }
  // The last close of each root must have removed its lock file and the root itself, however the
  // closes and starts fell.
  EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"exe"}));
}

TEST_F(WorkFoldersTest, CopiesThePlayerFilesFlatByTheRules) {
  const std::string src = exe + "MP3_Player/";
  fs::CreateDir(src);
  Write(src + "a.txt", "top");
  // A file's own write bit does not matter: the owner-writable rule is applied to sub-folders
  // only, so this one is copied.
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
  // Has the same name as the file above it. The copy is flat, so both go to one target, and a
  // folder's files are copied before its sub-folders.
  Write(src + "sub/a.txt", "deep");
  Write(src + "sub/b.txt", "b");
  fs::CreateDir(src + "sub/deeper");
  Write(src + "sub/deeper/c.txt", "c");
  fs::CreateDir(src + ".dot");
  Write(src + ".dot/d.txt", "d");
  // The folder is judged by its mode bits, not by an attempt to write, so 0555 keeps it out even
  // when the test runs as root.
  fs::CreateDir(src + "locked");
  Write(src + "locked/e.txt", "e");
  ::chmod((src + "locked").c_str(), 0555);

  PrepareWorkFolders(f, exe);
  ::chmod((src + "locked").c_str(), 0755);

  // Left out are the hidden file, the pipe, both links, the hidden folder and the folder its owner
  // cannot write.
  EXPECT_EQ(Names(f.PlayerDir), (std::set<std::string>{"a.txt", "readonly.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(Read(f.PlayerDir + "a.txt"), "deep");  // the deeper file is met last
  EXPECT_EQ(Read(f.PlayerDir + "readonly.txt"), "ro");
  EXPECT_EQ(fs::CurrentDir(), cwd);
}

// Entries swapped for links between the listing of their folder and their copy: a folder for a
// link to a folder outside, a file for a link to a file outside. Neither is followed.
TEST_F(WorkFoldersTest, EntriesSwappedForLinksAfterTheListingAreNotFollowed) {
  const std::string src = tmp.path() + "player/", out = tmp.path() + "out/", far = tmp.path() + "outdir/";
  for (const std::string& d : {src, src + "a/", src + "b/", out, far}) fs::CreateDir(d);
  Write(src + "top.txt", "top");
  Write(src + "a/a.txt", "a");
  Write(src + "b/b.txt", "b");
  Write(far + "far.txt", "far");
  std::vector<std::string> listed;
  // The callback runs after the folder's entries have been read and before the first is opened.
  // The walk therefore still believes that top.txt is a file and b a folder when both have become
  // links.
  CopyTree(src, out, nullptr, [&](const std::string& folder) {
    listed.push_back(folder);
    // Swapping once is enough; the later call for a/ only records the path.
    if (folder != src) return;
    ASSERT_EQ(::rename((src + "b").c_str(), (tmp.path() + "b-moved").c_str()), 0);
    ASSERT_EQ(::symlink(far.c_str(), (src + "b").c_str()), 0);
    ASSERT_EQ(::rename((src + "top.txt").c_str(), (tmp.path() + "top-moved.txt").c_str()), 0);
    ASSERT_EQ(::symlink((far + "far.txt").c_str(), (src + "top.txt").c_str()), 0);
  });
  // top.txt fails to open with O_NOFOLLOW and b with O_DIRECTORY and O_NOFOLLOW. Both are passed
  // over quietly, and the walk goes on to a/.
  EXPECT_EQ(Names(out), (std::set<std::string>{"a.txt"}));
  EXPECT_EQ(listed, (std::vector<std::string>{src, src + "a/"}));
  EXPECT_EQ(fs::CurrentDir(), cwd);
}

// Pieces of a size no copy buffer has, so that every boundary falls inside a piece.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    // Unsigned arithmetic wraps at 32 bits, so the same bytes come out each time. The top byte is
    // taken because the low bits of such a generator repeat after a short period.
    x = x * 1103515245u + 12345u;
    c = char(x >> 24);
  }
  return s;
}

// Larger than any buffer of the copy, into a folder on the same disk and onto another one (where
// the kernel cannot copy between the two and the data goes through the program).
TEST_F(WorkFoldersTest, AFileLargerThanTheCopyBufferArrivesWhole) {
  const std::string src = tmp.path() + "player/";
  fs::CreateDir(src);
  // 5 MiB and 12345 bytes, 5255225 in all, so the size is no multiple of a power-of-two buffer.
  const std::string big = Pattern((std::size_t(5) << 20) + 12345);
  Write(src + "big.dat", big);
  testing::TempDir shm;  // for the name only: the copy below goes to /dev/shm
  // Takes the last part of the temporary path with its final slash. For "/tmp/abc/" the search
  // starts before the last "/", finds the one before "abc" and gives "/dev/shm/abc/".
  const std::string other = "/dev/shm/" + shm.path().substr(shm.path().rfind('/', shm.path().size() - 2) + 1);
  for (const std::string& out : {tmp.path() + "out/", other}) {
    SCOPED_TRACE(out);
    fs::CreateDir(out);
    CopyTree(src, out);
    // EXPECT_EQ would print megabytes of binary data on a mismatch.
    EXPECT_TRUE(Read(out + "big.dat") == big);
    EXPECT_EQ(Names(out), std::set<std::string>{"big.dat"});
  }
  // shm owns only its own temporary folder, not the one made under its name in /dev/shm.
  testing::RemoveTreeForTests(other);
}

// A 256 MB file (sparse: it takes no room on the disk) is copied in a child whose peak memory
// is read before and after: the copy may not hold the file.
TEST_F(WorkFoldersTest, CopyingALargeFileTakesNoMemoryOfItsSize) {
  const std::string src = tmp.path() + "player/", out = tmp.path() + "out/";
  fs::CreateDir(src);
  fs::CreateDir(out);
  constexpr off_t kSize = off_t(256) << 20;
  {
    const fs::Fd fd(::open((src + "large.dat").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_GE(fd.get(), 0);
    // Growing the file this way allocates no data. The three bytes then written at its very end
    // show whether the copy reached the last byte.
    ASSERT_EQ(::ftruncate(fd.get(), kSize), 0);
    ASSERT_EQ(::pwrite(fd.get(), "end", 3, kSize - 3), 3);
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // ru_maxrss is a peak that never falls, so the difference of the two readings shows only what
    // the copy added to it.
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    try {
      if (!CopyTree(src, out)) ::_exit(3);
    } catch (...) {
      ::_exit(4);
    }
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in KiB: 32 MiB of growth at most, an eighth of the file.
    ::_exit(after.ru_maxrss - before.ru_maxrss < 32 * 1024 ? 0 : 5);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "3: no folder, 4: the copy threw, 5: memory grew with the file";
  struct stat copied {};
  ASSERT_EQ(::stat((out + "large.dat").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_size, kSize);
  char tail[3] = {};
  const fs::Fd fd = fs::OpenRegularFile(out + "large.dat");
  // Reads the last three bytes alone, so the test does not load the 256 MB either.
  EXPECT_EQ(::pread(fd.get(), tail, 3, kSize - 3), 3);
  EXPECT_EQ(std::string(tail, 3), "end");
}

// A file that cannot be copied is left and the others are still copied; its message names it:
// the file that cannot be read, or the place it cannot be written to.
TEST_F(WorkFoldersTest, ACopyThatFailsNamesTheFileAndTheOthersAreCopied) {
  const std::string src = tmp.path() + "player/", out = tmp.path() + "out/";
  fs::CreateDir(src);
  fs::CreateDir(out);
  Write(src + "a.txt", "a");
  Write(src + "c.txt", "c");
  fs::CreateDir(out + "a.txt");  // a folder where the copy has to go
  std::vector<std::string> failures;
  // A file that fails does not turn the result to false; that is kept for a folder that cannot be
  // entered.
  EXPECT_TRUE(CopyTree(src, out, &failures));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("\"" + out + "a.txt\": это папка"), std::string::npos) << failures[0];
  EXPECT_EQ(fs::ReadFile(out + "c.txt"), (std::vector<std::uint8_t>{'c'}));
  // Clears the way for a.txt, so that in the second copy b.txt is the only one to fail.
  fs::RemoveEmptyDir(out + "a.txt");

  Write(src + "b.txt", "b");
  ASSERT_EQ(::chmod((src + "b.txt").c_str(), 0), 0);
  // Root can read a file of mode 0, so the refusal appears only for a user whom the mode binds.
  testing::AsUnprivilegedUser({tmp.path()}, [&] {
    std::vector<std::string> unreadable;
    EXPECT_TRUE(CopyTree(src, out, &unreadable));
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_NE(unreadable[0].find("\"" + src + "b.txt\": нет доступа"), std::string::npos) << unreadable[0];
    EXPECT_TRUE(fs::IsFile(out + "a.txt"));
  });
}

// The player's folder is entered only when it can be: a link in its place is not followed, and
// a folder this user may not search is passed over; nothing is copied, start-up goes on.
TEST_F(WorkFoldersTest, APlayerFolderThatCannotBeEnteredCopiesNothing) {
  const std::string src = exe + "MP3_Player/", real = tmp.path() + "real/";
  fs::CreateDir(real);
  Write(real + "a.txt", "a");
  // CopyTree itself would follow a link given as its top folder. It is the IsDirectory check in
  // PrepareWorkFolders that must stop this one.
  ASSERT_EQ(::symlink(real.c_str(), (exe + "MP3_Player").c_str()), 0);
  PrepareWorkFolders(f, exe);
  EXPECT_TRUE(f.ready);
  EXPECT_TRUE(Names(f.PlayerDir).empty());
  RemoveWorkFolders(f);

  ASSERT_TRUE(fs::RemoveFile(exe + "MP3_Player"));
  fs::CreateDir(src);
  Write(src + "a.txt", "a");
  // Without the search bit the folder can still be opened with O_PATH, but the X_OK check that
  // follows fails and CopyTree returns false.
  ASSERT_EQ(::chmod(src.c_str(), 0600), 0);
  testing::AsUnprivilegedUser({tmp.path()}, [&] {
    ASSERT_NE(::access(src.c_str(), X_OK), 0);
    WorkFolders g;
    PrepareWorkFolders(g, exe);
    EXPECT_TRUE(g.ready);
    EXPECT_TRUE(Names(g.PlayerDir).empty());
    EXPECT_FALSE(CopyTree(src, g.PlayerDir));
    EXPECT_TRUE(Names(g.PlayerDir).empty());
    RemoveWorkFolders(g);
  });
  ::chmod(src.c_str(), 0755);
  EXPECT_EQ(fs::CurrentDir(), cwd);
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

  // The links inside are removed as entries and their targets are left. The root stays because
  // other.txt is in it: only an empty folder can be removed.
  RemoveWorkFolders(f);
  EXPECT_EQ(Names(root), (std::set<std::string>{"other.txt"}));
  EXPECT_EQ(Read(tmp.path() + "precious.txt"), "keep");
  EXPECT_EQ(Read(tmp.path() + "precious/p.txt"), "keep");

  fs::RemoveFile(root + "other.txt");
  WorkFolders again;
  // Starts in the root that the first close had to leave, and this time close can take it away.
  PrepareWorkFolders(again, exe);
  RemoveWorkFolders(again);
  EXPECT_EQ(fs::KindOf(root), fs::Kind::Missing);
}

TEST_F(WorkFoldersTest, UnsafeRootsAreRefused) {
  fs::CreateDir(tmp.path() + "elsewhere");
  ::symlink((tmp.path() + "elsewhere").c_str(), (tmp.path() + "root").c_str());
  // The root is looked at with lstat, so the link itself is seen and not the harmless folder
  // behind it.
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
    AssetPath(f, Asset::Picture);
    ADD_FAILURE() << "an asset path after a refused root";
  } catch (const Error& e) {
    // RequireReady puts its own words before the stored cause, so a later command still says why
    // start-up stopped.
    EXPECT_EQ(std::string(e.what()), "Рабочие папки не подготовлены: " + f.failure);
  }

  fs::RemoveFile(tmp.path() + "root");
  fs::CreateDir(root);
  ::chmod(root.c_str(), 0777);
  EXPECT_THROW(PrepareWorkFolders(f, exe), Error);

  // A folder of another user: root gives its own away; anyone else names the system's "/".
  if (::geteuid() == 0) {
    ::chmod(root.c_str(), 0700);
    // With mode 0700 restored, ownership is the only ground left for refusal.
    ASSERT_EQ(::chown(root.c_str(), 65534, 65534), 0);
  } else {
    struct stat st {};
    // "/" already exists, so the mkdir in CheckWorkRoot changes nothing, and the owner check comes
    // before the one of the write bits.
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

TEST_F(WorkFoldersTest, AnUnsafeLockFileIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::string& lock)> plant;
    const char* message;
  };
  const std::string target = tmp.path() + "target";
  const std::vector<Case> cases{
      {"link to a file of ours", [&](const std::string& l) { Write(target, "t"); ::symlink(target.c_str(), l.c_str()); },
       "является символической ссылкой"},
      {"dangling link", [&](const std::string& l) { ::symlink(target.c_str(), l.c_str()); },
       "является символической ссылкой"},
      {"named pipe", [](const std::string& l) { ::mkfifo(l.c_str(), 0600); }, "не является обычным файлом"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::CreateDir(root, 0700);
    c.plant(root + kWorkLockName);
    // The target is a file in the first case and missing in the other two, so the check after the
    // attempt must compare with this and not with one fixed kind.
    const fs::Kind targetBefore = fs::KindOf(target);
    WorkFolders w;
    try {
      PrepareWorkFolders(w, exe);
      ADD_FAILURE() << "start-up went on";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(w.set);
    // The lock is taken before the folders are made, so a refused lock file leaves the root with
    // only the planted entry.
    EXPECT_EQ(Names(root), (std::set<std::string>{kWorkLockName}));
    EXPECT_EQ(fs::KindOf(target), targetBefore);  // nothing made where a link points
    testing::RemoveTreeForTests(root);
    testing::RemoveTreeForTests(target);
  }
}

TEST_F(WorkFoldersTest, ALockFileOfAnotherUserIsRefused) {
  // Only root can put another user's file into a private folder of ours.
  if (::geteuid() != 0) GTEST_SKIP() << "giving the lock file to another user needs root";
  fs::CreateDir(root, 0700);
  Write(root + kWorkLockName, "");
  // The root itself is still ours and private, so it passes CheckWorkRoot and the refusal has to
  // come from the lock file.
  ASSERT_EQ(::chown((root + kWorkLockName).c_str(), testing::kNobodyUid, testing::kNogroupGid), 0);
  try {
    PrepareWorkFolders(f, exe);
    ADD_FAILURE() << "another user's lock file was taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Файл блокировки " + root + kWorkLockName + " принадлежит другому пользователю"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(f.set);
  EXPECT_EQ(fs::KindOf(f.ButtonsDir), fs::Kind::Missing);
}

TEST_F(WorkFoldersTest, TheRootBesideABusyOneMustBePrivateToo) {
  PrepareWorkFolders(f, exe);
  fs::CreateDir(tmp.path() + "elsewhere");
  ::symlink((tmp.path() + "elsewhere").c_str(), (tmp.path() + "root.2").c_str());
  WorkFolders second;
  try {
    // The first root is busy, so the search moves to root.2. A root that fails its check ends the
    // search with an error; root.3 is not tried.
    PrepareWorkFolders(second, exe);
    ADD_FAILURE() << "a link was taken for the second root";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("root.2/ является символической ссылкой"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(second.set);
  EXPECT_TRUE(Names(tmp.path() + "elsewhere").empty());
}

TEST_F(WorkFoldersTest, WhenEveryRootIsBusyStartUpTakesNone) {
  // Each lock object stays alive to the end of the test and so keeps its root busy.
  std::vector<FileLock> others(kMaxWorkRoots);
  for (int n = 1; n <= kMaxWorkRoots; ++n) {
    const std::string r = WorkRootOfRun(root, n);
    fs::CreateDir(r, 0700);
    ASSERT_EQ(others[std::size_t(n - 1)].TryTake(r + kWorkLockName), FileLock::Outcome::Taken) << r;
  }
  try {
    PrepareWorkFolders(f, exe);
    ADD_FAILURE() << "start-up shared a busy root";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Заняты все рабочие папки, от " + root + " до " + tmp.path() +
                                         "root.100/: в них работают другие копии программы");
  }
  EXPECT_FALSE(f.set);
  // `set` stayed false, so close must leave all hundred roots and their lock files as they are.
  RemoveWorkFolders(f);
  EXPECT_EQ(Names(tmp.path()).size(), std::size_t(kMaxWorkRoots) + 1);  // the roots and exe/
  for (int n = 1; n <= kMaxWorkRoots; ++n) {
    EXPECT_EQ(Names(WorkRootOfRun(root, n)), (std::set<std::string>{kWorkLockName})) << n;
  }
}

TEST_F(WorkFoldersTest, UnwritableRootFailsBeforeWritingAnything) {
  // 0500 passes CheckWorkRoot, which looks only for write rights of group and others, so start-up
  // gets as far as the lock file.
  fs::CreateDir(root, 0500);
  testing::AsUnprivilegedUser({tmp.path()}, [&] {
    try {
      PrepareWorkFolders(f, exe);
      ADD_FAILURE() << "start-up went on in a read-only root";
    } catch (const Error& e) {
      // The lock file is the first thing start-up makes there.
      EXPECT_NE(std::string(e.what()).find(root + kWorkLockName + ": нет доступа"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(f.set);
    EXPECT_EQ(fs::KindOf(f.ButtonsDir), fs::Kind::Missing);
  });
  ::chmod(root.c_str(), 0700);
}

// A root that cannot be made says why in Russian words, naming what is in the way.
TEST_F(WorkFoldersTest, AFailedRootSaysWhyInRussian) {
  Write(tmp.path() + "file", "x");
  fs::CreateDir(tmp.path() + "closed");
  ::chmod((tmp.path() + "closed").c_str(), 0555);
  // Each root fails at mkdir for a different reason. For closed/Temp/ mkdir is denied while the
  // following lstat only finds nothing there; the message must give the first cause, "no access",
  // and not the second.
  const struct {
    std::string root;
    std::string cause;
  } cases[] = {
      {tmp.path() + "gone/Temp/", "папки " + tmp.path() + "gone/ нет"},
      {tmp.path() + "file/Temp/", tmp.path() + "file — это файл, а не папка"},
      {tmp.path() + "closed/Temp/", "нет доступа"},
  };
  testing::AsUnprivilegedUser({tmp.path()}, [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.root);
      setenv("TALIWEN_TEMP_ROOT", c.root.c_str(), 1);
      WorkFolders g;
      const std::string said = testing::ErrorOf([&] { PrepareWorkFolders(g, exe); });
      EXPECT_EQ(said, "Не удалось создать рабочую папку " + c.root + ": " + c.cause);
    }
  });
  ::chmod((tmp.path() + "closed").c_str(), 0755);
}

TEST(WorkRoot, DefaultsArePrivatePerUser) {
  unsetenv("TALIWEN_TEMP_ROOT");
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  // Copied before the variable is changed, since the text getenv points to may not survive that.
  // Later xdg serves only to tell an unset variable from an empty one.
  const std::string saved = xdg ? xdg : "";
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(WorkRootPath(), "/tmp/Temp-" + std::to_string(::getuid()) + "/");
  setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
  EXPECT_EQ(WorkRootPath(), "/run/user/7/Temp/");
  if (xdg) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(WorkFoldersTest, ARelativeRootIsTakenFromTheStartFolderOnce) {
  const testing::InFolder start(tmp.path());
  ASSERT_TRUE(start.entered());
  setenv("TALIWEN_TEMP_ROOT", "rel", 1);
  fs::CreateDir(exe + "MP3_Player");
  Write(exe + "MP3_Player/a.txt", "a");
  // Both the root and the program folder are relative here, and each must come out absolute,
  // joined to the folder the test stands in.
  PrepareWorkFolders(f, "exe/");
  EXPECT_EQ(f.TempRoot, tmp.path() + "rel/");
  EXPECT_EQ(f.ExeDir, exe);
  EXPECT_TRUE(f.ready);
  EXPECT_EQ(Read(f.PlayerDir + "a.txt"), "a");
  EXPECT_EQ(fs::CurrentDir(), tmp.path());
  EXPECT_TRUE(fs::IsFile(AssetPath(f, Asset::Picture)));
  EXPECT_EQ(AssetPath(f, Asset::Picture), tmp.path() + "rel/Temp_MP3_Buttons/Picture.bmp");
}

}  // namespace
}  // namespace tw
