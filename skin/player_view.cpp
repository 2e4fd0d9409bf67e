/*
 * Draws a likeness of the player's screen from a skin's sheet and its text description, and lists
 * what in the description would show badly. The description is first parsed into numbers by key;
 * drawings and checks then look up the lines they need, and a needed line that is absent or too
 * short ends the call with an Error. A drawing starts from the top 144 rows of the sheet and
 * copies sprites from the strips below to the places their lines give, with text and bar on top.
 * One sprite table links each picture's strip rectangle to its description key, so drawing, checks
 * and cut marks agree on sizes and places.
 */
#include "skin/player_view.h"
#include "platform/i18n.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/error.h"
#include "raster/surface.h"
#include "raster/text.h"

namespace tw {

namespace {

// The screen is the sheet's top-left part at the same width, so a screen point and the sheet point
// under it have the same coordinates. The checks below rely on this when they read sheet pixels at
// screen positions.
constexpr int kScreenWidth = 176;
constexpr int kScreenHeight = 144;
constexpr int kSheetWidth = 176;
constexpr int kSheetHeight = 229;

// The sheet's strips, as the composition lays them out; the cut offsets say where it took each
// sprite from, against its line: the Back highlight was cut one row below where seekleft puts it.
const std::array<SpriteInfo, kSpriteCount> kSprites{{
    {"playpause", "▶‖", "staterect", RectAt(0, 144, 23, 18), 0, 0},
    {"play", "▶", "staterect", RectAt(23, 144, 23, 18), 0, 0},
    {"pause", "‖", "staterect", RectAt(46, 144, 23, 18), 0, 0},
    {"playpause-red", TrNoop("tw", "▶‖ красная"), "staterect", RectAt(69, 144, 23, 18), 0, 0},
    {"play-red", TrNoop("tw", "▶ красная"), "staterect", RectAt(92, 144, 23, 18), 0, 0},
    {"pause-red", TrNoop("tw", "‖ красная"), "staterect", RectAt(115, 144, 23, 18), 0, 0},
    {"play", TrNoop("tw", "подсветка Play"), "highlightright", RectAt(72, 162, 36, 50), 0, 0},
    {"stop", TrNoop("tw", "подсветка Stop"), "buttonleft", RectAt(108, 162, 36, 50), 0, 0},
    {"back", TrNoop("tw", "подсветка Back"), "seekleft", RectAt(36, 162, 36, 50), 0, 1},
    {"forward", TrNoop("tw", "подсветка Forward"), "seekright", RectAt(0, 162, 36, 50), 0, 0},
    {"shuffle", TrNoop("tw", "отметка Shuffle"), "shuffle", RectAt(0, 212, 30, 11), 0, 0},
    {"repeat", TrNoop("tw", "отметка Repeat"), "repeat", RectAt(30, 212, 30, 11), 0, 0},
    {"listup", TrNoop("tw", "стрелка вверх"), "listup", RectAt(61, 212, 12, 7), 0, 0},
    {"listdown", TrNoop("tw", "стрелка вниз"), "listdown", RectAt(74, 212, 12, 7), 0, 0},
}};

std::string Number(int n) { return std::to_string(n); }

// One decimal, with the language's own mark between the whole and the tenths: "2,9" or "2.9".
std::string Decimal(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  const std::string s = buffer;
  const std::size_t dot = s.find('.');
  return Fill(Tr("tw", "%1,%2"), {std::string_view(s).substr(0, dot), std::string_view(s).substr(dot + 1)});
}

// A line of the description as the notes quote it, in the language's own quotation marks.
std::string Quote(const std::string& line) { return Fill(Tr("tw", "«%1»"), {line}); }

// Where the sprite stands on the screen: its line's top-left corner, the sprite's size.
Rect PlaceOf(const PlayerDescription& d, Sprite s) {
  // Only the position comes from the description. The size is that of the strip rectangle, so a
  // later copy is one to one and never stretches the sprite.
  const SpriteInfo& info = InfoOf(s);
  const std::vector<int>& n = d.Numbers(info.key, 2);
  return RectAt(n[0], n[1], info.sheet.Width(), info.sheet.Height());
}

// A text or bar line's rectangle; its right and bottom numbers are its last column and row.
Rect AreaOf(const PlayerDescription& d, std::string_view key) {
  // Rect ends one past its last pixel, hence the + 1: the numbers 51 82 115 89 give a bar 65
  // columns wide and 8 rows high.
  const std::vector<int>& n = d.Numbers(key, 4);
  return Rect{n[0], n[1], n[2] + 1, n[3] + 1};
}

// Out-of-range parts are clamped before narrowing to a byte: 300 becomes 255, where a plain
// conversion would wrap it to 44.
Rgb ColourOf(const PlayerDescription& d, std::string_view key) {
  const std::vector<int>& n = d.Numbers(key, 3);
  auto c = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
  return Rgb{c(n[0]), c(n[1]), c(n[2])};
}

// Rectangles that do not meet, or that only share an edge, give Rect{} rather than one with
// negative sides, so callers need only IsEmpty.
Rect Intersection(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return Rect{};
  return r;
}
bool IsEmpty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

void DrawSprite(Bitmap& screen, const Bitmap& sheet, const PlayerDescription& d, Sprite s) {
  const SpriteInfo& info = InfoOf(s);
  const Rect place = PlaceOf(d, s);
  CopyRect(screen, place, sheet, info.sheet);
}

// Text clipped to its rectangle, left-aligned and centred in its height: the face the phone uses
// for fonts 3 and 19 is not in the pair, so MS Sans Serif 8 stands in.
void DrawText(Bitmap& screen, const Rect& area, const std::string& text, Rgb colour) {
  // The visible part serves only to leave early. This also catches an area whose right or bottom
  // lies before its left or top, before a bitmap of that size would be made.
  const Rect visible = Intersection(area, RectAt(0, 0, screen.Width(), screen.Height()));
  if (IsEmpty(visible)) return;
  // The text is drawn in a box of the area's own size that starts as a copy of the screen there,
  // so the box's edges do the clipping and the text keeps the skin behind it.
  Bitmap box(area.Width(), area.Height());
  CopyRect(box, RectAt(0, 0, area.Width(), area.Height()), screen, area);
  Font font;
  // Color holds red in its lowest byte, then green, then blue.
  font.color = Color(colour.r) | (Color(colour.g) << 8) | (Color(colour.b) << 16);
  TextOut(box, 1, (area.Height() - TextHeight(font)) / 2, text, font);
  CopyRect(screen, area, box, RectAt(0, 0, area.Width(), area.Height()));
}

// The bar as a one-pixel frame with its played part filled, in the time's colour: the phone's
// own look of it is not in the pair.
void DrawProgress(Bitmap& screen, const Rect& area, double progress, Rgb colour) {
  if (IsEmpty(area)) return;
  const double f = std::clamp(progress, 0.0, 1.0);
  // Rounded to the nearest column, halves up: a bar 65 columns wide at 0.5 fills 33 columns,
  // counted from its left edge and including the frame.
  const int filled = int(std::lround(f * area.Width()));
  // The loops stop at the screen's borders, but the frame test uses the whole area. A bar that
  // runs off the screen therefore loses that side of its frame instead of getting one at the
  // border.
  for (int y = std::max(0, area.top); y < std::min(screen.Height(), area.bottom); ++y) {
    for (int x = std::max(0, area.left); x < std::min(screen.Width(), area.right); ++x) {
      const bool edge = x == area.left || x == area.right - 1 || y == area.top || y == area.bottom - 1;
      if (edge || x < area.left + filled) screen.SetPixel(x, y, colour);
    }
  }
}

// The strip rectangles are fixed coordinates on a 176 x 229 sheet, so another size is refused
// here, before a sprite is cut from it. The drawing functions begin with this call.
Bitmap PlayArea(const Bitmap& sheet) {
  if (sheet.Width() != kSheetWidth || sheet.Height() != kSheetHeight) {
    throw Error(Fill(Tr("tw", "Лист скина должен быть 176 x 229 точек, а он %1 x %2"), {Number(sheet.Width()), Number(sheet.Height())}));
  }
  Bitmap screen(kScreenWidth, kScreenHeight);
  CopyRect(screen, RectAt(0, 0, kScreenWidth, kScreenHeight), sheet, RectAt(0, 0, kScreenWidth, kScreenHeight));
  return screen;
}

// Each pixel repeated zoom times across, each row zoom times down: one row widened, then copied.
Bitmap Enlarged(const Bitmap& screen, int zoom) {
  if (zoom == 1) return screen;
  Bitmap big(screen.Width() * zoom, screen.Height() * zoom);
  const std::size_t rowBytes = std::size_t(big.Width()) * 3;
  for (int y = 0; y < screen.Height(); ++y) {
    const std::uint8_t* src = screen.Row(y);
    // Rows are three bytes a pixel. The first of the zoom rows is filled pixel by pixel and is the
    // source for the others, so the copying below starts at k = 1.
    std::uint8_t* first = big.Row(y * zoom);
    for (int x = 0; x < screen.Width(); ++x) {
      for (int k = 0; k < zoom; ++k) std::memcpy(first + (std::size_t(x) * zoom + k) * 3, src + std::size_t(x) * 3, 3);
    }
    for (int k = 1; k < zoom; ++k) std::memcpy(big.Row(y * zoom + k), first, rowBytes);
  }
  return big;
}

// What a sheet point holds, by the composition's layout.
enum class Region { PlayArea, StateStrip, HighlightStrip, MarkStrip, Unwritten, Outside };
// The limits follow from the sprite table: six states of 23 columns end at 138, four highlights of
// 36 end at 144. On the last strip the arrows end after row 218 and the marks after row 222, so
// column 80 belongs to the strip on row 215 but is unwritten on row 220. Moving a strip in the
// table means changing these numbers too.
Region RegionAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kSheetWidth || y >= kSheetHeight) return Region::Outside;
  if (y < 144) return Region::PlayArea;
  if (y < 162) return x < 138 ? Region::StateStrip : Region::Unwritten;
  if (y < 212) return x < 144 ? Region::HighlightStrip : Region::Unwritten;
  if (y < 219) return x < 86 ? Region::MarkStrip : Region::Unwritten;
  if (y < 223) return x < 60 ? Region::MarkStrip : Region::Unwritten;
  return Region::Unwritten;
}

