/*
 * Checks the project archive from encoding to opening it in a live document. A fixture composes a
 * fresh document for each test; helpers turn it into a well-formed archive, take that apart into
 * entries, change one entry or one piece of text and zip the result again. The round-trip tests
 * compare whole skin values, and some also the composed pictures. The refusal tests rely on the
 * unchanged archive opening, so that a failure can be put down to the one change, and then check
 * that skin, pictures and composition count stay as they were.
 */
#include "skin/project_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>

#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"
#include "skin/test_zip.h"

namespace tw {
namespace {

using testing::Entries;
using testing::Unzip;
using testing::Zip;

Bytes Text(std::string_view t) { return Bytes(t.begin(), t.end()); }

// Replaces every occurrence of `from` by `to` (same length) in the raw archive: in the local and
// the central headers alike, so the archive stays well formed.
Bytes Patch(Bytes b, std::string_view from, std::string_view to) {
  // Equal lengths keep the name lengths and offsets recorded in the archive true.
  EXPECT_EQ(from.size(), to.size());
  for (auto it = b.begin(); (it = std::search(it, b.end(), from.begin(), from.end())) != b.end();) {
    // The search goes on behind the bytes just written, so a replacement that itself contains
    // `from` is not matched again.
    it = std::copy(to.begin(), to.end(), it);
  }
  return b;
}

// A message fit for the Russian window: valid UTF-8 with no control character, and no English
// word once the names it quotes and the format's own names are set aside.
::testing::AssertionResult ReadsAsRussian(const std::string& text) {
  // Holds the text outside quotes. An opening quote is dropped and a closing one kept, so `a "b"
  // c` leaves `a " c`, and the kept quote separates the words around it.
  std::string rest;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, the bytes of Cyrillic letters are negative and would pass for control
    // characters in the comparison below; as unsigned they are 0x80 and up.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return ::testing::AssertionFailure() << "a control character in: " << text;
    if (c == '"') quoted = !quoted;
    if (!quoted) rest += char(c);
  }
  // Valid UTF-8 throughout.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: for "Ж", bytes D0 96, 0xD0 >> 5 is 6, so two
    // bytes. A stray continuation byte matches none of the patterns and gives 0, which is refused.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return ::testing::AssertionFailure() << "not UTF-8: " << text;
    for (std::size_t k = 1; k < len; ++k) {
      // A continuation byte has the top bits 10: 0x96 >> 6 is 2.
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return ::testing::AssertionFailure() << "not UTF-8: " << text;
    }
    i += len;
  }
  static const std::set<std::string> ours = {"ObjectLeft", "ObjectTop", "SkinStyle", "DistinctButtons", "SelectedButton",
                                             "DialogColour", "FileInfo", "ProjectFile", "Autosave", "BMP", "zip", "Taliwen"};
  std::string word;
  // Judges the collected word and empties it for the next one, which is why the caller copies the
  // word first for its message.
  auto check = [&]() -> bool {
    // The length test keeps a bare ".bmp" from passing as a file name.
    const bool fileName = word.size() > 4 && (word.ends_with(".bmp") || word.ends_with(".txt") || word.ends_with(".taliwen"));
    // Two letters are needed to count as English, so numbers, dots and a single letter pass.
    const bool english = !fileName && !ours.count(word) &&
                         std::count_if(word.begin(), word.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }) >= 2;
    word.clear();
    return !english;
  };
  // The added space ends a word that stands last in the text. In the C locale the bytes of
  // Cyrillic letters are not alphanumeric, so Russian words act as separators here.
  for (const char ch : rest + " ") {
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_') {
      word += ch;
    } else if (!word.empty()) {
      const std::string w = word;
      if (!check()) return ::testing::AssertionFailure() << "the English word \"" << w << "\" in: " << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// googletest builds a new fixture for each test, so changes to the document do not carry over from
// one test to the next.
struct ProjectTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  ProjectTest() {
    Recompose(document);
  }
  // A changed skin: moved, lightened, coloured, same-look buttons.
  SkinValue Changed() {
    // Sets the state fields directly and lightens the pictures through the real command, which
    // writes one line to the panel; SaveAndOpenGiveTheSameSkin counts on that single line.
    document.state.ObjectLeft[TrackName] = 20;
    document.state.ObjectTop[TrackName] = 120;
    document.state.DistinctButtons = 0;
    document.state.SetButtonPictures();
    // Three different parts make a swapped order visible after a round trip. The case of colour
    // parts that do not match later turns the 3 of " 1 0 2 0 3 0" in the state text into a 4.
    document.state.SetColour(StyleColour::Text, int(MakeColor(1, 2, 3)), {1, 2, 3});
    document.state.DialogColour = MakeColor(1, 2, 3);
    LightenIcons(document, panel);
    SkinValue v = TakeSkin(document);
    return v;
  }
  // Built from the document as it stands at the call: after Changed() the entries hold the changed
  // skin.
  Entries Good() { return Unzip(EncodeProject(TakeSkin(document))); }
  static Entries With(Entries e, const std::string& name, const Bytes& bytes) {
    // Works on its own copy of the entries. A name that is not among them adds nothing, so a
    // misspelt one would give back the good archive.
    for (auto& [n, b] : e) {
      if (n == name) b = bytes;
    }
    return e;
  }
  std::string StateText() { return FormatProjectState(document.state); }
};

