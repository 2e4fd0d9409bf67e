/*
 * Feeds small package scripts to the parser and compares the resulting Package, field by field,
 * with values worked out by hand. Parse() turns a string literal into the bytes ParseScriptBytes
 * takes, so decoding is exercised along with parsing. The two source tests go one step further:
 * they make files in a temporary folder, parse a script that names them, then call ResolveSources
 * on the same Package, which fills in the local paths. Refusals are checked by the line number and
 * message of the ScriptError. The tests share no state beyond the constant script.
 */
#include "tools/makesis/script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs.h"
#include "platform/test_support.h"

namespace tw::makesis {
namespace {

// The script exactly as the program writes it, with its working folder.
const char kProgramScript[] =
    "&EN\r\n"
    "\r\n"
    "#{\"MP3Player_Taliwen\"},(0x101F75EC),1,03,0\r\n"
    "\r\n"
    "(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}\r\n"
    "\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/siemens_iw.png\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/siemens_iw.txt\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player.aif\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player.aif\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player.app\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player.app\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player.r01\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player.r01\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player.r03\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player.r03\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player_caption.r01\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player_caption.r01\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/Mp3Player_caption.r03\"-\"e:\\system\\apps\\Mp3Player\\Mp3Player_caption.r03\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/mp3Player_data.mbm\"-\"e:\\system\\apps\\Mp3Player\\mp3Player_data.mbm\",FF\r\n"
    "\"/tmp/Temp-0/MP3_Player_files/SIEMENSMP3DLL.dll\"-\"e:\\system\\apps\\Mp3Player\\SIEMENSMP3DLL.dll\",FF\r\n";

// Views the string's own bytes without copying them, so the text has to outlive the call; the
// temporaries passed below do, as they last to the end of the full expression.
Package Parse(std::string_view text) {
  return ParseScriptBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), kDefaultCodePage);
}

TEST(Script, TheProgramsScript) {
  const Package pkg = Parse(kProgramScript);
  EXPECT_EQ(pkg.languages, std::vector<std::uint16_t>{kLanguageEnglish});
  EXPECT_EQ(pkg.names, std::vector<Text>{u"MP3Player_Taliwen"});
  EXPECT_EQ(pkg.uid, 0x101F75ECu);
  EXPECT_EQ(pkg.major, 1);
  // The script writes "03"; the leading zero does not change the number.
  EXPECT_EQ(pkg.minor, 3);
  EXPECT_EQ(pkg.variant, 0u);
  // Nothing in the script asks for Unicode, so this is the flag a package has by default.
  EXPECT_EQ(pkg.flags, kFlagUnicode);
  ASSERT_EQ(pkg.requisites.size(), 1u);
  EXPECT_EQ(pkg.requisites[0].uid, 0x101F6F88u);
  EXPECT_EQ(pkg.requisites[0].names, std::vector<Text>{u"Series60ProductID"});
  EXPECT_EQ(pkg.requisites[0].at.line, 5);
  ASSERT_EQ(pkg.lines.size(), 10u);
  const FileLine& first = pkg.lines[0].file;
  EXPECT_EQ(pkg.lines[0].at.line, 7);
  EXPECT_EQ(first.type, FileType::Simple);
  EXPECT_EQ(first.sources.at(0).written, u"/tmp/Temp-0/MP3_Player_files/siemens_iw.png");
  EXPECT_EQ(first.destination, u"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png");
  EXPECT_EQ(pkg.lines[8].file.destination, u"e:\\system\\apps\\Mp3Player\\mp3Player_data.mbm");
  EXPECT_EQ(pkg.lines[9].at.line, 16);
}

