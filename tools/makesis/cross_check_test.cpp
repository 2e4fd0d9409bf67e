// Scripts of the kinds real projects ship, built byte for byte as the SDK's tool builds them.
// The expected packages in testdata/ were cross-checked with another implementation of the format
// (each script, with the same files in the same folders as written, gave these exact bytes); they
// are kept here as they came out, so nothing else is needed to run this test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "tools/makesis/makesis.h"
#include "tools/makesis/test_fixture.h"

namespace tw::makesis {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kHead = "&EN\r\n#{\"Licence\"},(0x1000A661),1,0,0\r\n";  // lines 1 and 2
const std::string kApp = [] {
  std::string s;
  for (int i = 0; i < 50; ++i) s += "app code ";
  return s;
}();

std::vector<std::uint8_t> Fixture(const std::string& name) {
  const char* source = std::getenv("TALIWEN_SOURCE_DIR");
  if (source == nullptr) throw std::runtime_error("TALIWEN_SOURCE_DIR is not set");
  return fs::ReadFile(std::string(source) + "/tools/makesis/testdata/" + name);
}

// The first offset at which two packages differ, for a message that points at the record.
std::string FirstDifference(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  std::ostringstream s;
  s << "sizes " << got.size() << " and " << want.size() << ", first difference at offset 0x" << std::hex << i;
  return s.str();
}

TEST(CrossCheck, RealScriptConstructsGiveTheSdkToolsBytes) {
  const struct {
    const char* what;
    std::string script;
    Files files;  // relative to the test's folder; "root/" stands for drive C:, "sdk/" is $EPOCROOT
    bool driveRoot, epocRoot;
    const char* expected;  // in testdata/
    int warningLine;       // 0: nothing on standard error
  } cases[] = {
      {"a licence shown at install, no destination stored",
       kHead + "\"notes.txt\"-\"\",FT,TC\r\n\"app.txt\"-\"!:\\system\\apps\\App\\app.txt\"\r\n",
       {{"notes.txt", ""}, {"app.txt", "the app\r\n"}}, false, false, "text_no_destination.SIS", 0},
      {"texts in every spelling of their buttons",
       kHead + "\"a.txt\"-\"\",FILETEXT,TA\r\n\"b.txt\"-\"\", FT , TS\r\n\"c.txt\"-\"\",FT,TEXTEXIT\r\n"
               "\"app.txt\"-\"e:\\app.txt\"\r\n",
       {{"a.txt", ""}, {"b.txt", ""}, {"c.txt", ""}, {"app.txt", "the app\r\n"}}, false, false, "text_spellings.SIS", 0},
      {"one licence per language",
       "&EN,FR\r\n#{\"Licence\",\"Licence\"},(0x1000A661),1,0,0\r\n{\"en.txt\" \"fr.txt\"}-\"\",FT,TC\r\n"
       "\"app.txt\"-\"e:\\app.txt\"\r\n",
       {{"en.txt", ""}, {"fr.txt", ""}, {"app.txt", "the app\r\n"}}, false, false, "text_per_language.SIS", 0},
      {"sources written on Windows, found under -r in another letter case",
       kHead + "\"C:\\Work\\App\\Build\\App.app\"-\"!:\\system\\apps\\App\\App.app\"\r\n"
               "\"C:\\Work\\App\\App.rsc\"-\"!:\\system\\apps\\App\\App.rsc\"\r\n",
       {{"root/WORK/app/build/APP.APP", kApp}, {"root/WORK/app/app.RSC", "resource"}}, true, false,
       "windows_paths.SIS", 0},
      {"sources in the SDK's tree, found under EPOCROOT",
       kHead + "\"C:\\Symbian\\7.0s\\Series60_v21_CW\\Epoc32\\release\\armi\\urel\\App.app\"-"
               "\"!:\\system\\apps\\App\\App.app\"\r\n"
               "\"C:\\Symbian\\7.0s\\Series60_v21_CW\\Epoc32\\data\\z\\system\\apps\\App\\App.rsc\"-"
               "\"!:\\system\\apps\\App\\App.rsc\"\r\n",
       {{"sdk/epoc32/release/armi/urel/App.app", kApp}, {"sdk/epoc32/data/z/system/apps/App/App.rsc", "resource"}},
       false, true, "windows_paths.SIS", 0},
      {"a signature line: an unsigned package and a warning",
       kHead + "*\"key.key\",\"cert.cer\"\r\n\"app.txt\"-\"e:\\app.txt\"\r\n", {{"app.txt", "the app\r\n"}}, false,
       false, "signature.SIS", 3},
      {"a signature line with its password",
       kHead + "\"app.txt\"-\"e:\\app.txt\"\r\n*\"key.key\",\"cert.cer\",KEY=\"secret\"\r\n",
       {{"app.txt", "the app\r\n"}}, false, false, "signature.SIS", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    for (const auto& [name, contents] : c.files) {
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos) std::filesystem::create_directories(dir.path() + name.substr(0, slash));
      sistest::WriteText(dir.path() + name, contents);
    }
    sistest::WriteText(dir.path() + "t.pkg", c.script);
    Options options{dir.path() + "t.pkg", dir.path() + "t.SIS"};
    if (c.driveRoot) options.driveRoot = dir.path() + "root";
    if (c.epocRoot) options.epocRoot = dir.path() + "sdk/";
    std::ostringstream out, err;
    const int status = MakeSis(options, out, err);
    EXPECT_EQ(status, 0) << err.str();
    if (status != 0) continue;
    if (c.warningLine) {
      EXPECT_EQ(err.str().rfind(dir.path() + "t.pkg:" + std::to_string(c.warningLine) + ":1: warning: signature line", 0),
                0u)
          << err.str();
      EXPECT_NE(err.str().find("unsigned"), std::string::npos) << err.str();
    } else {
      EXPECT_EQ(err.str(), "");
    }
    const auto got = fs::ReadFile(dir.path() + "t.SIS");
    const auto want = Fixture(c.expected);
    EXPECT_TRUE(got == want) << FirstDifference(got, want);
  }
}

}  // namespace
}  // namespace tw::makesis
