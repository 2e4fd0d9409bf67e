// Runs the built executable as the program does: in the package folder, on "MP3.pkg".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "tools/makesis/test_fixture.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::makesis {
namespace {

struct Ran {
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string out, err;
  long maxRssKiB = 0;  // the child's peak resident memory
};

std::string Slurp(const std::string& path) {
  const auto bytes = fs::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Starts the executable in `cwd` with its output and errors going to the given files. `env` is
// added to the test's own environment, NAME=value each; `inChild` runs in the child just before
// the program starts.
pid_t StartMakesis(const std::vector<std::string>& args, const std::string& cwd, const std::string& outPath,
                   const std::string& errPath, const std::vector<std::string>& env = {},
                   const std::function<void()>& inChild = {}) {
  std::vector<std::string> argv = {MAKESIS_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> envText(env);
  for (char** e = environ; *e; ++e) envText.push_back(*e);  // the first of a name counts
  std::vector<char*> cenv;
  for (auto& e : envText) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    if (inChild) inChild();
    execve(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  return pid;
}

Ran RunMakesis(const std::vector<std::string>& args, const std::string& cwd, const std::vector<std::string>& env = {},
               const std::function<void()>& inChild = {}) {
  testing::TempDir logs;
  const std::string outPath = logs.path() + "out", errPath = logs.path() + "err";
  const pid_t pid = StartMakesis(args, cwd, outPath, errPath, env, inChild);
  Ran r;
  int wstatus = 0;
  struct rusage usage {};
  if (pid > 0 && wait4(pid, &wstatus, 0, &usage) == pid && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.maxRssKiB = usage.ru_maxrss;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  return r;
}

TEST(MakesisCommand, BuildsMp3SisBesideTheScript) {
  testing::TempDir dir;
  const auto player = sistest::PlayerFiles();
  fs::CreateDir(dir.path() + "MP3_Player_files");
  // Sources relative to the script, in Windows spelling.
  sistest::WriteText(dir.path() + "MP3.pkg",
                     sistest::WritePlayerPackage(player, dir.path() + "MP3_Player_files/", "MP3_Player_files\\"));

  // No output name is given, so the result must take the script's name with the extension SIS.
  const Ran inFolder = RunMakesis({"MP3.pkg"}, dir.path());
  EXPECT_EQ(inFolder.status, 0) << inFolder.err;
  EXPECT_EQ(inFolder.out, "");
  EXPECT_EQ(inFolder.err, "");
  const auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "MP3.SIS"));
  ASSERT_EQ(sis.files.size(), 10u);
  EXPECT_EQ(sis.files.back().data, player.front().data);
  EXPECT_EQ(sis.files.back().destination, u"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png");
  // The exact listing also shows that no temporary file stays behind after a successful run.
  EXPECT_EQ(sistest::Names(dir.path()), (std::set<std::string>{"MP3.pkg", "MP3.SIS", "MP3_Player_files"}));

  // From another folder, the sources are still found beside the script, and the same bytes come out.
  const Ran fromRoot = RunMakesis({"-v", dir.path() + "MP3.pkg", dir.path() + "Other.sis"}, "/");
  EXPECT_EQ(fromRoot.status, 0) << fromRoot.err;
  // Neither the working folder nor the name of the output may find its way into the bytes.
  EXPECT_EQ(fs::ReadFile(dir.path() + "Other.sis"), fs::ReadFile(dir.path() + "MP3.SIS"));
  EXPECT_NE(fromRoot.out.find("SIEMENSMP3DLL.dll"), std::string::npos) << fromRoot.out;
  EXPECT_NE(fromRoot.out.find("Other.sis"), std::string::npos) << fromRoot.out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines a macro for the address sanitizer, while Clang answers through __has_feature. The
// test is nested because a compiler without __has_feature could not parse the call in the same
// #elif.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Each file is compressed as it is read and written out at once, so a large package takes no
// more memory than a small one.
TEST(MakesisCommand, MemoryDoesNotGrowWithThePackage) {
  testing::TempDir dir;
  const auto script = [&](const std::string& name, int files, std::size_t size) {
    std::string text = "#{\"big\"},(0x10000001),1,0,0\n";
    std::vector<std::uint8_t> data(size);
    // The fixed seed makes the data the same on each run. It is not reset between files, so their
    // noise differs. The top byte is taken below because the low bits of such a generator repeat
    // after short periods.
    std::uint32_t x = 12345;
    for (int i = 0; i < files; ++i) {
      // Half noise, half text: both ways through zlib.
      for (std::size_t k = 0; k < size; ++k) {
        x = x * 1103515245 + 12345;
        data[k] = k < size / 2 ? std::uint8_t(x >> 24) : std::uint8_t('a' + (k * 7 + i) % 26);
      }
      const std::string file = name + std::to_string(i) + ".bin";
      fs::WriteFileReplacing(dir.path() + file, data);
      text += "\"" + file + "\"-\"e:\\data\\" + file + "\"\n";
    }
    sistest::WriteText(dir.path() + name + ".pkg", text);
  };
  script("small", 2, 1000);
  // Each file is 52428800 / 200 = 262144 bytes, so the sources come to 50 MiB, against 2000 bytes
  // for the small package.
  script("large", 200, 50 * 1024 * 1024 / 200);

  const Ran small = RunMakesis({"small.pkg"}, dir.path());
  const Ran large = RunMakesis({"large.pkg"}, dir.path());
  ASSERT_EQ(small.status, 0) << small.err;
  ASSERT_EQ(large.status, 0) << large.err;
  const auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "large.SIS"));
  ASSERT_EQ(sis.files.size(), 200u);
  // The package lists its files in the reverse order of the script, so the last source,
  // large199.bin, is record 0.
  EXPECT_EQ(sis.files[0].data, fs::ReadFile(dir.path() + "large199.bin"));
  // The noise half, about 25 MiB, hardly shrinks. Holding the package in memory, compressed or
  // not, would therefore go well beyond the 8 MiB allowed here.
  EXPECT_LT(large.maxRssKiB - small.maxRssKiB, 8 * 1024) << large.maxRssKiB << " KiB against " << small.maxRssKiB;
  // The sanitizers' own bookkeeping takes more than that by itself.
  if (!kSanitized) {
    EXPECT_LE(large.maxRssKiB, 32 * 1024);
  }
}

TEST(MakesisCommand, FailingRunLeavesNoFile) {
  testing::TempDir dir;
  auto player = sistest::PlayerFiles();
  sistest::WriteText(dir.path() + "MP3.pkg", sistest::WritePlayerPackage(player, dir.path(), ""));
  // The file is removed after the script is written, so the script still names it.
  fs::RemoveFile(dir.path() + "siemens_iw.png");  // the source of line 7
  const auto before = sistest::Names(dir.path());

  const Ran r = RunMakesis({"MP3.pkg"}, dir.path());
  EXPECT_EQ(r.status, 1);
  // rfind with position 0 can match only at the start, so the message has to be the first thing on
  // the error output.
  EXPECT_EQ(r.err.rfind("MP3.pkg:7:1: source file not found: siemens_iw.png", 0), 0u) << r.err;
  EXPECT_EQ(sistest::Names(dir.path()), before);
}

// Noise, so that zlib cannot make it small: `size` bytes of it in `path`.
void WriteNoise(const std::string& path, std::size_t size) {
  std::vector<std::uint8_t> data(size);
  std::uint64_t x = 88172645463325252ull;
  for (auto& b : data) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    b = std::uint8_t(x >> 32);
  }
  fs::WriteFileReplacing(path, data);
}

const std::string kNoiseScript = "#{\"big\"},(0x10000001),1,0,0\n\"noise.bin\"-\"e:\\noise.bin\"\n";

// A write that fails part way (here at the file-size limit) leaves no file beside the package,
// and an earlier package as it was.
TEST(MakesisCommand, AWriteThatFailsMidwayLeavesNothing) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier package" : "no earlier package");
    testing::TempDir dir;
    WriteNoise(dir.path() + "noise.bin", 1 << 20);
    sistest::WriteText(dir.path() + "MP3.pkg", kNoiseScript);
    if (earlier) sistest::WriteText(dir.path() + "MP3.SIS", "earlier");
    const auto before = sistest::Names(dir.path());