// Numbers may be decimal or hexadecimal with either case of the "0x", and keywords ignore case.
// 65535 and 4294967295 are the largest values of 16 and 32 bits, so they show that the version and
// variant are not cut short. The last requisite repeats the package's own UID, 4096, and must be
// kept like any other.
TEST(Script, HeaderAndRequisiteSpellings) {
  const Package pkg = Parse(
      "; made by hand\n"
      "  &en  \n"
      "#{ \"Name with spaces\" } , ( 4096 ) , 65535 , 0x10 , 4294967295 , nocompress, type = SISCONFIG\n"
      "\t(0XABCDEF01),2,3,4,{\"R\"}\t\n"
      "(4096),0,0,0,{\"self\"}\n");
  EXPECT_EQ(pkg.names, std::vector<Text>{u"Name with spaces"});
  EXPECT_EQ(pkg.uid, 4096u);
  EXPECT_EQ(pkg.major, 65535);
  EXPECT_EQ(pkg.minor, 16);
  EXPECT_EQ(pkg.variant, 4294967295u);
  EXPECT_EQ(pkg.flags, kFlagUnicode | kFlagNoCompress);
  EXPECT_EQ(pkg.type, 3);
  ASSERT_EQ(pkg.requisites.size(), 2u);
  EXPECT_EQ(pkg.requisites[0].uid, 0xABCDEF01u);
  EXPECT_EQ(pkg.requisites[0].variant, 4u);
  // Without a language line the package is English.
  EXPECT_EQ(Parse("#{\"x\"},(1),0,0,0").languages, std::vector<std::uint16_t>{kLanguageEnglish});
}

