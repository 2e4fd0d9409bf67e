// Writes the seeds of fuzz_sis_package and fuzz_skin_pair into fuzz/corpus/: packages built by
// our own makesis and skin pairs this program exports. Run from the source folder:
//   build-fuzz/bin/make_skin_seeds fuzz/corpus/
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "import/player_files.h"
#include "import/sheet_png.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "skin/compose.h"
#include "skin/skin_value.h"
#include "tools/makesis/makesis.h"

namespace {

using namespace tw;
using Data = std::vector<std::uint8_t>;

Data Text(const std::string& s) { return {s.begin(), s.end()}; }

// Builds a package from files written into a scratch folder and the script's lines.
Data Package(const std::string& scratch, const std::vector<std::pair<std::string, Data>>& files,
             const std::string& header, const std::string& lines) {
  // The names are appended directly, so scratch must end in a slash. Later calls share the folder
  // and overwrite seed.pkg and seed.SIS, which is why the package is returned as bytes.
  for (const auto& [name, data] : files) fs::ReplaceFile(scratch + name, data, fs::Durability::Scratch);
  std::string body = lines;
  // Each "@/" in the lines becomes the scratch path, slash included. The search restarts at the
  // beginning, so the loop ends only because the path itself holds no "@/".
  for (std::size_t at; (at = body.find("@/")) != std::string::npos;) body.replace(at, 2, scratch);
  fs::ReplaceFile(scratch + "seed.pkg", header + body, fs::Durability::Scratch);
  std::ostringstream out, err;
  // A script that doesn't build ends the program here, so no seed is written from a failed
  // package.
  if (makesis::MakeSis(makesis::Options(scratch + "seed.pkg", scratch + "seed.SIS"), out, err) != 0) {
    std::fprintf(stderr, "makesis: %s\n", err.str().c_str());
    std::exit(1);
  }
  return fs::ReadFile(scratch + "seed.SIS");
}

// The sheet and description of a skin, composed in memory.
std::pair<Data, Data> Pair(const SkinValue& v) {
  // The sheet is composed from the skin's own BMP bytes, so v.files must hold each asset that is
  // asked for. The composer decides on transparency, and the flag is set on the freshly decoded
  // copy.
  const Bitmap sheet = ComposeSheet(v.state, [&](Asset asset, bool transparent) {
    Bitmap b = DecodeBmp(*v.files[IndexOf(asset)]);
    b.transparent = transparent;
    return b;
  });
  const std::string text = SkinDescriptionText(v.state);
  return {EncodeSheetPng(sheet), Text(text)};
}

// The folder must exist by now, so main creates each one before its first seed.
void Write(const std::string& path, const Data& d) { fs::ReplaceFile(path, d, fs::Durability::Scratch); }

Bitmap DecodeSheet(const Data& png) { return DecodeSheetPng(png); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_skin_seeds CORPUS_DIR/\n");
    return 2;
  }
  const std::string corpus = fs::WithSlash(argv[1]);
  testing::TempDir scratch;
  const std::string s = scratch.path();
  const std::string header = "&EN\r\n#{\"Seed\"},(0x101F75EC),1,03,0\r\n(0x101F6F88), 0, 0, 0, {\"Series60ProductID\"}\r\n";

  std::vector<std::pair<std::string, Data>> player;
  std::string lines;
  for (std::string_view name : kPlayerFileNames) {
    std::string content(name);
    // Starting with its own name makes each file's contents different, so swapped files would
    // show. A 12-letter name is followed by 0 12 24 and so on up to 228.
    for (int i = 0; i < 20; ++i) content += " " + std::to_string(i * name.size());
    player.emplace_back(std::string(name), Text(content));
    lines += "\"@/" + std::string(name) + "\"-\"e:\\system\\apps\\Mp3Player\\" + std::string(name) + "\",FF\r\n";
  }
  const std::string pkg = corpus + "sis_package/";
  fs::CreateDir(corpus), fs::CreateDir(pkg);
  Write(pkg + "player.SIS", Package(s, player, header, lines));
  // The same files and lines under a header that ends in NC and has no product line, so the two
  // packages differ only by their headers.
  Write(pkg + "player_stored.SIS",
        Package(s, player, "&EN\r\n#{\"Seed\"},(0x101F75EC),1,03,0,NC\r\n", lines));
  // The braces give one source for each language of the header, in its order. The sources named
  // here must be among the player files, since Package writes only those to the scratch folder.
  Write(pkg + "languages_if.SIS",
        Package(s, player,
                "&EN,FR\r\n#{\"Seed\",\"Graine\"},(0x101F75EC),1,0,0\r\n",
                "{\"@/Mp3Player.r01\" \"@/Mp3Player.r03\"}-\"!:\\system\\apps\\Mp3Player\\Mp3Player.r01\"\r\n"
                "IF Language=1\r\n\"@/Mp3Player.aif\"-\"c:\\system\\apps\\MP3PLAYER\\MP3PLAYER.AIF\",FF\r\n"
                "ELSE\r\n\"@/Mp3Player.app\"-\"c:\\system\\apps\\mp3player\\mp3player.app\",FF\r\nENDIF\r\n"));