    const Ran r = RunMakesis({"MP3.pkg"}, dir.path(), {}, [] {
      const rlimit limit{256 << 10, 256 << 10};
      setrlimit(RLIMIT_FSIZE, &limit);
      signal(SIGXFSZ, SIG_IGN);  // so that the write fails rather than the process
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the package: "), std::string::npos) << r.err;
    EXPECT_EQ(sistest::Names(dir.path()), before);
    if (earlier) {
      EXPECT_EQ(Slurp(dir.path() + "MP3.SIS"), "earlier");
    }
  }
}

// A run killed while it writes the package: nothing of it is left, and the signal ends it as
// it would end any program.
TEST(MakesisCommand, AKilledRunLeavesNothing) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier package" : "no earlier package");
    testing::TempDir dir, logs;
    // Large enough that compressing it takes a good part of a second, in which the run is caught.
    WriteNoise(dir.path() + "noise.bin", 48 << 20);
    sistest::WriteText(dir.path() + "MP3.pkg", kNoiseScript);
    if (earlier) sistest::WriteText(dir.path() + "MP3.SIS", "earlier");
    const auto before = sistest::Names(dir.path());

    const pid_t pid = StartMakesis({"MP3.pkg"}, dir.path(), logs.path() + "out", logs.path() + "err");
    ASSERT_GT(pid, 0);
    // The package is open once the child holds a file of the folder that is neither input.
    const auto writing = [&] {
      const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(fds, ec)) {
        const std::string to = std::filesystem::read_symlink(e.path(), ec).string();
        if (!ec && to.rfind(dir.path(), 0) == 0 && to != dir.path() + "noise.bin" && to != dir.path() + "MP3.pkg")
          return true;
      }
      return false;
    };
    bool caught = false;
    int status = 0;
    for (;;) {
      if (waitpid(pid, &status, WNOHANG) == pid) break;
      if (writing()) {
        caught = true;
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        break;
      }
      usleep(200);
    }
    ASSERT_TRUE(caught) << "the run ended before it could be stopped: " << Slurp(logs.path() + "err");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    EXPECT_EQ(sistest::Names(dir.path()), before);
    if (earlier) {
      EXPECT_EQ(Slurp(dir.path() + "MP3.SIS"), "earlier");
    }
  }
}

