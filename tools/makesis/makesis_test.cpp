#include "tools/makesis/makesis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/test_child.h"
#include "tools/makesis/test_fixture.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::makesis {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Build(const std::string& script, const std::string& output = "", bool verbose = false) {
  std::ostringstream out, err;
  const int status = MakeSis(Options{script, output, verbose}, out, err);
  return {status, out.str(), err.str()};
}

const std::string kHead = "&EN\r\n#{\"x\"},(0x10000001),1,0,0\r\n";  // lines 1 and 2
std::string FileLine(const std::string& source, const std::string& destination) {
  return "\"" + source + "\"-\"" + destination + "\",FF\r\n";
}

TEST(MakeSis, MalformedScriptsFailOnTheirLineAndLeaveNoFile) {
  const std::string ok = FileLine("a.txt", "e:\\a.txt");
  const struct {
    const char* what;
    std::string script;
    int line;  // 0: the message names no line
    const char* says;
    std::function<void(const std::string& dir)> setup = nullptr;
  } cases[] = {
      {"missing header", "&EN\r\n\r\n" + ok, 3, "missing header"},
      {"no header at all", "&EN\r\n", 0, "missing header"},
      {"header twice", kHead + ok + "#{\"y\"},(2),1,0,0\r\n", 4, "header line given twice (first on line 2)"},
      {"bad uid digit", "#{\"x\"},(0x10G1),1,0,0\r\n", 1, "bad package UID: 0x10G1"},
      {"uid without 0x", "#{\"x\"},(101F75EC),1,0,0\r\n", 1, "bad package UID"},
      {"uid too big", "#{\"x\"},(0x100000000),1,0,0\r\n", 1, "package UID out of range"},
      {"uid zero", "#{\"x\"},(0),1,0,0\r\n", 1, "must not be 0"},
      {"uid without brackets", "#{\"x\"},0x10000001,1,0,0\r\n", 1, "expected '('"},
      {"bad requisite uid", kHead + "\r\n(0xZZ), 0, 0, 0, {\"S\"}\r\n", 4, "bad requisite UID"},
      {"version too big", "#{\"x\"},(1),65536,0,0\r\n", 1, "major version out of range"},
      {"header option", "#{\"x\"},(1),1,0,0,TYPE=SA\r\n", 1, "header options are not supported"},
      {"unknown line", kHead + ok + "IF exists(\"c:\\x\")\r\n", 4, "unknown or unsupported line: IF exists"},
      {"other language", "&EN,FR\r\n", 1, "language not supported: FR"},
      {"language after header", "#{\"x\"},(1),1,0,0\r\n&EN\r\n", 2, "must come before the header"},
      {"missing source", kHead + ok + FileLine("nope.txt", "e:\\b.txt"), 4, "source file not found: "},
      {"source is a folder", kHead + FileLine("sub", "e:\\b.txt"), 3, "source is not a regular file",
       [](const std::string& d) { mkdir((d + "sub").c_str(), 0777); }},
      {"source is a pipe", kHead + FileLine("fifo", "e:\\b.txt"), 3, "source is not a regular file",
       [](const std::string& d) { mkfifo((d + "fifo").c_str(), 0666); }},
      {"source too large", kHead + FileLine("big", "e:\\b.txt"), 3, "source file too large",
       [](const std::string& d) {  // sparse, so it costs no disk
         const int fd = open((d + "big").c_str(), O_CREAT | O_WRONLY, 0666);
         EXPECT_EQ(ftruncate(fd, 0x80000000LL), 0);
         close(fd);
       }},
      {"source with a drive", kHead + FileLine("C:\\Temp\\a.txt", "e:\\b.txt"), 3, "drive letter"},
      {"duplicate destination", kHead + ok + "\r\n" + FileLine("a.txt", "E:\\A.TXT"), 5,
       "destination already used on line 3"},
      {"destination too long", kHead + FileLine("a.txt", "e:\\" + std::string(253, 'n')), 3,
       "destination too long: 256 characters (the limit is 255)"},
      {"destination without drive", kHead + FileLine("a.txt", "\\system\\a.txt"), 3, "must begin with a drive"},
      {"destination is a folder", kHead + FileLine("a.txt", "e:\\system\\"), 3, "is a folder"},
      {"missing closing quote", kHead + ok + "\"a.txt\"-\"e:\\b.txt,FF\r\n", 4, "missing closing quote of the destination"},
      {"missing opening quote", kHead + "\"a.txt\"-e:\\b.txt\",FF\r\n", 3, "expected the destination in double quotes"},
      {"missing dash", kHead + "\"a.txt\" \"e:\\b.txt\",FF\r\n", 3, "expected '-'"},
      {"other file option", kHead + "\"a.txt\"-\"e:\\b.txt\",FR\r\n", 3, "file option not supported: FR"},
      {"text after FF", kHead + "\"a.txt\"-\"e:\\b.txt\",FF,FF\r\n", 3, "unexpected text after the file line"},
      {"empty name", "#{\"\"},(1),1,0,0\r\n", 1, "empty component name"},
      {"control byte", kHead + "\"a.txt\"-\"e:\\b\x01.txt\"\r\n", 3, "control character"},
      {"UTF-16 script", std::string("\xFF\xFE&\0E\0N\0", 8), 1, "UTF-16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    sistest::WriteText(dir.path() + "a.txt", "contents");
    if (c.setup) c.setup(dir.path());
    const std::string script = dir.path() + "MP3.pkg";
    sistest::WriteText(script, c.script);
    const auto before = sistest::Names(dir.path());

    const Outcome o = Build(script);
    EXPECT_NE(o.status, 0);
    const std::string where = c.line ? script + ":" + std::to_string(c.line) + ": " : script + ": ";
    EXPECT_EQ(o.err.rfind(where, 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_EQ(sistest::Names(dir.path()), before);
  }
}

TEST(MakeSis, UnreadableSourceFails) {
  testing::TempDir dir;
  sistest::WriteText(dir.path() + "a.txt", "contents");
  chmod((dir.path() + "a.txt").c_str(), 0);
  sistest::WriteText(dir.path() + "MP3.pkg", kHead + FileLine("a.txt", "e:\\a.txt"));
  testing::AsUnprivilegedUser({dir.path()}, [&] {
    const Outcome o = Build(dir.path() + "MP3.pkg");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("MP3.pkg:3: "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Permission denied"), std::string::npos) << o.err;
  });
  EXPECT_FALSE(fs::IsFile(dir.path() + "MP3.SIS"));
}

TEST(MakeSis, SourceFoundIgnoringLetterCase) {
  testing::TempDir dir;
  fs::CreateDir(dir.path() + "Player");
  sistest::WriteText(dir.path() + "Player/MP3PLAYER.APP", "app");
  sistest::WriteText(dir.path() + "MP3.pkg", kHead + FileLine("player\\Mp3Player.app", "e:\\Mp3Player.app"));
  const Outcome o = Build(dir.path() + "MP3.pkg", "", true);
  ASSERT_EQ(o.status, 0) << o.err;
  const auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "MP3.SIS"));
  ASSERT_EQ(sis.files.size(), 1u);
  EXPECT_EQ(sis.files[0].data, std::vector<std::uint8_t>({'a', 'p', 'p'}));
  EXPECT_EQ(sis.files[0].source, u"player\\Mp3Player.app");  // as the script wrote it
  EXPECT_NE(o.out.find(dir.path() + "Player/MP3PLAYER.APP"), std::string::npos) << o.out;
}

TEST(MakeSis, ScriptAndOutputProblems) {
  testing::TempDir dir;
  sistest::WriteText(dir.path() + "a.txt", "contents");
  const std::string script = dir.path() + "MP3.pkg";
  const std::string text = kHead + FileLine("a.txt", "e:\\a.txt");
  sistest::WriteText(script, text);

  // A failed run leaves an earlier package as it was.
  sistest::WriteText(dir.path() + "MP3.SIS", "earlier");
  sistest::WriteText(dir.path() + "bad.pkg", kHead + FileLine("nope", "e:\\a.txt"));
  EXPECT_NE(Build(dir.path() + "bad.pkg", dir.path() + "MP3.SIS").status, 0);
  EXPECT_EQ(fs::ReadFile(dir.path() + "MP3.SIS"), std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));

  const Outcome noFolder = Build(script, dir.path() + "missing/MP3.SIS");
  EXPECT_NE(noFolder.status, 0);
  EXPECT_NE(noFolder.err.find("Cannot create file"), std::string::npos) << noFolder.err;

  // A pipe as the script is refused, not waited on.
  mkfifo((dir.path() + "pipe.pkg").c_str(), 0666);
  const Outcome pipe = Build(dir.path() + "pipe.pkg");
  EXPECT_NE(pipe.status, 0);
  EXPECT_NE(pipe.err.find("not a regular file"), std::string::npos) << pipe.err;

  const auto before = sistest::Names(dir.path());
  EXPECT_NE(Build(script, script).status, 0);
  EXPECT_NE(Build(script, dir.path() + "./MP3.pkg").status, 0);
  EXPECT_EQ(fs::ReadFile(script), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(sistest::Names(dir.path()), before);
}

}  // namespace
}  // namespace tw::makesis