// The play area has no name because it is where a cut belongs; SpriteMarks does not ask for it.
std::string RegionName(Region r) {
  switch (r) {
    case Region::StateStrip: return Tr("tw", "полоса состояний кнопки Play");
    case Region::HighlightStrip: return Tr("tw", "полоса подсвеченных кнопок");
    case Region::MarkStrip: return Tr("tw", "полоса отметок");
    case Region::Unwritten: return Tr("tw", "белое поле, которое композиция не пишет");
    case Region::Outside: return Tr("tw", "белое за краем листа");
    case Region::PlayArea: break;
  }
  return "";
}

// Rows "a–b" or one row "a".
std::string Span(int first, int last) {
  // Both ends are included. A range that starts below zero is put in words, because a dash beside
  // a minus sign would be hard to read.
  if (first == last) return Number(first);
  return first < 0 ? Fill(Tr("tw", "с %1 по %2"), {Number(first), Number(last)}) : Number(first) + "–" + Number(last);
}

}  // namespace

// The index is the value of PlayerState's play, which SpritesOf casts straight to a Sprite, so the
// order must stay that of the table's first six entries.
const std::array<const char*, 6> kPlayStateNames{"playpause", "play", "pause", "playpause-red", "play-red", "pause-red"};
// The index is PlayerState's highlight: 0 draws none, 1 to 4 follow the order of the highlight
// sprites in the table.
const std::array<const char*, 5> kHighlightNames{"none", "play", "stop", "back", "forward"};