// Follows one skin through the file: the archive's entries are compared byte for byte, then the
// file is opened into a second document, whose value and composed pictures must equal the first
// one's.
TEST_F(ProjectTest, SaveAndOpenGiveTheSameSkin) {
  const SkinValue saved = Changed();
  const std::string path = dir.path() + "my.taliwen";
  SaveProjectFile(path, saved);

  // Any archive tool sees the pictures under their names and the state text.
  const Entries inside = Unzip(fs::ReadFile(path));
  // ASSERT, because the lines below index into the entries: the state first, then the pictures in
  // asset order, so picture i is entry i + 1.
  ASSERT_EQ(inside.size(), kSkinFileCount + 1);
  EXPECT_EQ(inside[0].first, "skin.txt");
  EXPECT_EQ(std::string(inside[0].second.begin(), inside[0].second.end()), FormatProjectState(saved.state));
  // The header is spelled out rather than built from kProjectVersion, so a new version number must
  // be met here. It has 17 characters and a line feed, hence 18.
  EXPECT_EQ(std::string(inside[0].second.begin(), inside[0].second.begin() + 18), "Taliwen project 1\n");
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    EXPECT_EQ(inside[i + 1].first, AssetFileNames[i]);
    EXPECT_EQ(inside[i + 1].second, *saved.files[i]);
  }

  testing::DocumentFixture other;
  Recompose(other.document);
  OpenProject(other.document, path);
  EXPECT_TRUE(TakeSkin(other.document) == saved);
  // Equal values alone would not show that opening recomposed the document; the drawn pictures do.
  EXPECT_EQ(other.document.sheet.Picture(), document.sheet.Picture());
  EXPECT_EQ(other.document.pictureTop.Picture(), document.pictureTop.Picture());
  EXPECT_TRUE(panel.lines.size() == 1);  // the lightening's line; opening adds none
}

// An autosave carries its own name; a project the user saves carries none.
TEST_F(ProjectTest, AnAutosaveNamesItselfAndAProjectDoesNot) {
  // Both start as "x", so a decoder that leaves its outputs untouched fails.
  std::string project = "x", name = "x";
  EXPECT_TRUE(DecodeProject(EncodeProject(TakeSkin(document), "/p.taliwen", "autosave-12-0000abcd.taliwen"), &project, &name) ==
              TakeSkin(document));
  EXPECT_EQ(project, "/p.taliwen");
  EXPECT_EQ(name, "autosave-12-0000abcd.taliwen");
  // The file is named like an autosave but saved without the mark inside. The name that comes back
  // is empty, overwriting the one left from above: the text entry decides, not the file's name.
  const std::string path = dir.path() + "autosave-12-0000abcd.taliwen";
  SaveProjectFile(path, TakeSkin(document), "/p.taliwen");
  LoadProjectFile(path, &project, &name);
  EXPECT_EQ(name, "");
  EXPECT_THROW(EncodeProject(TakeSkin(document), {}, "a/b"), Error);
}