TEST(MakesisCommand, SearchFolderAndCodePageOptions) {
  testing::TempDir dir;
  fs::CreateDir(dir.path() + "files");
  sistest::WriteText(dir.path() + "files/a.txt", "apple");
  // 0xC0 is the first capital letter of the 1251 code page and an accented A in 1252.
  sistest::WriteText(dir.path() + "s.pkg", "#{\"\xC0\"},(1),1,0,0\n\"a.txt\"-\"e:\\a.txt\"\n");

  const Ran missing = RunMakesis({"s.pkg"}, dir.path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("s.pkg:2:1: source file not found"), std::string::npos) << missing.err;

  const Ran found = RunMakesis({"-d", dir.path() + "files", "s.pkg"}, dir.path());
  ASSERT_EQ(found.status, 0) << found.err;
  auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "s.SIS"));
  EXPECT_EQ(sis.files.at(0).data, std::vector<std::uint8_t>({'a', 'p', 'p', 'l', 'e'}));
  // Without -c the script is read as code page 1251, where 0xC0 is U+0410.
  EXPECT_EQ(sis.name, u"\u0410");

  // The search folder is relative this time and is found from the working folder. The run replaces
  // s.SIS, so the package is read anew.
  ASSERT_EQ(RunMakesis({"-c", "1252", "-d", "files", "s.pkg"}, dir.path()).status, 0);
  EXPECT_EQ(sistest::ReadSis(fs::ReadFile(dir.path() + "s.SIS")).name, u"\u00C0");

  const Ran unknown = RunMakesis({"-c", "no-such-page", "-d", "files", "s.pkg"}, dir.path());
  // An unknown code page fails the run with 1; the 2 of the usage errors is for a malformed
  // command line.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown code page"), std::string::npos) << unknown.err;
}