const char* const kPlayerViewLegend = TrNoop("tw",
    "Это собственные картинки листа скина в местах, которые задаёт описание, а не эмуляция "
    "телефона: каждая картинка нарисована непрозрачной, левым верхним углом в первых двух числах "
    "своей строки. Название песни, время и полоса прогресса - простые заменители: шрифтов 3 и 19 "
    "и вида полосы в паре файлов нет, они нарисованы шрифтом MS Sans Serif и рамкой цвета таймера.");

// The Sprite value is the table index, so the enum and kSprites must keep the same order and
// length.
const SpriteInfo& InfoOf(Sprite s) { return kSprites[std::size_t(s)]; }

// The count is a minimum: further numbers on the line are returned too and callers ignore them.
// The reference points into this description, so it must outlive the use of the result.
const std::vector<int>& PlayerDescription::Numbers(std::string_view key, std::size_t count) const {
  const auto it = lines.find(key);
  if (it == lines.end()) throw Error(Fill(Tr("tw", "В описании скина нет строки \"%1:\""), {key}));
  if (it->second.size() < count) {
    throw Error(Fill(Tr("tw", "В строке описания %1 меньше %2 чисел"), {Quote(Line(key)), Number(int(count))}));
  }
  return it->second;
}

// Rebuilt from the parsed numbers, so spacing may differ from the source text. An absent key gives
// just the key and its colon.
std::string PlayerDescription::Line(std::string_view key) const {
  std::string s(key);
  s += ':';
  const auto it = lines.find(key);
  if (it != lines.end()) {
    for (int n : it->second) {
      s += ' ';
      s += Number(n);
    }
  }
  return s;
}

