/*
 * Builds packages from small scripts in temporary folders and checks the exit status, the messages
 * and the files left behind. Each test writes a script and its sources, runs MakeSis through
 * Build, and then looks at the folder or reads the finished package back with ReadSis. Two tests
 * run from tables: one pairs a faulty script with the line, column and words of its message, the
 * other names one of the inputs as the output. Both take a snapshot of the folder after a case's
 * setup, so the comparison shows what the run itself changed.
 */
#include "tools/makesis/makesis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "platform/test_child.h"
#include "tools/makesis/test_fixture.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::makesis {
namespace {

// What one run gave: its exit status and the text of its two streams, kept apart because failures
// are looked for in err and the verbose listing in out.
struct Outcome {
  int status;
  std::string out, err;
};

// Runs MakeSis in this process with string streams in place of the terminal, so that a test can
// examine the messages. With an empty output the tool picks the path itself, and the tests then
// find MP3.SIS beside MP3.pkg. A failed build comes back as a status, so a caller checks that
// before it reads a package.
Outcome Build(const std::string& script, const std::string& output = "", bool verbose = false) {
  std::ostringstream out, err;
  Options options{script, output};
  options.verbose = verbose;
  const int status = MakeSis(options, out, err);
  return {status, out.str(), err.str()};
}

const std::string kHead = "&EN\r\n#{\"x\"},(0x10000001),1,0,0\r\n";  // lines 1 and 2
// Makes one FF line with nothing escaped, so the caller's text lands in the script as it is. With
// the source a.txt the quoted name fills columns 1 to 7 and the dash column 8, which is why so
// many cases below expect a bad destination at column 9.
std::string FileLine(const std::string& source, const std::string& destination) {
  return "\"" + source + "\"-\"" + destination + "\",FF\r\n";
}

// Each script breaks a rule, and the run must stop with a message that begins with the script's
// path and place and contains the given words. The place is tested as strictly as the words:
// moving an Advance or a saved position in the parser shifts the column and fails a case here.
TEST(MakeSis, MalformedScriptsFailAtTheirPlaceAndLeaveNoFile) {
  const std::string ok = FileLine("a.txt", "e:\\a.txt");
  const struct {
    const char* what;
    std::string script;
    int line;    // 0: the message names no place
    int column;  // 0: any
    const char* says;
    // Adds what a case needs beyond a.txt, such as a folder, a pipe or another package. It runs
    // before the names are recorded, so what it makes does not count as left by the run.
    std::function<void(const std::string& dir)> setup = nullptr;
  } cases[] = {
      {"missing header", "&EN\r\n\r\n" + ok, 3, 1, "the header #{\"name\"},(uid),major,minor,build must come before"},
      {"no header at all", "&EN\r\n", 0, 0, "missing header"},
      {"header twice", kHead + ok + "#{\"y\"},(2),1,0,0\r\n", 4, 1, "header given twice (first on line 2)"},
      {"bad uid digit", "#{\"x\"},(0x10G1),1,0,0\r\n", 1, 9, "bad number: 0x10G1"},
      {"uid without 0x", "#{\"x\"},(101F75EC),1,0,0\r\n", 1, 9, "bad number"},
      {"uid too big", "#{\"x\"},(0x100000000),1,0,0\r\n", 1, 9, "number out of range"},
      {"uid zero", "#{\"x\"},(0),1,0,0\r\n", 1, 9, "must not be 0"},
      {"uid without brackets", "#{\"x\"},0x1000A661,1,0,0\r\n", 1, 8,
       "expected '(' before the package UID, found the number 0x1000A661"},
      {"string for a number, quoted as written", "#{\"x\"},(\"a\"<66>),1,0,0\r\n", 1, 9,
       "expected the package UID (a number), found the string \"a\"<66>"},
      {"bad requisite uid", kHead + "\r\n(0xZZ), 0, 0, 0, {\"S\"}\r\n", 4, 2, "bad number"},
      {"version too big", "#{\"x\"},(1),65536,0,0\r\n", 1, 12, "major version out of range: 65536"},
      {"version too big in hex", "#{\"x\"},(0x1000A661),0x10000,0,0\r\n", 1, 21,
       "major version out of range: 0x10000 (0 to 65535)"},
      {"unknown header option", "#{\"x\"},(1),1,0,0,XX\r\n", 1, 18, "unknown header option (IU, SH, NC or TYPE=...): XX"},
      {"unknown package type", "#{\"x\"},(1),1,0,0,TYPE=ZZ\r\n", 1, 23, "unknown package type"},
      {"patch without its package", "#{\"x\"},(1),1,0,0,TYPE=SU\r\n", 1, 1, "must name the package it changes"},
      {"unknown statement", kHead + ok + "  $\r\n", 4, 3, "expected a statement"},
      {"unknown language", "&EN,XX\r\n", 1, 5, "expected a language code such as EN"},
      {"language listed twice", "&EN,01\r\n", 1, 5, "language listed twice: the number 01"},
      {"language after header", "#{\"x\"},(1),1,0,0\r\n&EN\r\n", 2, 1, "must come before the header"},
      {"names for too few languages", "&EN,FR\r\n#{\"x\"},(1),1,0,0\r\n", 2, 2, "expected 2 component names, one per language"},
      {"sources for too few languages", "&EN,FR\r\n#{\"x\",\"y\"},(1),1,0,0\r\n{\"a.txt\"}-\"e:\\a\"\r\n", 3, 1,
       "expected 2 sources, one per language, found 1"},
      {"missing source", kHead + ok + FileLine("nope.txt", "e:\\b.txt"), 4, 1, "source file not found: "},
      {"source is a folder", kHead + FileLine("sub", "e:\\b.txt"), 3, 1, "source is not a regular file",
       [](const std::string& d) { mkdir((d + "sub").c_str(), 0777); }},
      {"source is a pipe", kHead + FileLine("fifo", "e:\\b.txt"), 3, 1, "source is not a regular file",
       [](const std::string& d) { mkfifo((d + "fifo").c_str(), 0666); }},
      {"source too large", kHead + FileLine("big", "e:\\b.txt"), 3, 1, "source file too large",
       [](const std::string& d) {  // sparse, so it costs no disk
         // 0x80000000 bytes is one more than kMaxFileSize, the smallest size that must be refused.
         // ftruncate sets the length without writing any data.
         const int fd = open((d + "big").c_str(), O_CREAT | O_WRONLY, 0666);
         EXPECT_EQ(ftruncate(fd, 0x80000000LL), 0);
         close(fd);
       }},
      {"empty source", kHead + FileLine("", "e:\\b.txt"), 3, 1, "empty source"},
      {"duplicate destination", kHead + ok + "\r\n" + FileLine("a.txt", "E:\\A.TXT"), 5, 9,
       "destination already used on line 3"},
      {"destination too long", kHead + FileLine("a.txt", "e:\\" + std::string(253, 'n')), 3, 9,
       "destination too long: 256 characters (the limit is 255)"},
      {"destination with a bad drive", kHead + FileLine("a.txt", "1:\\a.txt"), 3, 9, "must begin with a drive"},
      {"destination is a folder", kHead + FileLine("a.txt", "e:\\system\\"), 3, 9, "is a folder"},
      {"file without a destination", kHead + FileLine("a.txt", ""), 3, 9,
       "empty destination: only a text shown at install (FT with TC, TS, TA or TE) may have none"},
      {"text without its buttons or a destination", kHead + "\"a.txt\"-\"\",FT\r\n", 3, 9, "empty destination"},
      {"file of a language block without a destination", "&EN,FR\r\n#{\"x\",\"y\"},(1),1,0,0\r\n{\"a.txt\" \"a.txt\"}-\"\"\r\n",
       3, 19, "empty destination"},
      {"missing closing quote", kHead + ok + "\"a.txt\"-\"e:\\b.txt,FF\r\n", 4, 9, "missing closing quote"},
      {"missing opening quote", kHead + "\"a.txt\"-e:\\b.txt\",FF\r\n", 3, 9, "expected the destination in double quotes"},
      {"missing dash", kHead + "\"a.txt\" \"e:\\b.txt\",FF\r\n", 3, 9, "expected '-' between the source and the destination"},
      {"unknown file type", kHead + "\"a.txt\"-\"e:\\b.txt\",FX\r\n", 3, 20, "unknown file type"},
      {"option of FF", kHead + "\"a.txt\"-\"e:\\b.txt\",FF,TA\r\n", 3, 23, "FF and FN take no further option"},
      {"removal run without waiting", kHead + "\"a.txt\"-\"e:\\b.txt\",FR,RR\r\n", 3, 23, "needs RW"},
      {"FM without its type", kHead + "\"a.txt\"-\"e:\\b.txt\",FM\r\n", 4, 1, "expected ',' before the MIME type"},
      {"FN in a language block", "&EN,FR\r\n#{\"x\",\"y\"},(1),1,0,0\r\n{\"a.txt\" \"a.txt\"}-\"e:\\a\",FN\r\n", 3, 26,
       "FN cannot be used in a language block"},
      {"embedded file that is no package", kHead + "@\"a.sis\",(0x10000001)\r\n", 3, 2, "not an installation package",
       [](const std::string& d) { sistest::WriteText(d + "a.sis", std::string(200, 'x')); }},
      {"embedded package of another UID", kHead + "@\"MP3.sis\",(268435458)\r\n", 3, 2,
       "the embedded package's UID is 0x10000001, the line says 268435458",
       [](const std::string& d) {  // the script's own package, built first
         // A language line and a header with the UID 0x10000001 already make a valid package, so
         // the case fails on the UID and not on the file's contents. The loop afterwards writes
         // the case's own script over MP3.pkg.
         sistest::WriteText(d + "MP3.pkg", kHead);
         std::ostringstream out, err;
         EXPECT_EQ(MakeSis(Options{d + "MP3.pkg", d + "MP3.sis"}, out, err), 0) << err.str();
       }},
      {"embedded file without .SIS", kHead + "@\"a.txt\",(0x10000001)\r\n", 3, 2, "must be a .SIS file"},
      {"ENDIF without IF", kHead + "ENDIF\r\n", 3, 1, "ENDIF without IF"},
      {"IF left open", kHead + "IF Language=1\r\n" + ok, 5, 1, "expected ENDIF to close the IF of line 3"},
      {"unknown variable", kHead + "IF Colour=1 ENDIF\r\n", 3, 4, "unknown variable: Colour"},
      {"condition missing", kHead + "IF ENDIF\r\n", 3, 4, "expected a condition"},
      {"condition too long", kHead + [] {  // 200,000 relations, the 1001st AND at column 14014
         // The first relation takes 12 characters and each further one 14, so the first 1000 joins
         // end at column 12 + 14000 = 14012. A space follows at 14013 and the 1001st AND begins at
         // 14014. The parser has to stop there instead of nesting the condition 200,000 deep.
         std::string s = "IF option1=0";
         for (int i = 1; i < 200000; ++i) s += " AND option1=" + std::to_string(i % 2);
         return s + "\r\n" + FileLine("a.txt", "e:\\a.txt") + "ENDIF\r\n";
       }(), 3, 14014, "condition too long: more than 1000 ANDs and ORs"},
      {"IF too deep", kHead + [] {
         // Each "IF 1 " takes five columns, so the eleventh IF begins at column 51. No ENDIF is
         // needed, because the parser refuses the eleventh level before it looks for one.
         std::string s;
         for (int i = 0; i < 11; ++i) s += "IF 1 ";
         return s;
       }(), 3, 51, "nested too deep"},
      {"Windows-1252 escape", "#{\"a\"<150>},(1),1,0,0\r\n", 1, 6, "Windows-1252 code"},
      {"Windows-1252 escape in hex", "#{\"a\"<0x96>},(1),1,0,0\r\n", 1, 6, "character escape <0x96> is a Windows-1252"},
      {"escape out of range", "#{<70000>},(1),1,0,0\r\n", 1, 3, "out of range"},
      {"signature line before the header", "&EN\r\n*\"key\",\"cert\"\r\n", 2, 2, "the header #{\"name\"}"},
      {"signature line without its certificate", kHead + "*\"key\"\r\n", 4, 1,
       "expected ',' between the private key and the certificate, found the end of the script"},
      {"Symbian OS 9 vendor names", kHead + ok + "%{\"Vendor\"}\r\n:\"Vendor\"\r\n", 4, 1,
       "this is a Symbian OS 9 script (%{...} gives localised vendor names); this tool builds Symbian OS 6 to 8 packages"},
      {"Symbian OS 9 vendor name before the header", "&EN\r\n:\"Vendor\"\r\n#{\"x\"},(1),1,0,0\r\n", 2, 1,
       "this is a Symbian OS 9 script (:\"...\" gives the unique vendor name)"},
      {"Symbian OS 9 platform line", kHead + "[0x101F7961],0,0,0,{\"Series60ProductID\"}\r\n", 3, 1,
       "this is a Symbian OS 9 script ([...]"},
      {"Symbian OS 9 line in an IF block", kHead + "IF 1\r\n  %{\"Vendor\"}\r\nENDIF\r\n", 4, 3, "Symbian OS 9 script"},
      {"Symbian OS 9 header option", "#{\"x\"},(1),1,0,0,TYPE=SA,RU\r\n", 1, 26, "this is a Symbian OS 9 script (RU"},
      {"control byte", kHead + "\"a.txt\"-\"e:\\b\x01.txt\"\r\n", 3, 9, "control character"},
      {"UTF-8 mark on other text", "\xEF\xBB\xBF#{\"\xC0\"},(1),1,0,0\r\n", 1, 4, "is not UTF-8"},
      {"byte without a character in 1251", "#{\"\x98\"},(1),1,0,0\r\n", 1, 4, "has no character in code page CP1251"},
      {"UTF-16 cut in a character", std::string("\xFF\xFE&\0E\0N", 7), 1, 3, "ends in the middle of a character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that a package or source left by one cannot hide a failure in
    // the next.
    testing::TempDir dir;
    sistest::WriteText(dir.path() + "a.txt", "contents");
    if (c.setup) c.setup(dir.path());
    const std::string script = dir.path() + "MP3.pkg";
    sistest::WriteText(script, c.script);
    // Taken once the setup and the script are in place; a name that is new after this comes from
    // the run.
    const auto before = sistest::Names(dir.path());

    const Outcome o = Build(script);
    EXPECT_NE(o.status, 0);
    std::string where = script + ":";
    if (c.line) where += std::to_string(c.line) + ":";
    if (c.column) where += std::to_string(c.column) + ": ";
    // rfind from position 0 can match nowhere but at the start, so this tests for a prefix rather
    // than for mere presence.
    EXPECT_EQ(o.err.rfind(where, 0), 0u) << o.err;
    if (!c.line) {
      EXPECT_EQ(o.err.rfind(script + ": ", 0), 0u) << o.err;
    }
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    // Neither a finished package nor a partly written file may remain, whatever its name.
    EXPECT_EQ(sistest::Names(dir.path()), before);
  }
}

// The source exists but may not be opened. stat needs no permission on the file itself, so
// ResolveSources accepts this FF line and the refusal comes when the contents are read later. The
// message must still carry the line's place.
TEST(MakeSis, UnreadableSourceFails) {
  testing::TempDir dir;
  sistest::WriteText(dir.path() + "a.txt", "contents");
  chmod((dir.path() + "a.txt").c_str(), 0);
  sistest::WriteText(dir.path() + "MP3.pkg", kHead + FileLine("a.txt", "e:\\a.txt"));
  // Root is not held back by file modes, so the build has to run as an ordinary user for mode 0 to
  // have any effect.
  testing::AsUnprivilegedUser({dir.path()}, [&] {
    const Outcome o = Build(dir.path() + "MP3.pkg");
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("MP3.pkg:3:1: "), std::string::npos) << o.err;
    // The reason is expected in Russian; the words say that there is no access.
    EXPECT_NE(o.err.find("нет доступа"), std::string::npos) << o.err;
  });
  EXPECT_FALSE(fs::IsFile(dir.path() + "MP3.SIS"));
}

// Both the folder and the file are written in another letter case than on disk, so each part of
// the path has to be matched by itself. The package records the script's spelling of the name,
// while the verbose listing shows the path that was really read.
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
  EXPECT_EQ(sis.files[0].source, u"X:\\MKS0\\Mp3Player.app");
  EXPECT_NE(o.out.find(dir.path() + "Player/MP3PLAYER.APP"), std::string::npos) << o.out;
}