// Codes must come out in the order written, whatever the case of the names. A number is taken as
// the code itself, so 0 and 1000 pass through unchanged.
TEST(Script, LanguagesByNameAndNumber) {
  const struct {
    const char* line;
    std::vector<std::uint16_t> languages;
  } cases[] = {
      {"&EN", {1}},
      {"&ru,Uk,BE", {16, 93, 40}},
      {"&SF,IF,ZU", {11, 24, 98}},  // "IF" is International French here, not a keyword
      {"&0,1000,EN", {0, 1000, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string script = std::string(c.line) + "\n#{";
    // The header gets one name for each language: three languages give {"n","n","n"}.
    for (std::size_t i = 0; i < c.languages.size(); ++i) script += i ? ",\"n\"" : "\"n\"";
    const Package pkg = Parse(script + "},(1),0,0,0\n");
    EXPECT_EQ(pkg.languages, c.languages);
    EXPECT_EQ(pkg.names.size(), c.languages.size());
  }
}

TEST(Script, FileLineSpellings) {
  // The "e:\" in front takes 3 characters, so the whole path is exactly kMaxDestinationLength
  // long, the longest that must be accepted.
  const std::string longest = "e:\\" + std::string(kMaxDestinationLength - 3, 'n');
  const struct {
    std::string line;
    Text source;
    std::string destination;
  } cases[] = {
      {"\"a.png\"-\"e:\\a.png\",FF", u"a.png", "e:\\a.png"},
      {"  \"a.png\" - \"e:\\a.png\" , ff  ", u"a.png", "e:\\a.png"},
      {"\"a.png\"\n-\n\"e:\\a.png\"\n,\nFILE", u"a.png", "e:\\a.png"},
      {"\"a.png\"-\"!:\\a.png\"", u"a.png", "!:\\a.png"},
      {"\"a.png\"-\"a.png\"", u"a.png", "c:\\a.png"},
      {"\"sub\\dir\\a.png\"-\"e:\\a.png\",FF", u"sub\\dir\\a.png", "e:\\a.png"},
      {"\"/abs/a b.png\"-\"e:\\a b.png\",FF", u"/abs/a b.png", "e:\\a b.png"},
      {"\"a\"-\"" + longest + "\",FF", u"a", longest},
  };
  // Two defaults show in the table: the type may be left out, and a destination with no drive gets
  // "c:\" put in front, so "a.png" becomes "c:\a.png". The "!" drive is kept as written, and so
  // are backslashes in the source, which become folder separators only in ResolveSources.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Package pkg = Parse("#{\"x\"},(1),0,0,0\r\n" + c.line + "\n");
    ASSERT_EQ(pkg.lines.size(), 1u);
    EXPECT_EQ(pkg.lines[0].file.sources.at(0).written, c.source);
    EXPECT_EQ(ToUtf8(pkg.lines[0].file.destination), c.destination);
    EXPECT_EQ(pkg.lines[0].at.line, 2);
  }
}

// The script asks for "sub\a.png" while the disk has "sub/A.png", so the first source is found
// only by turning the backslash and ignoring case. The second gives an absolute path, which must
// not have the base folder put in front.
TEST(Script, SourcesAreFoundBesideTheScript) {
  testing::TempDir dir;
  fs::CreateDir(dir.path() + "sub");
  fs::WriteFileReplacing(dir.path() + "sub/A.png", std::string("png"));
  Package pkg = Parse("#{\"x\"},(1),0,0,0\n\"sub\\a.png\"-\"e:\\a\"\n\"" + dir.path() + "sub/A.png\"-\"e:\\b\"\n");
  ResolveSources(pkg, {dir.path(), "", ""}, kDefaultCodePage);
  // The path holds the name as the disk spells it, not as the script does.
  EXPECT_EQ(pkg.lines[0].file.sources[0].localPath, dir.path() + "sub/A.png");
  // Parsing touches no file, so this size, the 3 bytes of "png", comes from ResolveSources.
  EXPECT_EQ(pkg.lines[0].file.sources[0].size, 3u);
  EXPECT_EQ(pkg.lines[1].file.sources[0].localPath, dir.path() + "sub/A.png");
}

// Windows paths of the projects' own machines: the drive stands for a folder the user names, and
// the SDK's tree is wherever EPOCROOT says. "@" in a path or message is the test's folder.
TEST(Script, DriveLetterSourcesAreLookedUpUnderTheirRoots) {
  // "Epoc32" is capitalised here but the SDK folder made below is "epoc32": the lookup must
  // recognise the folder in any case.
  const std::string sdkApp = "C:\\Symbian\\7.0s\\Series60_v21_CW\\Epoc32\\release\\armi\\urel\\x.app";
  const struct {
    const char* what;
    std::string written;
    std::vector<std::string> files;
    std::string driveRoot, epocRoot;
    std::string found;  // empty: refused with `says`
    std::string says;
  } cases[] = {
      {"under -r, ignoring letter case", "C:\\Work\\a.txt", {"root/work/A.TXT"}, "root", "", "root/work/A.TXT", ""},
      {"forward slashes and a small drive letter", "c:/Work/a.txt", {"root/Work/a.txt"}, "root/", "", "root/Work/a.txt", ""},
      {"the part from epoc32 on under EPOCROOT", sdkApp, {"sdk/epoc32/release/armi/urel/x.app"}, "", "sdk",
       "sdk/epoc32/release/armi/urel/x.app", ""},
      {"-r before EPOCROOT", sdkApp,
       {"root/Symbian/7.0s/Series60_v21_CW/Epoc32/release/armi/urel/x.app", "sdk/epoc32/release/armi/urel/x.app"}, "root", "sdk/",
       "root/Symbian/7.0s/Series60_v21_CW/Epoc32/release/armi/urel/x.app", ""},
      {"EPOCROOT when -r has no such file", sdkApp, {"sdk/epoc32/release/armi/urel/x.app"}, "root", "sdk/",
       "sdk/epoc32/release/armi/urel/x.app", ""},
      {"found nowhere: every place is named", sdkApp, {}, "root", "sdk/", "",
       "source file not found: " + sdkApp + " (looked for @root/Symbian/7.0s/Series60_v21_CW/Epoc32/release/armi/urel/x.app and "
       "@sdk/epoc32/release/armi/urel/x.app)"},
      {"no root given", "C:\\Work\\a.txt", {"Work/a.txt"}, "", "", "",
       "source with a drive letter: C:\\Work\\a.txt: name the folder that stands for its drive with -r, or set EPOCROOT "
       "for a path through epoc32"},
      {"EPOCROOT alone for a path outside epoc32", "C:\\Work\\a.txt", {"sdk/epoc32/Work/a.txt"}, "", "sdk/", "",
       "(EPOCROOT serves only a path through an epoc32 folder)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    // Takes a copy, so the table keeps its "@" marks while the expected message gets the real
    // folder, which differs from run to run.
    auto here = [&](std::string s) {
      for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.path());
      return s;
    };
    for (const std::string& f : c.files) {
      std::filesystem::create_directories(std::filesystem::path(dir.path() + f).parent_path());
      fs::WriteFileReplacing(dir.path() + f, std::string("data"));
    }
    // An empty root must stay empty, since that means no root was given; putting the test's folder
    // in front would turn it into a real one. The table gives roots both with and without a final
    // "/", and both must lead to the same path.
    const SourceRoots roots{dir.path(), c.driveRoot.empty() ? "" : dir.path() + c.driveRoot,
                            c.epocRoot.empty() ? "" : dir.path() + c.epocRoot};
    try {
      Package pkg = Parse("#{\"x\"},(1),0,0,0\n\"" + c.written + "\"-\"e:\\a\"\n");
      ResolveSources(pkg, roots, kDefaultCodePage);
      // When a refusal is expected but nothing is thrown, the path is compared with "(refused)",
      // which no path found can equal, so the case fails here.
      EXPECT_EQ(pkg.lines.at(0).file.sources.at(0).localPath, c.found.empty() ? "(refused)" : dir.path() + c.found);
    } catch (const ScriptError& e) {
      // An exception in a case that should have found its file fails here and prints the message.
      EXPECT_TRUE(c.found.empty()) << e.what();
      EXPECT_EQ(e.line(), 2);
      EXPECT_NE(std::string(e.what()).find(here(c.says)), std::string::npos) << e.what();
    }
  }
}

TEST(Script, NoHeaderAtAllBlamesNoLine) {
  for (const char* text : {"", "&EN\r\n\r\n; nothing else\r\n"}) {
    try {
      Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_NE(std::string(e.what()).find("missing header"), std::string::npos) << e.what();
    }
  }
}

// Only the last extension of the file name is replaced. A dot in a folder name is not an
// extension, and neither is the one that begins ".pkg", so there ".SIS" is added instead.
TEST(Script, DefaultOutputPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"MP3.pkg", "MP3.SIS"},
      {"/tmp/Temp-0/MP3_Player_files/MP3.pkg", "/tmp/Temp-0/MP3_Player_files/MP3.SIS"},
      {"a.b/script", "a.b/script.SIS"},
      {"dir/.pkg", "dir/.pkg.SIS"},
      {"x.tar.pkg", "x.tar.SIS"},
  };
  for (const auto& [script, output] : cases) EXPECT_EQ(DefaultOutputPath(script), output) << script;
}

// A thousand ANDs and ORs are read, one more is refused: each nests the condition one deeper.
TEST(Script, ConditionsUpToAThousandJoins) {
  // Joins alternate, starting with AND, so 3 joins give "1 AND 2 OR 1 AND 2" in terms of the
  // languages compared.
  const auto script = [](int joins) {
    std::string s = "#{\"x\"},(1),1,0,0\nIF Language=1";
    for (int i = 0; i < joins; ++i) s += i % 2 ? " OR Language=1" : " AND Language=2";
    return s + "\nENDIF\n";
  };
  const Package pkg = Parse(script(1000));
  int depth = 0;
  // Follows the first argument down to the innermost comparison. Reaching 1000 shows that joins
  // group from the left and that AND and OR bind equally: if AND bound tighter, this path would
  // pass 500 ORs and one AND, a depth of only 501.
  for (const Condition* c = &pkg.lines.at(0).condition; c->type == Expr::And || c->type == Expr::Or; c = &c->args.at(0)) ++depth;
  EXPECT_EQ(depth, 1000);
  EXPECT_THROW(Parse(script(1001)), ScriptError);
}

}  // namespace
}  // namespace tw::makesis