// The project file an autosave names comes back whatever its path: the longest one there can be,
// in letters that are all written escaped, three times their length.
TEST_F(ProjectTest, TheLongestProjectPathIsReadBack) {
  // Grows to 4095 bytes: the slash and 2047 letters of two bytes. With a terminating NUL that is
  // Linux's PATH_MAX of 4096. Escaped at three characters a byte, the letters take 12282.
  std::string path = "/";
  while (path.size() + 2 < 4096) path += "Ж";
  std::string back;
  EXPECT_TRUE(ParseProjectState(FormatProjectState(document.state, path), &back) == document.state);
  EXPECT_EQ(back, path);
  // Emptied so that the archive's round trip cannot pass on the result of the text's.
  back.clear();
  EXPECT_TRUE(DecodeProject(EncodeProject(TakeSkin(document), path), &back) == TakeSkin(document));
  EXPECT_EQ(back, path);
}

TEST_F(ProjectTest, PicturesOfAnyBmpFormAreStoredInThePlainForm) {
  // A 32-bit, top-down picture written by some paint program: read, then kept as 24-bit.
  Bitmap shuffle = assets.at("Shuffle.bmp");
  // Supplies the 54 header bytes, 14 of file header and 40 of info header, in which only the bit
  // count and the height are then changed.
  Bytes b32 = EncodeBmp(shuffle);
  // 30 x 11 pixels of four bytes: 1320 after the header, 1374 in all. Rows of four-byte pixels
  // need no padding.
  Bytes other(54 + 30 * 11 * 4);
  std::copy(b32.begin(), b32.begin() + 54, other.begin());
  other[28] = 32;                                 // biBitCount
  // A negative height means that the first stored row is the top one, so the loop below writes the
  // rows in their natural order.
  const std::int32_t topDown = -11;
  std::memcpy(&other[22], &topDown, 4);           // biHeight
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 30; ++x) {
      const Rgb p = shuffle.Pixel(x, y);
      std::uint8_t* q = &other[54 + (y * 30 + x) * 4];
      // BMP keeps blue first; the fourth byte carries no colour.
      q[0] = p.b, q[1] = p.g, q[2] = p.r, q[3] = 0;
    }
  }
  const SkinValue v = DecodeProject(Zip(With(Good(), "Shuffle.bmp", other)));
  // The archive held the 32-bit bytes, yet the skin must hold exactly what the encoder makes of
  // the same pixels.
  EXPECT_EQ(v.files[11], EncodeBmp(shuffle));
}