// Every file of a folder with its bytes, to show that a refused run changed none of them.
std::map<std::string, std::vector<std::uint8_t>> Contents(const std::string& dir) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Lists this folder alone and does not go down into subfolders. Folders and pipes are passed
  // over, while a link to a regular file counts as one and appears under its own name.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = fs::ReadFile(e.path().string());
  }
  return files;
}

// The output may not be any file the command reads, under any name: the package would take its
// place. Each case names the output another way; the last is a copy, which is no input.
TEST(MakeSis, RefusesAnOutputThatIsOneOfItsInputs) {
  // Holds one line for each way of naming an input: a plain file, a text, a language block, an
  // embedded package, a file for removal and a name in another letter case. The cases below expect
  // these line numbers, so a line added in the middle shifts them.
  const std::string script =
      "&EN,FR\r\n#{\"x\",\"y\"},(0x10000001),1,0,0\r\n"  // lines 1 and 2
      "\"a.txt\"-\"e:\\a.txt\",FF\r\n"                  // 3
      "\"Readme.txt\"-\"\",FT,TC\r\n"                     // 4
      "{\"en.txt\" \"fr.txt\"}-\"e:\\lang.txt\"\r\n"      // 5
      "@\"sub.sis\",(0x10000002)\r\n"                     // 6
      "\"gone.txt\"-\"e:\\gone.txt\",FN\r\n"              // 7
      "\"LETTERS.TXT\"-\"e:\\letters.txt\"\r\n";          // 8, found as letters.txt
  const struct {
    const char* what;
    std::string output;  // in the script's folder
    int line;            // of the source it is; 0: the script itself; -1: not an input
    std::function<void(const std::string& dir)> setup = nullptr;
  } cases[] = {
      {"the script", "MP3.pkg", 0},
      {"the script by a symbolic link", "link.pkg", 0, [](const std::string& d) { symlink("MP3.pkg", (d + "link.pkg").c_str()); }},
      {"the script by a hard link", "hard.pkg", 0, [](const std::string& d) { link((d + "MP3.pkg").c_str(), (d + "hard.pkg").c_str()); }},
      {"a file", "a.txt", 3},
      {"a file by another spelling", "./sub/../a.txt", 3, [](const std::string& d) { fs::CreateDir(d + "sub"); }},
      {"a file by a symbolic link", "link.txt", 3, [](const std::string& d) { symlink("a.txt", (d + "link.txt").c_str()); }},
      {"a file by a link to a link", "link2.txt", 3,
       [](const std::string& d) {
         // link1.txt points to a relative name and link2.txt to a full path, so both kinds of
         // target have to be followed to arrive at a.txt.
         symlink("a.txt", (d + "link1.txt").c_str());
         symlink(("" + d + "link1.txt").c_str(), (d + "link2.txt").c_str());
       }},
      {"a file by a hard link", "hard.txt", 3, [](const std::string& d) { link((d + "a.txt").c_str(), (d + "hard.txt").c_str()); }},
      {"a text shown at install", "Readme.txt", 4},
      {"the second source of a language block", "fr.txt", 5},
      {"an embedded package", "sub.sis", 6},
      {"a file removed on uninstall", "gone.txt", 7},
      {"a source found ignoring letter case", "letters.txt", 8},
      {"a copy of a source", "copy.txt", -1, [](const std::string& d) { sistest::WriteText(d + "copy.txt", "contents"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string& d = dir.path();
    for (const char* name : {"a.txt", "Readme.txt", "en.txt", "fr.txt", "gone.txt", "letters.txt"})
      sistest::WriteText(d + name, "contents");
    sistest::WriteText(d + "sub.pkg", "#{\"s\"},(0x10000002),1,0,0\r\n");
    std::ostringstream subOut, subErr;
    ASSERT_EQ(MakeSis(Options{d + "sub.pkg", d + "sub.sis"}, subOut, subErr), 0) << subErr.str();
    sistest::WriteText(d + "MP3.pkg", script);
    if (c.setup) c.setup(d);
    // The bytes are kept as well as the names: an input overwritten in place would leave the list
    // of names unchanged.
    const auto before = Contents(d);
    const auto names = sistest::Names(d);

    const Outcome o = Build(d + "MP3.pkg", d + c.output);
    if (c.line < 0) {
      EXPECT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(sistest::ReadSis(fs::ReadFile(d + c.output)).files.size(), 6u);
      continue;
    }
    EXPECT_EQ(o.status, 1);
    // A source's message carries its line, as in "MP3.pkg:3:", while the script as a whole has
    // none and reads "MP3.pkg: ".
    const std::string where = d + "MP3.pkg:" + (c.line ? std::to_string(c.line) + ":" : " ");
    EXPECT_EQ(o.err.rfind(where, 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.line ? "the output would replace this source file: " + d + c.output
                                : "the output would replace the script: " + d + c.output),
              std::string::npos)
        << o.err;
    EXPECT_EQ(Contents(d), before);
    EXPECT_EQ(sistest::Names(d), names);
  }
}

TEST(MakeSis, ScriptAndOutputProblems) {
  testing::TempDir dir;
  sistest::WriteText(dir.path() + "a.txt", "contents");
  const std::string script = dir.path() + "MP3.pkg";
  const std::string text = kHead + FileLine("a.txt", "e:\\a.txt");
  sistest::WriteText(script, text);

  // A failed run leaves an earlier package as it was.
  sistest::WriteText(dir.path() + "MP3.SIS", "earlier");
  // Its source does not exist, so the build fails. The output is given by hand because bad.pkg
  // would otherwise build bad.SIS, and the earlier package would survive without proving anything.
  sistest::WriteText(dir.path() + "bad.pkg", kHead + FileLine("nope", "e:\\a.txt"));
  EXPECT_NE(Build(dir.path() + "bad.pkg", dir.path() + "MP3.SIS").status, 0);
  EXPECT_EQ(fs::ReadFile(dir.path() + "MP3.SIS"), std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));

  // The script is good here, so the failure comes from the output's folder alone.
  const Outcome noFolder = Build(script, dir.path() + "missing/MP3.SIS");
  EXPECT_NE(noFolder.status, 0);
  EXPECT_NE(noFolder.err.find("Cannot create file"), std::string::npos) << noFolder.err;

  // A pipe as the script is refused, not waited on.
  mkfifo((dir.path() + "pipe.pkg").c_str(), 0666);
  // Nobody writes to this pipe, so an ordinary open for reading would block and hang the test.
  const Outcome pipe = Build(dir.path() + "pipe.pkg");
  EXPECT_NE(pipe.status, 0);
  EXPECT_NE(pipe.err.find("not a regular file"), std::string::npos) << pipe.err;

  const auto before = sistest::Names(dir.path());
  // The same file under two spellings. Comparing the paths as text would catch the first and miss
  // the second.
  EXPECT_NE(Build(script, script).status, 0);
  EXPECT_NE(Build(script, dir.path() + "./MP3.pkg").status, 0);
  EXPECT_EQ(fs::ReadFile(script), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(sistest::Names(dir.path()), before);
}

}  // namespace
}  // namespace tw::makesis
