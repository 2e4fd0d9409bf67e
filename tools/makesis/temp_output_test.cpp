#include "tools/makesis/temp_output.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/error.h"
#include "tools/makesis/test_fixture.h"

namespace tw::makesis {
namespace {

using Kind = TempOutput::Kind;

void Put(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size())) << std::strerror(errno);
}

std::string Slurp(const std::string& path) {
  const auto bytes = fs::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Whatever way the writing ends, the folder holds the target (whole, or as it was) and nothing
// else of ours; while it is written, only the named way shows a file.
TEST(TempOutput, LeavesOnlyTheWholeTargetOnEveryWayOut) {
  enum class End { Kept, Thrown, KeptOverAnEarlier, ThrownOverAnEarlier };
  for (const Kind kind : {Kind::Unnamed, Kind::Named}) {
    for (const End end : {End::Kept, End::Thrown, End::KeptOverAnEarlier, End::ThrownOverAnEarlier}) {
      SCOPED_TRACE(std::string(kind == Kind::Unnamed ? "unnamed" : "named") + " way, end " + std::to_string(int(end)));
      testing::TempDir dir;
      const std::string target = dir.path() + "MP3.SIS";
      const bool earlier = end == End::KeptOverAnEarlier || end == End::ThrownOverAnEarlier;
      if (earlier) sistest::WriteText(target, "earlier");
      const auto before = sistest::Names(dir.path());
      try {
        TempOutput t(target, kind == Kind::Unnamed);
        if (t.kind() != kind) GTEST_SKIP() << "this file system makes no file without a name (O_TMPFILE)";
        Put(t.fd(), "package");
        auto during = before;
        if (kind == Kind::Named) {
          const std::string name = t.name();
          ASSERT_EQ(name.rfind(dir.path() + ".MP3.SIS.", 0), 0u) << name;
          during.insert(name.substr(dir.path().size()));
        }
        EXPECT_EQ(sistest::Names(dir.path()), during);
        if (end == End::Thrown || end == End::ThrownOverAnEarlier) throw std::runtime_error("a fault mid-write");
        t.Keep();
      } catch (const std::runtime_error&) {
      }
      const bool kept = end == End::Kept || end == End::KeptOverAnEarlier;
      auto after = before;
      if (kept) after.insert("MP3.SIS");
      EXPECT_EQ(sistest::Names(dir.path()), after);
      if (kept || earlier) {
        EXPECT_EQ(Slurp(target), kept ? "package" : "earlier");
      }
      if (kept) {
        // An ordinary new file, whichever way it was made.
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
      }
    }
  }
}

TEST(TempOutput, AFolderThatCannotTakeItSaysSo) {
  testing::TempDir dir;
  for (const bool unnamed : {true, false}) {
    try {
      TempOutput t(dir.path() + "missing/MP3.SIS", unnamed);
      ADD_FAILURE() << "made a file in a missing folder";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("Cannot create file \"" + dir.path() + "missing/MP3.SIS\""), std::string::npos)
          << e.what();
    }
  }
  EXPECT_TRUE(sistest::Names(dir.path()).empty());
}

volatile sig_atomic_t gOwnHandlerRan = 0;
extern "C" void OwnHandler(int) { gOwnHandlerRan = 1; }

// A run ended by a signal while the package is written, in a child that holds the temporary:
// the named file goes with it, the signal still ends the process as it would have; a signal the
// process ignores or handles itself is left to it, and its handler is back once the file is gone.
TEST(TempOutput, ASignalMidWriteLeavesNothing) {
  enum class Before { Default, Ignored, Handled };
  const struct {
    int signal;
    Kind kind;
    Before before;
  } cases[] = {
      {SIGTERM, Kind::Named, Before::Default},   {SIGINT, Kind::Named, Before::Default},
      {SIGHUP, Kind::Named, Before::Default},    {SIGTERM, Kind::Unnamed, Before::Default},
      {SIGHUP, Kind::Named, Before::Ignored},    {SIGTERM, Kind::Named, Before::Handled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + (c.kind == Kind::Named ? ", named" : ", unnamed") +
                 ", before " + std::to_string(int(c.before)));
    testing::TempDir dir;
    const std::string target = dir.path() + "MP3.SIS";
    const auto before = sistest::Names(dir.path());
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child says what it holds ('N' and the name, 'U', or 'S' for a file system without
      // unnamed files), waits for the parent's signal, and tells how it went on by its status.
      ::close(toParent[0]);
      ::close(toChild[1]);
      if (c.before == Before::Ignored) ::signal(c.signal, SIG_IGN);
      if (c.before == Before::Handled) ::signal(c.signal, OwnHandler);
      int code = 0;
      {
        TempOutput t(target, c.kind == Kind::Unnamed);
        std::string said = t.kind() != c.kind ? "S" : t.kind() == Kind::Named ? "N" + t.name() : "U";
        if (::write(t.fd(), "part of a package", 17) != 17) said = "Ewrite";
        if (::write(toParent[1], said.data(), said.size()) != ssize_t(said.size())) ::_exit(90);
        ::close(toParent[1]);
        char go = 0;
        while (::read(toChild[0], &go, 1) < 0 && errno == EINTR) {
        }
        // Still here: the signal was ignored or handled. The named file stays until the
        // temporary goes, unless a handler of ours already took it.
        if (c.before == Before::Handled && !gOwnHandlerRan) code = 91;
        if (c.before == Before::Ignored && ::access(t.name().c_str(), F_OK) != 0) code = 92;
      }
      struct sigaction now {};
      ::sigaction(c.signal, nullptr, &now);
      if (c.before == Before::Handled && now.sa_handler != OwnHandler) code = 93;
      if (c.before == Before::Ignored && now.sa_handler != SIG_IGN) code = 94;
      ::_exit(code);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(toParent[0], buf, sizeof buf)) > 0;) said.append(buf, std::size_t(n));
    ::close(toParent[0]);
    if (said == "S") {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      GTEST_SKIP() << "this file system makes no file without a name (O_TMPFILE)";
    }
    ASSERT_TRUE(!said.empty() && (said[0] == 'N' || said[0] == 'U')) << said;
    auto during = before;
    if (said[0] == 'N') {
      EXPECT_EQ(said.find(dir.path()), 1u) << said;
      during.insert(said.substr(1 + dir.path().size()));
    }
    EXPECT_EQ(sistest::Names(dir.path()), during) << "the child is writing";

    ASSERT_EQ(::kill(pid, c.signal), 0);
    // A signal is pending in the child once kill returns, so it is taken before the child reads on.
    if (c.before != Before::Default) {
      [[maybe_unused]] const ssize_t n = ::write(toChild[1], "g", 1);
    }
    ::close(toChild[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.before == Before::Default) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    EXPECT_EQ(sistest::Names(dir.path()), before);
  }
}

}  // namespace
}  // namespace tw::makesis