// Each case writes one bad file, and opening it must throw an Error with a Russian message and
// leave the document alone. Sizes and limits are chosen closely: "/" and 4095 letters make a path
// of 4096 bytes, one more than the longest that TheLongestProjectPathIsReadBack accepts. Strings
// with a NUL are given their length, as a plain literal would end at it.
TEST_F(ProjectTest, DamagedOrHostileFilesChangeNothing) {
  // Away from the default skin, a reset to the defaults would show as a change. The state cases
  // also search for values set here, such as "DistinctButtons 0".
  Changed();
  ComposeSkin(document);
  const std::string state = StateText();
  auto stateWith = [&](const std::string& from, const std::string& to) {
    std::string s = state;
    const auto at = s.find(from);
    // Names the text that was not found; replace() then throws std::out_of_range, so a case cannot
    // go on with an unedited state.
    EXPECT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
    return With(Good(), "skin.txt", Text(s));
  };
  // A zip keeps entry names uncompressed in its headers, so Patch can find them in these bytes.
  const Bytes good = Zip(Good());
  Entries missing = Good();
  // Entry 0 is the state, so entry 5 is a picture.
  missing.erase(missing.begin() + 5);
  Entries extra = Good();
  extra.emplace_back("evil.sh", Text("#!/bin/sh\n"));
  Entries folder = Good();
  // A trailing slash is how a zip marks a folder.
  folder.emplace_back("Temp/", Bytes{});
  // One pixel wider than the 30 x 11 of Shuffle.bmp, and otherwise a valid picture.
  Bitmap wide(31, 11, kWhite);
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // writes the file at the path
    const char* error = nullptr;                    // the refusal, where its text shows which check made it
  } cases[] = {
      {"a text file renamed", [&](auto& p) { fs::WriteFileReplacing(p, std::string("skin.txt\nnot a zip\n")); }},
      {"empty", [&](auto& p) { fs::WriteFileReplacing(p, Bytes{}); }},
      {"cut in half", [&](auto& p) { fs::WriteFileReplacing(p, Bytes(good.begin(), good.begin() + good.size() / 2)); }},
      {"a bit flipped in a picture", [&](auto& p) {
         // Stored without compression, the flipped bit changes picture data and nothing else; in a
         // deflated entry it could break the stream itself, which is a different fault.
         Bytes b = Zip(Good(), ZIP_CM_STORE);
         b[b.size() / 2] ^= 0x10;  // the CRC no longer matches
         fs::WriteFileReplacing(p, b);
       }},
      {"traversal name", [&](auto& p) { fs::WriteFileReplacing(p, Patch(good, "Backred.bmp", "../kred.bmp")); }},
      {"absolute name", [&](auto& p) { fs::WriteFileReplacing(p, Patch(good, "Backred.bmp", "/tmp/ed.bmp")); }},
      {"a name twice", [&](auto& p) { fs::WriteFileReplacing(p, Patch(good, "Button1.bmp", "Button2.bmp")); }},
      {"a name in another case", [&](auto& p) { fs::WriteFileReplacing(p, Patch(good, "Backred.bmp", "backRed.bmp")); }},
      {"an unknown entry", [&](auto& p) { fs::WriteFileReplacing(p, Zip(extra)); }},
      {"a folder entry", [&](auto& p) { fs::WriteFileReplacing(p, Zip(folder)); }},
      {"a picture missing", [&](auto& p) { fs::WriteFileReplacing(p, Zip(missing)); }},
      // Refused on the sizes the archive declares, before any entry is inflated.
      {"zip bomb", [&](auto& p) { fs::WriteFileReplacing(p, Zip(With(Good(), "Picture.bmp", Bytes(200u << 20, 0)))); },
       "Файл проекта повреждён: Picture.bmp: слишком большой"},
      {"larger than any project", [&](auto& p) {
         fs::WriteFileReplacing(p, good);
         // truncate lengthens here: the file grows with zeros to 8388609 bytes, one above the
         // limit.
         ASSERT_EQ(::truncate(p.c_str(), off_t(kMaxProjectFileSize) + 1), 0);
       }},
      {"not a picture", [&](auto& p) { fs::WriteFileReplacing(p, Zip(With(Good(), "Picture.bmp", Text("hello")))); }},
      {"a picture of the wrong size", [&](auto& p) { fs::WriteFileReplacing(p, Zip(With(Good(), "Shuffle.bmp", EncodeBmp(wide)))); }},
      {"unknown version", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("project 1", "project 2"))); }},
      {"no header", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("Taliwen project 1\n", ""))); }},
      {"overlapping objects", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("ObjectTop 25 25 53", "ObjectTop 25 25 25"))); }},
      {"outside the play area", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("ObjectLeft 5 ", "ObjectLeft 0 "))); }},
      {"FileInfo moved", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith(" 26 44 51", " 27 44 51"))); }},
      {"a number too large", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("ObjectLeft 5 ", "ObjectLeft 99999999999 "))); }},
      {"not a number", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("SelectedButton 1", "SelectedButton x"))); }},
      {"a key missing", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", ""))); }},
      {"a key twice", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nDistinctButtons 0\n"))); }},
      {"an unknown key", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nRun 1\n"))); }},
      {"a setting out of range", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("SelectedButton 1", "SelectedButton 5"))); }},
      {"colour parts that do not match", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith(" 1 0 2 0 3 0", " 1 0 2 0 4 0"))); }},
      {"a huge state text", [&](auto& p) { fs::WriteFileReplacing(p, Zip(With(Good(), "skin.txt", Bytes(1u << 20, ' ')))); },
       "Файл проекта повреждён: skin.txt: слишком большой"},
      {"a huge RLE picture", [&](auto& p) { fs::WriteFileReplacing(p, Zip(With(Good(), "Picture.bmp", testing::Rle8Claiming(13000, 13000)))); }},
      {"raw bytes in the state", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("SelectedButton 1", "SelectedButton \x01\xfe\xff"))); }},
      {"raw bytes in a file name", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nProjectFile /home/\xd0\x96.taliwen\n"))); }},
      {"a file name longer than any path", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nProjectFile /" + std::string(4095, 'a') + "\n"))); }},
      {"an autosave's name with a slash", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nAutosave ../autosave-1-1.taliwen\n"))); }},
      {"an autosave's name twice", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\nAutosave a.taliwen\nAutosave a.taliwen\n"))); }},
      {"raw bytes as a key", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("DistinctButtons 0\n", "DistinctButtons 0\n\xff\x02Evil 1\n"))); }},
      {"a NUL in the state", [&](auto& p) { fs::WriteFileReplacing(p, Zip(stateWith("SelectedButton 1", std::string("Selected\0utton 1", 16)))); }},
      {"a NUL in a name", [&](auto& p) { fs::WriteFileReplacing(p, Patch(good, "Backred.bmp", std::string_view("Back\0ed.bmp", 11))); }},
      {"a folder", [&](auto& p) { fs::CreateDir(p); }},
      {"no file", [&](auto&) {}},
  };
  // The good archive opens, so each case fails for its own fault.
  const std::string goodPath = dir.path() + "good.taliwen";
  fs::WriteFileReplacing(goodPath, good);
  EXPECT_TRUE(LoadProjectFile(goodPath) == TakeSkin(document));

  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "case" + std::to_string(n++) + ".taliwen";
    c.make(path);
    const SkinValue before = TakeSkin(document);
    const Bitmap sheet = document.sheet.Picture();
    // A needless recomposition would draw the same picture again; the count gives it away.
    const int compositions = document.compositionCount;
    try {
      OpenProject(document, path);
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_TRUE(ReadsAsRussian(e.what()));
      // Set where a later check would refuse the file too: 200 MB of zeros are no BMP either, so
      // just the message tells that the size was what stopped it.
      if (c.error) {
        EXPECT_STREQ(e.what(), c.error);
      }
    }
    EXPECT_TRUE(TakeSkin(document) == before);
    EXPECT_EQ(document.sheet.Picture(), sheet);
    EXPECT_EQ(document.compositionCount, compositions);
    // The two patched names would land here if an entry were written out under the name it
    // carries.
    EXPECT_EQ(fs::KindOf(dir.path() + "Temp_MP3_Buttons/../kred.bmp"), fs::Kind::Missing);
    EXPECT_EQ(fs::KindOf("/tmp/ed.bmp"), fs::Kind::Missing);
  }
}