// A line that is not a key, a colon and whole numbers is skipped without an error. It is missed
// only when a drawing or a check asks for its key, and Numbers then throws.
PlayerDescription ReadPlayerDescription(const std::vector<std::string>& lines) {
  PlayerDescription d;
  for (std::string_view line : lines) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::vector<int> numbers;
    std::string_view rest = line.substr(colon + 1);
    bool good = true;
    // Reads numbers until the rest is empty or one fails. One bad number drops the whole line:
    // "time: 44 9x" is not kept as 44 alone. A key with nothing after its colon is kept with no
    // numbers.
    while (good) {
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      if (rest.empty()) break;
      int v = 0;
      const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
      // A number must end at a space or at the end of the line. The end is tested first, so p is
      // not read past the text; a value too large for int fails through ec.
      good = ec == std::errc() && (p == rest.data() + rest.size() || *p == ' ');
      if (good) {
        numbers.push_back(v);
        rest.remove_prefix(std::size_t(p - rest.data()));
      }
    }
    if (good) d.lines.emplace(std::string(line.substr(0, colon)), std::move(numbers));
  }
  return d;
}

// The result is in drawing order, later sprites covering earlier ones. The highlight comes first
// because it spans the rows beside the Play state, which must stay visible over it. Values out of
// range add nothing: a highlight of 3 gives Back, one of 5 gives no sprite.
std::vector<Sprite> SpritesOf(const PlayerState& state) {
  std::vector<Sprite> s;
  if (state.highlight >= 1 && state.highlight <= 4) s.push_back(Sprite(int(Sprite::PlayHighlight) + state.highlight - 1));
  if (state.play && *state.play >= 0 && *state.play < 6) s.push_back(Sprite(*state.play));
  if (state.shuffle) s.push_back(Sprite::Shuffle);
  if (state.repeat) s.push_back(Sprite::Repeat);
  if (state.arrows) {
    s.push_back(Sprite::ListUp);
    s.push_back(Sprite::ListDown);
  }
  return s;
}

// Optional parts look up their lines only when set, so a description without "trackbar" still
// draws as long as no progress is given. Everything is drawn at the sheet's own scale and enlarged
// last, so text and bar grow with the pictures.
Bitmap DrawPlayerView(const Bitmap& sheet, const PlayerDescription& d, const PlayerState& state, int zoom) {
  if (zoom < 1 || zoom > kMaxPlayerZoom) {
    throw Error(Fill(Tr("tw", "Увеличение должно быть от 1 до %1, а не %2"), {Number(kMaxPlayerZoom), Number(zoom)}));
  }
  Bitmap screen = PlayArea(sheet);
  for (Sprite s : SpritesOf(state)) DrawSprite(screen, sheet, d, s);
  // The bar first: the stock layout crosses it with the time's line, and the time stays readable.
  if (state.progress) DrawProgress(screen, AreaOf(d, "trackbar"), *state.progress, ColourOf(d, "tracktimecolour"));
  if (state.text) DrawText(screen, AreaOf(d, "trackname"), *state.text, ColourOf(d, "tracknamecolour"));
  if (state.time) DrawText(screen, AreaOf(d, "time"), *state.time, ColourOf(d, "tracktimecolour"));
  return Enlarged(screen, zoom);
}

Bitmap DrawSpriteView(const Bitmap& sheet, const PlayerDescription& d, Sprite sprite) {
  Bitmap screen = PlayArea(sheet);
  DrawSprite(screen, sheet, d, sprite);
  return screen;
}

