#pragma once
// The player's view: the phone's screen drawn from a skin pair alone, the sheet and its
// description, in any state the sheet holds. The play area (sheet rows 0 to 143) with, over it,
// each sprite asked for, cut from its strip of the sheet and drawn opaque with its top-left corner
// at the first two numbers of its description line. Where the pair does not say how the phone
// draws something (the track name and time in fonts 3 and 19, the progress bar) a plain stand-in
// is drawn. Nothing of Qt.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "raster/bitmap.h"
#include "raster/draw.h"

namespace tw {

// The description's numbers by key ("staterect" -> 140 29 163 47).
struct PlayerDescription {
  std::map<std::string, std::vector<int>, std::less<>> lines;
  // The numbers of a line; Error (Russian) when the line is missing or shorter than `count`.
  const std::vector<int>& Numbers(std::string_view key, std::size_t count) const;
  // The line as the file holds it, for messages: "staterect: 140 29 163 47".
  std::string Line(std::string_view key) const;
};

// Lines of the form "key: numbers"; others are skipped. Line ends and a trailing CR are ignored.
PlayerDescription ReadPlayerDescription(const std::vector<std::string>& lines);

// The fourteen sprites of the sheet, in the order of the strip.
enum class Sprite : int {
  PlayPause, Play, Pause, PlayPauseRed, PlayRed, PauseRed,  // the state strip, n = 0 to 5
  PlayHighlight, StopHighlight, BackHighlight, ForwardHighlight,
  Shuffle, Repeat, ListUp, ListDown,
};
constexpr int kSpriteCount = 14;

struct SpriteInfo {
  const char* name;     // as the command line and the panel name it
  const char* caption;  // for the strip, Russian
  const char* key;      // the description line that places it
  Rect sheet;           // where it lies in the sheet
  // Where the composition cut it from, relative to the first two numbers of its line.
  int cutDx, cutDy;
};
const SpriteInfo& InfoOf(Sprite s);

// Names of the Play button's states ("playpause", ... "pause-red") and of the highlights
// ("none", "play", "stop", "back", "forward"), in the order of the command line.
extern const std::array<const char*, 6> kPlayStateNames;
extern const std::array<const char*, 5> kHighlightNames;

struct PlayerState {
  std::optional<int> play;  // 0 to 5: the state sprite at staterect
  int highlight = 0;        // 0 none, 1 Play, 2 Stop, 3 Back, 4 Forward
  bool shuffle = false, repeat = false, arrows = false;
  std::optional<std::string> text;  // a track name (UTF-8) in tracknamecolour inside trackname
  std::optional<std::string> time;  // "1:23" in tracktimecolour inside time
  std::optional<double> progress;   // 0 to 1 along trackbar
  friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

// The sprites a state draws, in drawing order: the highlight first, the Play state over it (the
// red states are the look of the highlighted Play button), then the marks and the arrows.
std::vector<Sprite> SpritesOf(const PlayerState& state);

// Largest zoom the view draws at.
constexpr int kMaxPlayerZoom = 16;

// The 176 x 144 play area of `sheet` (a 176 x 229 sheet) with the state's sprites and stand-ins,
// enlarged `zoom` times by repeating pixels (1 to kMaxPlayerZoom). Error (Russian) for a sheet of
// another size, a zoom out of range or a line the state needs missing.
Bitmap DrawPlayerView(const Bitmap& sheet, const PlayerDescription& description, const PlayerState& state,
                      int zoom = 1);

// One sprite over the play area, at 1:1: what the strip shows.
Bitmap DrawSpriteView(const Bitmap& sheet, const PlayerDescription& description, Sprite sprite);

// The checks as the view is drawn, each a Russian note naming the line: a rectangle the player
// would draw outside the screen (the sheet's play area, 176 x 144), two rectangles it would draw
// at once that overlap, a text colour whose contrast with the background under its rectangle is
// below 3:1 (WCAG's figure for large text). Empty when all is well.
std::vector<std::string> CheckPlayerDescription(const Bitmap& sheet, const PlayerDescription& description);

// WCAG 2 relative luminance of a colour (0 to 1) and the contrast ratio of two luminances.
double RelativeLuminance(Rgb c);
double ContrastRatio(double a, double b);

// One picture of the strip: the screen with one sprite in place, and what marks it: the parts of
// the sprite that the composition cut from outside the play area (another strip of the sheet,
// its never-written white, or outside the sheet), one Russian line each. Unmarked when empty.
struct StripPicture {
  Sprite sprite;
  Bitmap picture;
  std::vector<std::string> marks;
};
std::vector<StripPicture> DrawSpriteStrip(const Bitmap& sheet, const PlayerDescription& description);

// The marks of one sprite alone, without drawing it.
std::vector<std::string> SpriteMarks(const PlayerDescription& description, Sprite sprite);

// What the view is, for its legend and the help.
extern const char* const kPlayerViewLegend;

}  // namespace tw
