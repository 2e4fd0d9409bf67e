#pragma once
// A skin pair made in memory as "Сохранить" makes it: the sheet composed from a skin's pictures
// and state, through the PNG file's bytes and back, and the description's 22 lines.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "import/sheet_png.h"
#include "raster/bmp.h"
#include "skin/compose.h"
#include "skin/player_view.h"
#include "skin/skin_value.h"

namespace tw::testing {

struct Pair {
  Bitmap sheet;
  std::vector<std::string> lines;
};

inline Pair MakePair(const SkinValue& v) {
  const Bitmap sheet = ComposeSheet(v.state, [&](Asset asset, bool transparent) {
    Bitmap b = DecodeBmp(*v.files[IndexOf(asset)]);
    b.transparent = transparent;
    return b;
  });
  return Pair{DecodeSheetPng(EncodeSheetPng(sheet)), SkinDescriptionLines(v.state)};
}

// The stock skin with some objects moved.
inline SkinValue Moved(std::vector<std::pair<int, std::pair<int, int>>> places) {
  SkinValue v = DefaultSkin();
  for (const auto& [object, at] : places) {
    v.state.ObjectLeft[std::size_t(object)] = at.first;
    v.state.ObjectTop[std::size_t(object)] = at.second;
  }
  return v;
}

// The first two numbers of a line, read here on their own.
inline std::pair<int, int> Corner(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& l : lines) {
    int x = 0, y = 0;
    if (l.rfind(key + ": ", 0) == 0 && std::sscanf(l.c_str() + key.size() + 2, "%d %d", &x, &y) == 2) return {x, y};
  }
  throw std::runtime_error("no line " + key);
}

// A sprite cut by hand from its strip: x, y, w, h in the sheet, and the line that places it.
struct Cut {
  const char* key;
  int x, y, w, h;
};

// The play area with the cuts pasted over it, pixel by pixel, in the order given.
inline Bitmap Expected(const Pair& p, const std::vector<Cut>& cuts) {
  Bitmap e(176, 144);
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 176; ++x) e.SetPixel(x, y, p.sheet.Pixel(x, y));
  }
  for (const Cut& c : cuts) {
    const auto [dx, dy] = Corner(p.lines, c.key);
    for (int v = 0; v < c.h; ++v) {
      for (int u = 0; u < c.w; ++u) {
        if (dx + u >= 0 && dx + u < 176 && dy + v >= 0 && dy + v < 144) e.SetPixel(dx + u, dy + v, p.sheet.Pixel(c.x + u, c.y + v));
      }
    }
  }
  return e;
}

inline int Differences(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) n += !(a.Pixel(x, y) == b.Pixel(x, y));
  }
  return n;
}

struct StateCase {
  const char* name;
  PlayerState state;
  std::vector<std::string> args;  // the same state on the command line
  std::vector<Cut> cuts;
};

inline std::vector<StateCase> StateCases() {
  auto play = [](int n) {
    PlayerState s;
    s.play = n;
    return s;
  };
  auto lit = [](int h) {
    PlayerState s;
    s.highlight = h;
    return s;
  };
  PlayerState shuffle, repeat, arrows, all, litPlay = lit(1);
  shuffle.shuffle = true;
  repeat.repeat = true;
  arrows.arrows = true;
  litPlay.play = 4;
  all.play = 2;
  all.highlight = 4;
  all.shuffle = all.repeat = all.arrows = true;
  return {
      {"nothing", PlayerState{}, {}, {}},
      {"playpause", play(0), {"--play", "playpause"}, {{"staterect", 0, 144, 23, 18}}},
      {"play", play(1), {"--play", "play"}, {{"staterect", 23, 144, 23, 18}}},
      {"pause", play(2), {"--play", "pause"}, {{"staterect", 46, 144, 23, 18}}},
      {"playpause-red", play(3), {"--play", "playpause-red"}, {{"staterect", 69, 144, 23, 18}}},
      {"play-red", play(4), {"--play", "play-red"}, {{"staterect", 92, 144, 23, 18}}},
      {"pause-red", play(5), {"--play", "pause-red"}, {{"staterect", 115, 144, 23, 18}}},
      {"highlight play", lit(1), {"--highlight", "play"}, {{"highlightright", 72, 162, 36, 50}}},
      {"highlight stop", lit(2), {"--highlight", "stop"}, {{"buttonleft", 108, 162, 36, 50}}},
      {"highlight back", lit(3), {"--highlight", "back"}, {{"seekleft", 36, 162, 36, 50}}},
      {"highlight forward", lit(4), {"--highlight", "forward"}, {{"seekright", 0, 162, 36, 50}}},
      {"shuffle", shuffle, {"--shuffle"}, {{"shuffle", 0, 212, 30, 11}}},
      {"repeat", repeat, {"--repeat"}, {{"repeat", 30, 212, 30, 11}}},
      {"arrows", arrows, {"--arrows"}, {{"listup", 61, 212, 12, 7}, {"listdown", 74, 212, 12, 7}}},
      // The red state is the highlighted Play button's icon: drawn over the highlight.
      {"highlight play, play-red", litPlay, {"--highlight", "play", "--play", "play-red"}, {{"highlightright", 72, 162, 36, 50}, {"staterect", 92, 144, 23, 18}}},
      {"everything",
       all,
       {"--play", "pause", "--highlight", "forward", "--shuffle", "--repeat", "--arrows"},
       {{"seekright", 0, 162, 36, 50},
        {"staterect", 46, 144, 23, 18},
        {"shuffle", 0, 212, 30, 11},
        {"repeat", 30, 212, 30, 11},
        {"listup", 61, 212, 12, 7},
        {"listdown", 74, 212, 12, 7}}},
  };
}

}  // namespace tw::testing