// The usual sRGB relative luminance: each channel is made linear, then weighted by how bright the
// eye finds it. The weights add up to 1, so black gives 0 and white 1.
double RelativeLuminance(Rgb c) {
  auto channel = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// Takes two luminances in either order. The result runs from 1 for equal ones to 21 for black on
// white, (1 + 0.05) / (0 + 0.05).
double ContrastRatio(double a, double b) {
  const double hi = std::max(a, b), lo = std::min(a, b);
  return (hi + 0.05) / (lo + 0.05);
}

// Notes come in three groups: parts outside the play area, parts that overlap, and text too close
// in brightness to its background. Sprites and fields must all have their lines, or the lookup
// throws and no notes are returned. A sheet of another size only skips the contrast group.
std::vector<std::string> CheckPlayerDescription(const Bitmap& sheet, const PlayerDescription& d) {
  std::vector<std::string> notes;
  const Rect screen = RectAt(0, 0, kScreenWidth, kScreenHeight);

  // What the player draws, each with its line and what it is.
  struct Drawn {
    // The description key serves both to quote the line in a note and to recognise the exempt
    // pairs below.
    std::string key;
    std::string what;
    Rect rect;
    bool highlight = false;
  };
  std::vector<Drawn> drawn;
  for (int i = 0; i < kSpriteCount; ++i) {
    const Sprite s = Sprite(i);
    if (i > int(Sprite::PlayPause) && i <= int(Sprite::PauseRed)) continue;  // one place for all six
    const SpriteInfo& info = InfoOf(s);
    const bool highlight = s >= Sprite::PlayHighlight && s <= Sprite::ForwardHighlight;
    const std::string what = s == Sprite::PlayPause ? Tr("tw", "состояние кнопки Play") : Tr("tw", info.caption);
    drawn.push_back({info.key, what, PlaceOf(d, s), highlight});
  }
  for (const char* key : {"trackname", "time", "trackbar", "info", "playlist"}) {
    drawn.push_back({key, Fill(Tr("tw", "поле %1"), {key}), AreaOf(d, key), false});
  }

  // One note for each part that sticks out, with all its sides in it: a highlight 36 wide placed
  // at column 150 ends at 186, so 10 columns are reported on the right.
  for (const Drawn& x : drawn) {
    const Rect r = x.rect;
    std::vector<std::string> sides;
    if (r.left < 0) sides.push_back(Fill(Tr("tw", "слева на %1 столб."), {Number(-r.left)}));
    if (r.top < 0) sides.push_back(Fill(Tr("tw", "сверху на %1 строк"), {Number(-r.top)}));
    if (r.right > screen.right) sides.push_back(Fill(Tr("tw", "справа на %1 столб."), {Number(r.right - screen.right)}));
    if (r.bottom > screen.bottom) sides.push_back(Fill(Tr("tw", "снизу на %1 строк"), {Number(r.bottom - screen.bottom)}));
    if (sides.empty()) continue;
    std::string where;
    for (std::size_t i = 0; i < sides.size(); ++i) where += (i ? ", " : "") + sides[i];
    notes.push_back(Fill(Tr("tw", "Строка %1: %2 (%3 x %4 с точки %5, %6) выходит за игровое поле листа (176 x 144) %7; "
                                  "на экране будет только её часть внутри."),
                         {Quote(d.Line(x.key)), x.what, Number(r.Width()), Number(r.Height()), Number(r.left),
                          Number(r.top), where}));
  }

  // Pairs the player draws at once. One highlight at a time; a highlight spans its button's 50
  // rows and so the Play state beside it, and the time's line crosses the bar, in the stock
  // layout as in every other: those pairs are how the player is laid out, not faults.
  auto exempt = [](const Drawn& a, const Drawn& b) {
    if (a.highlight && b.highlight) return true;
    if ((a.highlight && b.key == "staterect") || (b.highlight && a.key == "staterect")) return true;
    if ((a.key == "time" && b.key == "trackbar") || (a.key == "trackbar" && b.key == "time")) return true;
    return false;
  };
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    // Starting at i + 1 takes each pair once and never compares a part with itself.
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      if (exempt(drawn[i], drawn[j])) continue;
      const Rect o = Intersection(drawn[i].rect, drawn[j].rect);
      if (IsEmpty(o)) continue;
      notes.push_back(Fill(Tr("tw", "Строки %1 и %2: %3 и %4 перекрываются (столбцы %5, строки %6), а плеер рисует их "
                                    "вместе."),
                           {Quote(d.Line(drawn[i].key)), Quote(d.Line(drawn[j].key)), drawn[i].what, drawn[j].what,
                            Span(o.left, o.right - 1), Span(o.top, o.bottom - 1)}));
    }
  }

  // Contrast against the typical background under the text: the median luminance of the sheet's
  // pixels there, so a few dark pixels of a light photo do not decide it.
  if (sheet.Width() == kSheetWidth && sheet.Height() == kSheetHeight) {
    for (const auto& [area, colour] : {std::pair{"trackname", "tracknamecolour"}, std::pair{"time", "tracktimecolour"}}) {
      // Clipped to the screen so that the pixel reads below stay on the sheet. An area wholly
      // outside has no pixels to take a median of and is skipped.
      const Rect r = Intersection(AreaOf(d, area), screen);
      if (IsEmpty(r)) continue;
      std::vector<double> lum;
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) lum.push_back(RelativeLuminance(sheet.Pixel(x, y)));
      }
      // Only the middle element has to be in its place, so a full sort is not needed. With an even
      // count this is the upper of the two middle values.
      std::nth_element(lum.begin(), lum.begin() + std::ptrdiff_t(lum.size() / 2), lum.end());
      const double background = lum[lum.size() / 2];
      const double ratio = ContrastRatio(RelativeLuminance(ColourOf(d, colour)), background);
      if (ratio < 3.0) {
        // The ratio is rounded down to tenths: 2.97 is shown as 2.9, since 3.0 would contradict
        // the note's own "less than 3:1".
        notes.push_back(Fill(Tr("tw", "Строка %1: контраст цвета с фоном под %2 %3:1, меньше 3:1 - текст будет трудно "
                                      "прочесть."),
                             {Quote(d.Line(colour)), Quote(d.Line(area)), Decimal(std::floor(ratio * 10) / 10)}));
      }
    }
  }
  return notes;
}