TEST_F(ProjectTest, AHugePictureClaimIsRefusedBeforeItsMemoryIsTaken) {
  // 8 KB on disk, 13000 x 13000 pixels claimed: refused on its header, in a child whose peak
  // memory shows what the refusal cost.
  const std::string path = dir.path() + "huge.taliwen";
  // 13000 x 13000 is 169 million pixels: 169 MB at one byte each, 507 MB as 24-bit, far above the
  // 64 MB allowed below.
  fs::WriteFileReplacing(path, Zip(With(Good(), "Picture.bmp", testing::Rle8Claiming(13000, 13000))));
  ASSERT_LT(fs::ReadFile(path).size(), 64u << 10);
  // Empties the output buffers, so the child does not inherit text waiting to be written.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // ru_maxrss is a high-water mark, so memory taken and given back during the refusal still
    // shows. In the test process itself an earlier test's peak could hide it, hence the child.
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    // The child reports by exit code: 0 for a cheap refusal, 2 if the project opened, 3 if the
    // refusal took too much memory. It leaves with _exit, so no exit handler of the test program
    // runs twice.
    int code = 0;
    try {
      LoadProjectFile(path);
      code = 2;
    } catch (const Error&) {
    }
    ::getrusage(RUSAGE_SELF, &after);
    if (code == 0 && after.ru_maxrss - before.ru_maxrss > 64 * 1024) code = 3;  // kilobytes
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the project opened";
  EXPECT_NE(WEXITSTATUS(status), 3) << "the refusal took more than 64 MB";
}