  const std::string pair = corpus + "skin_pair/";
  fs::CreateDir(pair);
  // The form byte, the length of the sheet's part, the part, the description (fuzz/skin_checks.h).
  auto joined = [](const std::pair<Data, Data>& p, bool pixels) {
    Data part = p.first;
    if (pixels) {
      const Bitmap sheet = DecodeSheet(p.first);
      // Copies the whole sheet from the first row's pointer, three bytes a pixel. This relies on
      // rows that follow each other without padding and on a sheet of exactly SheetWidth by
      // SheetHeight.
      part.assign(sheet.Row(0), sheet.Row(0) + std::size_t(SheetWidth) * SheetHeight * 3);
    }
    Data d(5);
    d[0] = pixels ? 1 : 0;
    const std::uint32_t n = std::uint32_t(part.size());
    // The length is written lowest byte first: 70000 is 0x11170 and becomes 70 11 01 00 in hex.
    for (int i = 0; i < 4; ++i) d[1 + i] = std::uint8_t(n >> (8 * i));
    d.insert(d.end(), part.begin(), part.end());
    // The description has no length of its own; it runs to the end of the input.
    d.insert(d.end(), p.second.begin(), p.second.end());
    return d;
  };
  SkinValue stock = DefaultSkin();
  Write(pair + "stock", joined(Pair(stock), false));
  Write(pair + "stock_pixels", joined(Pair(stock), true));
  // A copy, because the unchanged stock skin is composed again for the seeds below.
  SkinValue moved = stock;
  moved.state.ObjectLeft[PlayButton] = 100, moved.state.ObjectTop[PlayButton] = 40;
  moved.state.ObjectLeft[StopButton] = 1, moved.state.ObjectTop[StopButton] = 22;
  moved.state.SetColour(StyleColour::Text, 0, {255, 0, 0});
  moved.state.SetColour(StyleColour::Timer, 0, {0, 128, 0});
  moved.state.DistinctButtons = 0;
  Write(pair + "moved_shared", joined(Pair(moved), false));
  Write(pair + "moved_shared_pixels", joined(Pair(moved), true));
  const auto skin = Pair(stock);
  const Data skinPackage = Package(s, {{"siemens_iw.png", skin.first}, {"siemens_iw.txt", skin.second}}, header,
                                   "\"@/siemens_iw.png\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.png\",FF\r\n"
                                   "\"@/siemens_iw.txt\"-\"e:\\system\\apps\\Mp3Player\\skins\\siemens_iw.txt\",FF\r\n");
  Write(pkg + "skin.SIS", skinPackage);

  // fuzz_skin_file: byte 0 also says which file is opened (fuzz/skin_checks.h). Those that open,
  // and descriptions at each of the reader's limits, named "refused_" for the replay.
  const std::string file = corpus + "skin_file/";
  fs::CreateDir(file);
  auto opening = [&](const std::pair<Data, Data>& p, bool pixels, int kind) {
    Data d = joined(p, pixels);
    // The kind goes above bit 0, which stays the pixel flag: pixels with kind 1 give 1 | 1 << 1 =
    // 3.
    d[0] = std::uint8_t(d[0] | kind << 1);
    return d;
  };
  Write(file + "description_stock", opening(Pair(stock), false, 0));
  Write(file + "sheet_moved_shared_pixels", opening(Pair(moved), true, 1));
  // 4 is kind 2 shifted by one with the pixel flag clear. The package follows at once, with no
  // length, as it is the only part.
  Data package{4};
  package.insert(package.end(), skinPackage.begin(), skinPackage.end());
  Write(file + "package_stock", package);
  auto described = [&](const std::string& from, const std::string& to) {
    std::pair<Data, Data> p = Pair(stock);
    std::string text(p.second.begin(), p.second.end());
    // Changes the first match only. The text must occur in the stock description: otherwise find
    // gives npos and replace throws std::out_of_range, so a change to the default skin's values
    // has to be carried into the strings below.
    text.replace(text.find(from), from.size(), to);
    p.second = Text(text);
    return opening(p, false, 0);
  };
  std::string crOnly(skin.second.begin(), skin.second.end());
  // Taking out each line feed leaves the carriage returns as the only line breaks.
  crOnly.erase(std::remove(crOnly.begin(), crOnly.end(), '\n'), crOnly.end());
  Write(file + "description_cr_only", opening({skin.first, Text(crOnly)}, false, 0));
  const std::string time = "time: 44 81 117 89";
  // 2147483647 is the largest 32-bit signed number, so these still fit the type; the next seed's
  // 2147483648 is the first that does not.
  Write(file + "refused_largest_numbers", described(time, "time: 2147483647 2147483647 2147483647 2147483647"));
  Write(file + "refused_number_out_of_range", described(time, "time: 2147483648 81 117 89"));
  // The first and third numbers stay 73 apart, as in the stock line (117 - 44), so the place is
  // extreme while the distance is ordinary.
  Write(file + "refused_smallest_number", described(time, "time: -2147483648 81 -2147483575 89"));
  Write(file + "refused_lone_minus", described(time, "time: - 81 117 89"));
  Write(file + "refused_nine_numbers", described(time, "time: 44 81 117 89 1 2 3 4 5"));
  // 256 and, in the next seed, -1 are the nearest values outside 0 to 255, placed in different
  // components.
  Write(file + "refused_colour_over_255", described("tracknamecolour: 0 0 0", "tracknamecolour: 0 256 0"));
  Write(file + "refused_colour_below_0", described("tracktimecolour: 0 0 0", "tracktimecolour: 0 0 -1"));
  return 0;
}