// Tells which rows and columns of a sprite would come from outside the play area if it were cut
// where the description now puts it. An empty result means the whole cut lies inside.
std::vector<std::string> SpriteMarks(const PlayerDescription& d, Sprite sprite) {
  const SpriteInfo& info = InfoOf(sprite);
  const std::vector<int>& n = d.Numbers(info.key, 2);
  // The offsets shift the cut from the line's place: with seekleft at row 53, the Back highlight
  // is cut from row 54 on.
  const Rect cut = RectAt(n[0] + info.cutDx, n[1] + info.cutDy, info.sheet.Width(), info.sheet.Height());
  // Rows of the cut by what they show below the play area or above the sheet; columns beyond its
  // sides apart.
  std::vector<std::string> marks;
  const int left = std::max(cut.left, 0), right = std::min(cut.right, kSheetWidth);
  // Each region gets one mark at most. A cut at column 0 over rows 120 to 169 gives 18 rows of the
  // state strip, 144 to 161, and 8 of the highlight strip, 162 to 169.
  for (Region region : {Region::StateStrip, Region::HighlightStrip, Region::MarkStrip, Region::Unwritten, Region::Outside}) {
    int first = 0, last = 0, count = 0;
    for (int y = cut.top; y < cut.bottom; ++y) {
      bool row = region == Region::Outside && (y < 0 || y >= kSheetHeight);
      // One pixel of the region is enough to count the row, so a row that crosses a strip's end
      // counts for both the strip and the unwritten field. Outside goes by rows alone here;
      // columns past the sides have their own mark below.
      for (int x = left; x < right && !row && region != Region::Outside; ++x) row = RegionAt(x, y) == region;
      if (!row) continue;
      if (count++ == 0) first = y;
      last = y;
    }
    if (count == 0) continue;
    marks.push_back(Fill(Tr("tw", "%1 из %2 строк вырезаны из строк листа %3: %4"),
                         {Number(count), Number(cut.Height()), Span(first, last), RegionName(region)}));
  }
  const int beyond = std::max(0, -cut.left) + std::max(0, cut.right - kSheetWidth);
  if (beyond > 0) {
    marks.push_back(Fill(Tr("tw", "%1 из %2 столбцов вырезаны за краем листа: %3"),
                         {Number(beyond), Number(cut.Width()), RegionName(Region::Outside)}));
  }
  return marks;
}

// One picture for each sprite, in table order. Each starts from its own copy of the bare play
// area, so sprites do not pile up from one picture to the next.
std::vector<StripPicture> DrawSpriteStrip(const Bitmap& sheet, const PlayerDescription& d) {
  std::vector<StripPicture> strip;
  strip.reserve(kSpriteCount);
  const Bitmap screen = PlayArea(sheet);
  for (int i = 0; i < kSpriteCount; ++i) {
    StripPicture p{Sprite(i), screen, SpriteMarks(d, Sprite(i))};
    DrawSprite(p.picture, sheet, d, p.sprite);
    strip.push_back(std::move(p));
  }
  return strip;
}

}  // namespace tw