TEST_F(ProjectTest, SavingReplacesTheFileWhole) {
  const std::string path = dir.path() + "p.taliwen";
  fs::WriteFileReplacing(path, std::string("an older project"));
  SaveProjectFile(path, TakeSkin(document));
  EXPECT_TRUE(LoadProjectFile(path) == TakeSkin(document));
  // Nothing is left beside it.
  int files = 0;
  // Counts files alone, as folders may stand there too; a temporary file left by the save would
  // make it two.
  for (const fs::Entry& e : fs::List(dir.path())) files += e.kind == fs::Kind::File;
  EXPECT_EQ(files, 1);
  // A folder that cannot take the file: the error, nothing written.
  EXPECT_THROW(SaveProjectFile(dir.path() + "none/p.taliwen", TakeSkin(document)), Error);
}

// What a save killed in an earlier run left beside the project goes when the project is opened,
// through a link too; what is not of our naming stays.
TEST_F(ProjectTest, OpeningAProjectRemovesWhatAKilledSaveLeftBesideIt) {
  fs::CreateDir(dir.path() + "real");
  const std::string path = dir.path() + "real/p.taliwen", link = dir.path() + "link.taliwen";
  SaveProjectFile(path, TakeSkin(document));
  // The link lies in another folder than its target, so what was left can be found only by
  // resolving the link first.
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  // One name comes from the program's own scheme; the other looks much like it, hidden and built
  // on the project's name, but is not from it.
  const std::string left = fs::TempNameBeside(path), theirs = dir.path() + "real/.p.taliwen.bak";
  for (const std::string& f : {left, theirs}) {
    fs::WriteFileReplacing(f, std::string("half a project"));
    // Both get the same age, an hour, so the name is what tells them apart.
    const struct timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), anHourAgo, 0), 0);
  }
  EXPECT_TRUE(LoadProjectFile(link) == TakeSkin(document));
  EXPECT_FALSE(fs::IsFile(left));
  EXPECT_TRUE(fs::IsFile(theirs));
}

TEST_F(ProjectTest, NewProjectIsTheStockSkin) {
  // Without a change first, the test would pass even if NewProject did nothing.
  Changed();
  NewProject(document);
  const SkinValue v = TakeSkin(document);
  EXPECT_TRUE(v == DefaultSkin());
  EXPECT_EQ(v.state.DistinctButtons, 1);
  EXPECT_EQ(v.state.DialogColour, clBlack);
  // Reads the picture from the asset file on disk, which must be back to the stock one as well as
  // the value in memory.
  EXPECT_EQ(LoadBmpFile(AssetFile("Button3.bmp")), LoadBuiltinBitmap("Button3"));
}

}  // namespace
}  // namespace tw
