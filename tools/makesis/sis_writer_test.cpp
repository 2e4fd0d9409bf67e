/*
 * Checks the package writer through the whole tool and by direct calls. The Built tests put small
 * sources in a temporary folder, run scripts through MakeSis and check what ReadSis makes of the
 * result; lists come back in stored order, last script line first. Several SisWriter tests parse a
 * script without opening its sources and call StoredOrder, InstallDrive or PlanLayout on it. The
 * last test turns to the reader: it writes a good package into memory, damages copies of it and
 * expects each to be refused.
 */
#include "tools/makesis/sis_writer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string_view>

#include "platform/error.h"
#include "tools/makesis/makesis.h"
#include "tools/makesis/script.h"
#include "tools/makesis/test_fixture.h"
#include "tools/makesis/test_sis_reader.h"

namespace tw::makesis {
namespace {

using sistest::Wide;
using Bytes = std::vector<std::uint8_t>;

// Takes a view so that bytes after an embedded zero count, provided the caller gives the length,
// as the std::string(..., n) calls below do.
Bytes B(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crc16, CheckValueAndContinuation) {
  const auto digits = B("123456789");
  EXPECT_EQ(Crc16(digits), 0x31C3);
  // The fixture's own CRC has to agree, because the damage test uses it to repair checksums.
  EXPECT_EQ(sistest::ReferenceCrc(digits.data(), digits.size()), 0x31C3);
  // Continuing from a partial result is what the header checksum relies on.
  const std::span<const std::uint8_t> all(digits);
  // "1234" first, then "56789" starting from its result.
  EXPECT_EQ(Crc16(all.subspan(4), Crc16(all.first(4))), 0x31C3);
}

// A folder with a few sources, in which scripts are built by the whole tool.
class Built : public ::testing::Test {
 protected:
  // The sizes matter later: a.txt is 6 bytes and b.bin 3000, the figures the installed-space
  // checks add up. sub/a.txt repeats a file name so that the numbering of stored names has
  // something to number.
  void SetUp() override {
    sistest::WriteText(dir.path() + "a.txt", "apple\n");
    Bytes big;
    for (int i = 0; i < 3000; ++i) big.push_back(std::uint8_t(i * 7));
    fs::WriteFileReplacing(dir.path() + "b.bin", big);
    fs::CreateDir(dir.path() + "sub");
    sistest::WriteText(dir.path() + "sub/a.txt", "other apple\n");
    sistest::WriteText(dir.path() + "hi.txt", "Hi \xD0\xAF\r\n");          // UTF-8
    // The length is spelt out because the text holds a zero byte: FE FF 00 41, a byte order mark
    // and the letter A.
    sistest::WriteText(dir.path() + "be.txt", std::string("\xFE\xFF\0A", 4));  // UTF-16 BE
    // An embedded package: built first, with its own UID.
    sistest::WriteText(dir.path() + "comp.pkg", "#{\"c\"},(0x10000100),1,0,0\n\"b.bin\"-\"c:\\c.bin\"\n");
    std::ostringstream out, err;
    // The package installs b.bin, so it states a need of 3000 bytes, which the embedded-package
    // case counts three times.
    ASSERT_EQ(MakeSis(Options(dir.path() + "comp.pkg", dir.path() + "comp.sis"), out, err), 0) << err.str();
  }

  Bytes Data(const std::string& name) { return fs::ReadFile(dir.path() + name); }

  // Each call overwrites t.pkg and t.SIS, so the file left behind is that of the latest call. A
  // script the tool refuses becomes an exception carrying its error text, which the table loop
  // reports against that case.
  sistest::SisPackage Build(const std::string& script, const std::string& codePage = kDefaultCodePage) {
    sistest::WriteText(dir.path() + "t.pkg", script);
    std::ostringstream out, err;
    Options o{dir.path() + "t.pkg", dir.path() + "t.SIS"};
    o.codePage = codePage;
    const int status = MakeSis(o, out, err);
    if (status != 0) throw std::runtime_error(err.str());
    return sistest::ReadSis(fs::ReadFile(dir.path() + "t.SIS"));
  }

