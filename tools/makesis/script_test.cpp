#include "tools/makesis/script.h"

#include <gtest/gtest.h>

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

TEST(Script, TheProgramsScript) {
  const Package pkg = ParseScript(kProgramScript, "/elsewhere/");
  EXPECT_EQ(pkg.languages, std::vector<std::uint16_t>{kLanguageEnglish});
  EXPECT_EQ(pkg.name, "MP3Player_Taliwen");
  EXPECT_EQ(pkg.uid, 0x101F75ECu);
  EXPECT_EQ(pkg.major, 1);
  EXPECT_EQ(pkg.minor, 3);
  EXPECT_EQ(pkg.variant, 0u);
  ASSERT_EQ(pkg.requisites.size(), 1u);
  EXPECT_EQ(pkg.requisites[0].uid, 0x101F6F88u);
  EXPECT_EQ(pkg.requisites[0].name, "Series60ProductID");
  EXPECT_EQ(pkg.requisites[0].line, 5);
  ASSERT_EQ(pkg.files.size(), 10u);
  EXPECT_EQ(pkg.files[0].line, 7);
  EXPECT_EQ(pkg.files[0].source, "/tmp/Temp-0/MP3_Player_files/siemens_iw.png");
  EXPECT_EQ(pkg.files[0].localPath, "/tmp/Temp-0/MP3_Player_files/siemens_iw.png");
  EXPECT_EQ(pkg.files[0].destination, "e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png");
  EXPECT_EQ(pkg.files[8].destination, "e:\\system\\apps\\Mp3Player\\mp3Player_data.mbm");
  EXPECT_EQ(pkg.files[9].line, 16);
}

TEST(Script, HeaderAndRequisiteSpellings) {
  const Package pkg = ParseScript(
      "; made by hand\n"
      "  &en  \n"
      "#{ \"Name with spaces\" } , ( 4096 ) , 65535 , 0x10 , 4294967295\n"
      "\t(0XABCDEF01),2,3,4,{\"R\"}\t\n",
      "");
  EXPECT_EQ(pkg.name, "Name with spaces");
  EXPECT_EQ(pkg.uid, 4096u);
  EXPECT_EQ(pkg.major, 65535);
  EXPECT_EQ(pkg.minor, 16);
  EXPECT_EQ(pkg.variant, 4294967295u);
  ASSERT_EQ(pkg.requisites.size(), 1u);
  EXPECT_EQ(pkg.requisites[0].uid, 0xABCDEF01u);
  EXPECT_EQ(pkg.requisites[0].variant, 4u);
  // Without a language line the package is English.
  EXPECT_EQ(ParseScript("#{\"x\"},(1),0,0,0", "").languages, std::vector<std::uint16_t>{kLanguageEnglish});
}

TEST(Script, FileLineSpellingsAndSourcePaths) {
  const std::string longest = "e:\\" + std::string(kMaxDestinationLength - 3, 'n');
  const struct {
    std::string line;
    std::string localPath;
    std::string destination;
  } cases[] = {
      {"\"a.png\"-\"e:\\a.png\",FF", "/s/a.png", "e:\\a.png"},
      {"  \"a.png\" - \"e:\\a.png\" , ff  ", "/s/a.png", "e:\\a.png"},
      {"\"a.png\"-\"!:\\a.png\"", "/s/a.png", "!:\\a.png"},
      {"\"sub\\dir\\a.png\"-\"e:\\a.png\",FF", "/s/sub/dir/a.png", "e:\\a.png"},
      {"\"../up/a.png\"-\"e:\\a.png\",FF", "/s/../up/a.png", "e:\\a.png"},
      {"\"/abs/a b.png\"-\"e:\\a b.png\",FF", "/abs/a b.png", "e:\\a b.png"},
      {"\"a\"-\"" + longest + "\",FF", "/s/a", longest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Package pkg = ParseScript("#{\"x\"},(1),0,0,0\r\n" + c.line + "\n", "/s/");
    ASSERT_EQ(pkg.files.size(), 1u);
    EXPECT_EQ(pkg.files[0].localPath, c.localPath);
    EXPECT_EQ(pkg.files[0].destination, c.destination);
    EXPECT_EQ(pkg.files[0].line, 2);
  }
}

TEST(Script, NoHeaderAtAllBlamesNoLine) {
  for (const char* text : {"", "&EN\r\n\r\n; nothing else\r\n"}) {
    try {
      ParseScript(text, "");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), 0);
      EXPECT_NE(std::string(e.what()).find("missing header"), std::string::npos) << e.what();
    }
  }
}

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

}  // namespace
}  // namespace tw::makesis