// A script from a Windows machine: its drive under -r, its SDK tree under EPOCROOT.
TEST(MakesisCommand, DriveFolderOptionAndEpocRoot) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() + "c/Work");
  std::filesystem::create_directories(dir.path() + "sdk/epoc32/release/armi/urel");
  sistest::WriteText(dir.path() + "c/Work/a.txt", "apple");
  sistest::WriteText(dir.path() + "sdk/epoc32/release/armi/urel/App.app", "app");
  sistest::WriteText(dir.path() + "w.pkg", "#{\"w\"},(1),1,0,0\r\n\"C:\\Work\\a.txt\"-\"e:\\a.txt\"\r\n"
                                           "\"C:\\Symbian\\Epoc32\\release\\armi\\urel\\App.app\"-\"e:\\App.app\"\r\n");

  const Ran neither = RunMakesis({"w.pkg"}, dir.path(), {"EPOCROOT="});
  EXPECT_EQ(neither.status, 1);
  EXPECT_NE(neither.err.find("w.pkg:2:1: source with a drive letter"), std::string::npos) << neither.err;

  const Ran onlyDrive = RunMakesis({"-r", "c", "w.pkg"}, dir.path(), {"EPOCROOT="});
  EXPECT_EQ(onlyDrive.status, 1);
  EXPECT_NE(onlyDrive.err.find("w.pkg:3:1: source file not found: C:\\Symbian\\Epoc32\\release\\armi\\urel\\App.app "
                               "(looked for c/Symbian/Epoc32/release/armi/urel/App.app)"),
            std::string::npos)
      << onlyDrive.err;

  // The SDK source is found under EPOCROOT from its Epoc32 part on: C:\Symbian is dropped, and the
  // folder on disk is spelt epoc32.
  const Ran both = RunMakesis({"-r", "c", "w.pkg"}, dir.path(), {"EPOCROOT=" + dir.path() + "sdk/"});
  ASSERT_EQ(both.status, 0) << both.err;
  const auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "w.SIS"));
  ASSERT_EQ(sis.files.size(), 2u);
  EXPECT_EQ(sis.files[0].data, std::vector<std::uint8_t>({'a', 'p', 'p'}));
  EXPECT_EQ(sis.files[1].data, std::vector<std::uint8_t>({'a', 'p', 'p', 'l', 'e'}));
}

// Every option of --help, and no other, in the manual page: in its synopsis as in the usage line,
// and in its list of options as in the help's.
TEST(MakesisCommand, ManualPageListsTheOptionsOfHelp) {
  const char* source = std::getenv("TALIWEN_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TALIWEN_SOURCE_DIR is not set";
  const std::string page = Slurp(std::string(source) + "/docs/man/makesis.1.in");
  testing::TempDir dir;
  const Ran help = RunMakesis({"--help"}, dir.path());
  ASSERT_EQ(help.status, 0);

  // Words that begin with '-', the man page's "\-" read as '-'.
  const auto options = [](std::string text) {
    for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    std::set<std::string> found;
    std::string word;
    // The added space ends the last word, which would otherwise never be stored. From "[-d
    // directory]" only "-d" is kept; a lone dash is too short to count.
    for (char c : text + " ") {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
        word += c;
        continue;
      }
      if (word.size() > 1 && word[0] == '-') found.insert(word);
      word.clear();
    }
    return found;
  };
  const auto section = [&](const std::string& name) {
    const std::size_t start = page.find(".SH " + name + "\n");
    EXPECT_NE(start, std::string::npos) << name;
    if (start == std::string::npos) return std::string();
    // The search starts one past this heading. For the last section find gives npos, and substr
    // then stops at the end of the page.
    return page.substr(start, page.find("\n.SH ", start + 1) - start);
  };
  std::istringstream lines(help.out);
  std::string usage, line, helpList;
  std::getline(lines, usage);
  while (std::getline(lines, line) && !line.empty()) {
    // Only the option column is kept, up to the next double space, so a dash word in a description
    // is not taken for an option.
    if (line.rfind("  -", 0) == 0) helpList += line.substr(0, line.find("  ", 2)) + "\n";
  }
  const auto synopsis = options(section("SYNOPSIS"));
  EXPECT_EQ(synopsis, options(usage.substr(0, usage.find("script.pkg"))));
  // The list is cut at the first .PP, since the prose after it may name options again.
  EXPECT_EQ(options(section("OPTIONS").substr(0, section("OPTIONS").find("\n.PP"))), options(helpList));
  // Two empty sets would compare equal, so one known option proves that the text was really found.
  EXPECT_TRUE(synopsis.count("-r")) << "the synopsis was not read";
}

TEST(MakesisCommand, HelpListsTheSyntax) {
  testing::TempDir dir;
  const Ran r = RunMakesis({"-h"}, dir.path());
  EXPECT_EQ(r.status, 0);
  for (const char* part : {"usage: makesis [-h] [-v] [-d directory]", "&EN,FR", "IF condition", "!({", "+(key=value", "@\""})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

TEST(MakesisCommand, UsageErrors) {
  testing::TempDir dir;
  // The cases are no script, an unknown option, a name too many, and -d and -r without their
  // values.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{}, {"-x", "MP3.pkg"}, {"a.pkg", "b.sis", "c"}, {"a.pkg", "-d"}, {"a.pkg", "-r"}}) {
    const Ran r = RunMakesis(args, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: makesis"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(sistest::Names(dir.path()).empty());
}

}  // namespace
}  // namespace tw::makesis