  testing::TempDir dir;
};

// One script for each statement kind and option, read back record by record.
TEST_F(Built, EveryStatementReadsBack) {
  // The first line for cases that do not vary the name, UID or version.
  const std::string head = "#{\"x\"},(0x10000001),1,0,0\n";
  const struct {
    const char* what;
    std::string script;
    std::function<void(const sistest::SisPackage&)> check;
  } cases[] = {
      {"languages, per-language names and requisite names, all stored in reverse",
       "&EN,RU,1000\n#{\"e\",\"r\",\"n\"},(1),1,0,0\n(0x2),0,0,0,{\"q1\",\"q2\",\"q3\"}\n\"a.txt\"-\"e:\\a\"\n",
       [](const auto& s) {
         // The script lists EN, RU and 1000; EN is stored as 1 and RU as 16.
         EXPECT_EQ(s.languages, (std::vector<std::uint16_t>{1000, 16, 1}));
         EXPECT_EQ(s.names, (std::vector<std::u16string>{u"n", u"r", u"e"}));
         EXPECT_EQ(s.requisites.at(0).names, (std::vector<std::u16string>{u"q3", u"q2", u"q1"}));
       }},
      {"requisites in reverse",
       head + "(0x101F6F88),0,9,1,{\"S\"}\n(0x10000002),3,4,5,{\"T\"}\n",
       [](const auto& s) {
         // The script's second requisite comes first.
         ASSERT_EQ(s.requisites.size(), 2u);
         EXPECT_EQ(s.requisites[0].uid, 0x10000002u);
         EXPECT_EQ(s.requisites[0].variant, 5u);
         EXPECT_EQ(s.requisites[1].name, u"S");
         EXPECT_EQ(s.requisites[1].minor, 9);
         EXPECT_EQ(s.drive, 0);  // no file, no drive
       }},
      {"header options and type",
       "#{\"x\"},(0x10000001),1,0,0,IU,SH,NC,TYPE=SY\n\"b.bin\"-\"e:\\b\"\n",
       [this](const auto& s) {
         // The bits of IU, SH and NC together.
         EXPECT_EQ(s.options, 0x0019);
         EXPECT_EQ(s.type, 1);
         EXPECT_EQ(s.files.at(0).storedLength, 3000u);  // NC: stored as it is
         EXPECT_EQ(s.files[0].data, Data("b.bin"));
       }},
      {"a patch names the package it patches",
       "#{\"x\"},(0x10000001),1,0,0,TYPE=SP\n(0x10000001),1,0,0,{\"x\"}\n",
       [](const auto& s) { EXPECT_EQ(s.type, 4); }},
      {"file types and their options",
       head + "\"hi.txt\"-\"e:\\t1\",FT,TA\n\"be.txt\"-\"e:\\t2\",FILETEXT\n\"a.txt\"-\"e:\\r\",FR,RB,RW\n"
              "\"\"-\"e:\\n\",FN\n\"a.txt\"-\"e:\\m\",FM,\"text/html\",RS\n",
       [](const auto& s) {
         // files[0] is the FM line, the script's last, and files[4] the first FT line.
         ASSERT_EQ(s.files.size(), 5u);
         const auto& mime = s.files[0];
         EXPECT_EQ(mime.fileType, 5u);
         EXPECT_EQ(mime.details, kRunSendEnd);
         EXPECT_EQ(mime.mime, u"text/html");
         const auto& null = s.files[1];
         EXPECT_EQ(null.fileType, 4u);
         // A Null line takes no working-copy name, so the field stays empty.
         EXPECT_EQ(null.source, u"");
         EXPECT_EQ(null.destination, u"e:\\n");
         EXPECT_EQ(s.files[2].fileType, 3u);
         EXPECT_EQ(s.files[2].details, kRunOnBoth | kRunWaitEnd);
         EXPECT_EQ(s.files[3].data, B(std::string("\xFF\xFE" "A\0", 4)));  // big-endian turned round
         EXPECT_EQ(s.files[3].destination, u"e:\\t2");
         EXPECT_EQ(s.files[4].fileType, 1u);
         EXPECT_EQ(s.files[4].details, kTextAbortIfNo);
         EXPECT_EQ(s.files[4].destination, u"");  // shown with buttons: not kept
         // Six characters of two bytes each; the Cyrillic letter is U+042F, hence 2F 04. No mark
         // is put in front, as hi.txt had none, while the be.txt result above keeps its mark.
         EXPECT_EQ(s.files[4].data, B(std::string("H\0i\0 \0\x2F\x04\r\0\n\0", 12)));
         EXPECT_EQ(s.maxInstalledSpace, 6u);  // only FR stays: FT, FN and FM do not
       }},
      {"destination rules: no drive means c:, the drive letter as written",
       head + "\"a.txt\"-\"sys\\a.txt\"\n", [](const auto& s) {
         EXPECT_EQ(s.files.at(0).destination, u"c:\\sys\\a.txt");
         EXPECT_EQ(s.drive, 'c');
       }},
      {"mixed letter case of one drive is two drives",
       head + "\"a.txt\"-\"E:\\a\"\n\"a.txt\"-\"e:\\b\"\n", [](const auto& s) { EXPECT_EQ(s.drive, '!'); }},
      {"source names: the SDK tool's working copies, numbered when repeated",
       head + "\"a.txt\"-\"e:\\1\"\n\"sub\\a.txt\"-\"e:\\2\"\n\"" + dir.path() + "b.bin\"-\"e:\\3\"\n",
       [](const auto& s) {
         ASSERT_EQ(s.files.size(), 3u);
         // b.bin was given with its full path, of which the last part is kept. The script's second
         // line is stored before its first, so sub\a.txt gets the plain name and a.txt the number
         // 0.
         EXPECT_EQ(s.files[0].source, u"X:\\MKS0\\b.bin");
         EXPECT_EQ(s.files[1].source, u"X:\\MKS0\\a.txt");
         EXPECT_EQ(s.files[2].source, u"X:\\MKS0\\a.txt0");
       }},
      {"a file per language",
       "&EN,FR\n#{\"e\",\"f\"},(1),1,0,0\n{\"a.txt\" \"b.bin\"}-\"!:\\l\",FF\n", [this](const auto& s) {
         const auto& f = s.files.at(0);
         EXPECT_EQ(f.recordType, 1u);
         // The record is named by its first stored source, which is the one for the last language,
         // FR.
         EXPECT_EQ(f.source, u"X:\\MKS0\\b.bin");
         ASSERT_EQ(f.datas.size(), 2u);
         EXPECT_EQ(f.datas[0], Data("b.bin"));
         EXPECT_EQ(f.datas[1], Data("a.txt"));
         // 6 + 3000: the files of both languages are counted, not just the larger.
         EXPECT_EQ(s.maxInstalledSpace, 3006u);
         EXPECT_EQ(s.drive, '!');
       }},
      {"embedded packages, alone and per language",
       "&EN,FR\n#{\"e\",\"f\"},(1),1,0,0\n@\"comp.sis\",(0x10000100)\n{@\"comp.sis\" @\"comp.sis\"},(0x10000100)\n",
       [this](const auto& s) {
         ASSERT_EQ(s.files.size(), 2u);
         EXPECT_EQ(s.files[0].recordType, 1u);
         EXPECT_EQ(s.files[0].datas.size(), 2u);
         const auto& c = s.files[1];
         EXPECT_EQ(c.fileType, 2u);
         EXPECT_EQ(c.details, 0x10000100u);
         EXPECT_EQ(c.destination, u"");
         // The per-language line is stored first and takes comp.sis and comp.sis0, which leaves
         // comp.sis1 for the single one.
         EXPECT_EQ(c.source, u"X:\\MKS0\\comp.sis1");
         EXPECT_EQ(c.data, Data("comp.sis"));
         EXPECT_EQ(s.maxInstalledSpace, 3 * 3000u);  // each counts the space it says it needs
         EXPECT_EQ(s.drive, 0);
       }},
      {"option block",
       "&EN,FR\n#{\"e\",\"f\"},(1),1,0,0\n!({\"A\",\"a\"},{\"B\",\"b\"})\n", [](const auto& s) {
         ASSERT_EQ(s.lines.size(), 1u);
         EXPECT_EQ(s.lines[0].kind, 2u);
         // Reversed at both levels: option B before option A, and within each the FR text before
         // the EN one.
         EXPECT_EQ(s.lines[0].options,
                   (std::vector<std::vector<std::u16string>>{{u"b", u"B"}, {u"a", u"A"}}));
         EXPECT_EQ(s.lines[0].selected, std::vector<std::uint32_t>(4, 0xFFFFFFFF));
       }},
      {"capabilities", head + "+(1=2,3=-1)\n", [](const auto& s) {
         EXPECT_EQ(s.capabilities, 2);
         // The value -1 is stored as the 32-bit word 0xFFFFFFFF.
         EXPECT_EQ(s.capabilityList,
                   (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{3, 0xFFFFFFFF}, {1, 2}}));
       }},
      {"conditions",
       head + "IF MachineUid=0x101F6F88 AND NOT EXISTS(\"c:\\x\")\n\"a.txt\"-\"c:\\1\"\n"
              "ELSEIF (Language<>16) OR DEVCAP(5)>=3 OR APPCAP(7,8)<option2\n\"b.bin\"-\"c:\\1\"\n"
              "ELSE\n IF RemoteInstall ENDIF\nENDIF\n",
       [](const auto& s) {
         // The script runs IF, file, ELSEIF, file, ELSE, IF, ENDIF, ENDIF. Read from the end,
         // lines[7] is the outer IF, lines[5] the ELSEIF and lines[2] the inner IF.
         std::vector<std::uint32_t> kinds;
         for (const auto& l : s.lines) kinds.push_back(l.kind);
         EXPECT_EQ(kinds, (std::vector<std::uint32_t>{6, 6, 3, 5, 0, 4, 0, 3}));
         const sistest::SisExpr& rem = s.lines[2].condition;
         EXPECT_EQ(rem.type, 13u);
         EXPECT_EQ(rem.value, kVariableRemoteInstall);
         const sistest::SisExpr& first = s.lines[7].condition;  // AND(EQ(var 5, num), NOT(EXISTS("c:\x")))
         ASSERT_EQ(first.type, 6u);
         EXPECT_EQ(first.args.at(0).type, 0u);
         EXPECT_EQ(first.args[0].args.at(0).value, 5u);
         EXPECT_EQ(first.args[0].args.at(1).value, 0x101F6F88u);
         // A number fills the first half of its 8-byte slot; the second half must be zero.
         EXPECT_EQ(first.args[0].args[1].spare, 0u);
         EXPECT_EQ(first.args.at(1).type, 11u);
         EXPECT_EQ(first.args[1].args.at(0).type, 8u);
         EXPECT_EQ(first.args[1].args[0].args.at(0).string, u"c:\\x");
         // In order: AND, EQ, variable, number, NOT, EXISTS, string, 52 bytes together. The string
         // counts 12 whatever its length, as its characters lie in the string block.
         EXPECT_EQ(s.lines[7].conditionSize, 4 + 4 + 12 + 12 + 4 + 4 + 12u);
         const sistest::SisExpr& second = s.lines[5].condition;  // OR(OR(NE, GE(DEVCAP)), LT(APPCAP, option2))
         // Equal operators group from the left, so the third condition hangs on the outer OR.
         ASSERT_EQ(second.type, 7u);
         EXPECT_EQ(second.args.at(0).type, 7u);
         EXPECT_EQ(second.args[0].args.at(0).type, 1u);
         EXPECT_EQ(second.args[0].args[0].args.at(0).value, kVariableLanguage);
         EXPECT_EQ(second.args[0].args.at(1).type, 4u);
         EXPECT_EQ(second.args[0].args[1].args.at(0).type, 9u);
         EXPECT_EQ(second.args.at(1).type, 3u);
         EXPECT_EQ(second.args[1].args.at(0).type, 10u);
         // An option is read as a variable numbered from a base, so option2 is the base plus 2.
         EXPECT_EQ(second.args[1].args.at(1).value, kVariableOptionBase + 2);
         EXPECT_EQ(s.maxInstalledSpace, 3000u);  // the larger branch
       }},
      {"character escapes and free layout",
       "; a comment\n#{\"a\"<13><10>\"b\"<1071>}\n,(1)\n,1,0,0 \"a.txt\"-\"e:\\\"<1071> ; another\n\"a.txt\"\n-\n\"e:\\b\"",
       [](const auto& s) {
         // <13> and <10> are characters given by number and joined to the quoted parts around
         // them.
         EXPECT_EQ(s.name, u"a\r\nb\u042F");
         ASSERT_EQ(s.files.size(), 2u);
         // The script has "e:\"<1071>, so a backslash does not escape the quote that closes the
         // string; 1071 is U+042F.
         EXPECT_EQ(s.files[1].destination, u"e:\\\u042F");
         EXPECT_EQ(s.files[0].destination, u"e:\\b");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // at() on a missing entry throws as well, so a list that is too short fails its own case and
    // the others still run.
    try {
      c.check(Build(c.script));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// The same script in every encoding a script comes in gives the same package.
TEST_F(Built, EveryEncodingGivesTheSamePackage) {
  const std::u16string text = u"&EN,RU\n#{\"Плеер\",\"Плеер\"},(0x10000001),1,0,0\n\"a.txt\"-\"e:\\Скин.txt\"\n";
  auto utf16 = [&](bool big) {
    std::string s = big ? "\xFE\xFF" : "\xFF\xFE";
    // The braces make a string of exactly two chars, so the zero byte of an ASCII character is
    // kept.
    for (char16_t c : text) s += big ? std::string{char(c >> 8), char(c & 0xFF)} : std::string{char(c & 0xFF), char(c >> 8)};
    return s;
  };
  const std::string utf8 = ToUtf8(text);
  std::string cp1251;
  // Good for the letters of this text: Windows-1251 keeps U+0410 to U+044F in one run from 0xC0,
  // so U+041F becomes 0xCF.
  for (char16_t c : text) cp1251 += c < 0x80 ? char(c) : char(c - 0x410 + 0xC0);
  const auto expected = Build(utf8);
  EXPECT_EQ(expected.files.at(0).destination, u"e:\\Скин.txt");
  EXPECT_EQ(expected.name, u"Плеер");
  // Read before the loop, since each Build replaces the file. Whole files are compared, so a
  // difference in any byte shows, not just in the fields ReadSis returns.
  const Bytes reference = fs::ReadFile(dir.path() + "t.SIS");
  for (const auto& [what, script] : std::vector<std::pair<const char*, std::string>>{
           {"UTF-16 LE", utf16(false)}, {"UTF-16 BE", utf16(true)}, {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
           {"Windows-1251", cp1251}}) {
    SCOPED_TRACE(what);
    // The returned package is ignored; what counts is the t.SIS it leaves.
    Build(script);
    EXPECT_EQ(fs::ReadFile(dir.path() + "t.SIS"), reference);
  }
  // Another code page by option: 0xC0 is "А" in 1251, "À" in 1252.
  EXPECT_EQ(Build("#{\"\xC0\"},(1),1,0,0\n").name, u"А");
  // 0xC0 followed by a quote is not valid UTF-8, so the byte has to be read through the code page.
  EXPECT_EQ(Build("#{\"\xC0\"},(1),1,0,0\n", "CP1252").name, u"\u00C0");
}

TEST(SisWriter, TheProgramsPackageReadsBackExactly) {
  testing::TempDir dir;
  const auto player = sistest::PlayerFiles();
  sistest::WriteText(dir.path() + "MP3.pkg", sistest::WritePlayerPackage(player, dir.path(), dir.path()));
  std::ostringstream out, err;
  // No output path is given, so the package goes to MP3.SIS beside the script, where the next line
  // reads it.
  ASSERT_EQ(MakeSis(Options(dir.path() + "MP3.pkg"), out, err), 0) << err.str();
  const auto sis = sistest::ReadSis(fs::ReadFile(dir.path() + "MP3.SIS"));

  EXPECT_EQ(sis.uid1, 0x101F75ECu);
  EXPECT_EQ(sis.uid2, 0x10003A12u);
  EXPECT_EQ(sis.uid3, 0x10000419u);
  EXPECT_EQ(sis.languages, std::vector<std::uint16_t>{1});
  EXPECT_EQ(sis.drive, 'e');
  EXPECT_EQ(sis.options, 0x0001);
  EXPECT_EQ(sis.type, 0);
  EXPECT_EQ(sis.installerVersion, 200u);
  EXPECT_EQ(sis.major, 1);
  EXPECT_EQ(sis.minor, 3);
  EXPECT_EQ(sis.variant, 0u);
  // The writer does not set the installed language, installed files, certificate, signature or
  // installed-space fields; they read as zero because the header starts out zero-filled. The
  // capability count is written, from an empty list.
  EXPECT_EQ(sis.installedLanguage, 0);
  EXPECT_EQ(sis.installedFiles, 0);
  EXPECT_EQ(sis.capabilities, 0);
  EXPECT_EQ(sis.certificatesPointer, 0u);
  EXPECT_EQ(sis.signaturePointer, 0u);
  EXPECT_EQ(sis.installedSpace, 0u);
  EXPECT_EQ(sis.name, u"MP3Player_Taliwen");
  ASSERT_EQ(sis.requisites.size(), 1u);
  EXPECT_EQ(sis.requisites[0].uid, 0x101F6F88u);
  EXPECT_EQ(sis.requisites[0].major, 0);
  EXPECT_EQ(sis.requisites[0].minor, 0);
  EXPECT_EQ(sis.requisites[0].variant, 0u);
  EXPECT_EQ(sis.requisites[0].name, u"Series60ProductID");

  ASSERT_EQ(sis.files.size(), player.size());
  std::uint64_t total = 0;
  for (std::size_t k = 0; k < player.size(); ++k) {
    const auto& expected = player[player.size() - 1 - k];  // stored last line first
    const auto& got = sis.files[k];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(got.recordType, 0u);
    EXPECT_EQ(got.fileType, 0u);
    EXPECT_EQ(got.details, 0u);
    // No path of this machine: the phone ignores the field, the SDK's tool writes this.
    EXPECT_EQ(got.source, Wide("X:\\MKS0\\" + expected.name));
    EXPECT_EQ(got.destination, Wide(expected.destination));
    EXPECT_TRUE(got.mime.empty());
    EXPECT_EQ(got.originalLength, expected.data.size());
    EXPECT_EQ(got.data, expected.data);
    total += expected.data.size();
  }
  // Each line is a plain file with no conditions around it, so the space needed is the sum of the
  // sizes.
  EXPECT_EQ(sis.maxInstalledSpace, total);
  // Nothing of the folder the sources came from is anywhere in the package.
  const auto bytes = fs::ReadFile(dir.path() + "MP3.SIS");
  std::string wideFolder;
  // Stored strings are UTF-16, low byte first, so the folder is looked for with a zero after each
  // character, which suits an ASCII path.
  for (char c : dir.path()) wideFolder += c, wideFolder += '\0';
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find(wideFolder), std::string::npos);
}

// Parses without opening the sources, so the scripts below can name files that do not exist.
Package Parsed(const std::string& script) { return ParseScriptBytes(B(script), kDefaultCodePage); }

// The working-copy names: the first use of a name as it is, each later one numbered with the
// lowest number whose name is free, a name that is itself a numbered form of another included;
// text files that are converted take theirs first. Stored order is the script's reversed.
TEST(SisWriter, WorkingCopyNamesAreNumberedAsTheSdkToolNumbersThem) {
  std::string script = "#{\"x\"},(1),1,0,0\n";
  int n = 0;
  // The running number gives each line a destination of its own.
  const auto line = [&](const std::string& source, const std::string& type = "") {
    script += "\"" + source + "\"-\"e:\\" + std::to_string(++n) + "\"" + type + "\n";
  };
  for (const char* source : {"a.txt", "a.txt0", "a.txt", "dir\\a.txt", "a.txt1", "a.txt"}) line(source);
  // Twelve uses reach b.bin10, so the numbers are seen passing from one digit to two.
  for (int i = 0; i < 12; ++i) line("b.bin");
  line("a.txt", ",FT,TC");  // stored first, and converted
  Package pkg = ParseScript(FromAscii(script));
  // The script is parsed and its files are not looked at, so the test sets the flag itself. This
  // makes StoredOrder take a name for the UTF-16 copy before any other.
  pkg.lines.back().file.sources.at(0).convert = true;

  std::vector<Text> names;
  for (const StoredSource& s : StoredOrder(pkg)) names.push_back(s.name);
  // After the text, the counter for a.txt stands at 1, so the later uses get 1, 2, 3 and 4. a.txt0
  // and a.txt1 are names with counters of their own that start at 0, which gives a.txt00 and
  // a.txt10.
  std::vector<Text> expected = {u"a.txt0"};  // the text's second name: its UTF-16 copy took "a.txt"
  for (const char* b : {"b.bin", "b.bin0", "b.bin1", "b.bin2", "b.bin3", "b.bin4", "b.bin5", "b.bin6", "b.bin7",
                        "b.bin8", "b.bin9", "b.bin10"})
    expected.push_back(FromAscii(b));
  // a.txt, a.txt1 (whose own next name is a.txt10), dir\a.txt, a.txt, a.txt0, a.txt
  for (const char* a : {"a.txt1", "a.txt10", "a.txt2", "a.txt3", "a.txt00", "a.txt4"}) expected.push_back(FromAscii(a));
  for (Text& e : expected) e = u"X:\\MKS0\\" + e;
  EXPECT_EQ(names, expected);
}

TEST(SisWriter, InstallDriveIsTheSharedFirstCharacterElseBang) {
  // A written '!' is compared like any other character: shared, it is kept, and beside an e it
  // gives '!' too. A script with no file line gives 0.
  const struct {
    std::vector<std::string> destinations;
    std::uint16_t drive;
  } cases[] = {
      {{"e:\\a", "e:\\b"}, 'e'},
      {{"E:\\a", "E:\\b"}, 'E'},
      {{"E:\\a", "e:\\b"}, '!'},
      {{"c:\\a", "e:\\b"}, '!'},
      {{"!:\\a", "!:\\b"}, '!'},
      {{"e:\\a", "!:\\b"}, '!'},
      {{}, 0},
  };
  for (const auto& c : cases) {
    std::string script = "#{\"x\"},(1),1,0,0\n";
    for (const auto& d : c.destinations) script += "\"s\"-\"" + d + "\"\n";
    EXPECT_EQ(InstallDrive(Parsed(script)), c.drive) << script;
  }
}

TEST(SisWriter, LayoutRefusesWhatPassesThirtyTwoBits) {
  const Package pkg = Parsed("#{\"x\"},(1),1,0,0\n\"a\"-\"e:\\a\"\n\"b\"-\"e:\\b\"\n");
  const std::vector<std::uint64_t> none{0, 0};
  // With both sources empty, the end of the package is the size of everything ahead of the data;
  // `room` is what the data may still take.
  const std::uint64_t head = PlanLayout(pkg, none, none).end;
  const std::uint64_t room = 0xFFFFFFFFull - head;

  // An end of exactly 0xFFFFFFFF is accepted and one byte more is refused. In the third call each
  // size fits by itself, so it is their sum that must be caught.
  EXPECT_EQ(PlanLayout(pkg, std::vector<std::uint64_t>{room - 5, 5}, none).end, 0xFFFFFFFFull);
  EXPECT_THROW(PlanLayout(pkg, std::vector<std::uint64_t>{room - 5, 6}, none), Error);
  EXPECT_THROW(PlanLayout(pkg, std::vector<std::uint64_t>{0xFFFFFFFFull, 0xFFFFFFFFull}, none), Error);
  // The same edge for the installed space: 0xFFFFFFFE + 1 just fits, while twice 0x80000000 is one
  // too many.
  EXPECT_EQ(PlanLayout(pkg, none, std::vector<std::uint64_t>{0xFFFFFFFEull, 1}).maxInstalled, 0xFFFFFFFFull);
  EXPECT_THROW(PlanLayout(pkg, none, std::vector<std::uint64_t>{0x80000000ull, 0x80000000ull}), Error);
}

// The package written into memory, each source's contents given by `contents`.
Bytes WriteToMemory(const Package& pkg, const std::function<std::string(const StoredSource&)>& contents) {
  // A memory file gives WriteSis the empty file open for reading and writing that it needs. EXPECT
  // is used because ASSERT cannot stand in a function that returns a value.
  const int fd = memfd_create("sis", 0);
  EXPECT_GE(fd, 0);
  WriteSis(pkg, fd, [&](const StoredSource& s, const Sink& sink) {
    const std::string c = contents(s);
    sink(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
  });
  // WriteSis writes at explicit offsets and does not move the file position; seeking to the end
  // gives the size.
  Bytes out(std::size_t(lseek(fd, 0, SEEK_END)));
  EXPECT_EQ(pread(fd, out.data(), out.size(), 0), ssize_t(out.size()));
  close(fd);
  return out;
}

// The reader is only worth its checks if they fire: damage a good package in a few ways.
TEST(SisReader, RefusesDamagedPackages) {
  const Package pkg = Parsed("#{\"x\"},(0x10000001),1,0,0\n\"a\"-\"e:\\a\"\n\"b\"-\"e:\\b\"\n"
                             "IF Language=1 ENDIF\n");
  const auto good = WriteToMemory(pkg, [](const StoredSource& s) { return ToUtf8(s.source->written) + " file"; });
  // The undamaged package must read back first, or the throws below would prove nothing about the
  // damage.
  ASSERT_NO_THROW(sistest::ReadSis(good));

  auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  // Makes the checksum right again after the damage, so that the reader's other checks are the
  // ones put to the test. Like the writer, it leaves out the two checksum bytes at 0x10.
  auto fixChecksum = [](Bytes& b) {
    const std::uint16_t crc = sistest::ReferenceCrc(b.data() + 0x12, b.size() - 0x12, sistest::ReferenceCrc(b.data(), 0x10));
    b[0x10] = std::uint8_t(crc), b[0x11] = std::uint8_t(crc >> 8);
  };
  // Stored: ENDIF (4 bytes), IF (4 + 4 + 28), then the two file records.
  const std::size_t ifSize = 0x66 + 4 + 4, firstFile = 0x66 + 4 + 36;
  // The header and one language end at 0x66. Counted from its kind, a file record has the source
  // name's pointer at 16 and, with one source, the original length at 36. The data byte is the one
  // case that leaves the checksum stale. Changing UID1 leaves the separate UID checksum at 0x0C
  // behind; the condition's size goes from 28 to 32 and the line count from 4 to 5.
  const struct {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"a data byte", [](auto& b) { b.back() ^= 1; }},
      {"UID1", [&](auto& b) { b[0] ^= 1, fixChecksum(b); }},
      {"a string pointer", [&](auto& b) { put32(b, firstFile + 12 + 4, std::uint32_t(b.size())), fixChecksum(b); }},
      {"an original length", [&](auto& b) { put32(b, firstFile + 4 + 32, 1000), fixChecksum(b); }},
      {"a condition's size", [&](auto& b) { put32(b, ifSize, 32), fixChecksum(b); }},
      {"the line count", [&](auto& b) { b[0x14] = 5, fixChecksum(b); }},
  };
  for (const auto& c : cases) {
    // A fresh copy each time, so that one damage cannot hide behind another.
    auto bad = good;
    c.damage(bad);
    EXPECT_THROW(sistest::ReadSis(bad), std::runtime_error) << c.what;
  }
}

}  // namespace
}  // namespace tw::makesis
