#include "skin/sheet_recovery.h"
#include "platform/i18n.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>

#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/cmd_lighten.h"
#include "skin/compose.h"
#include "skin/sheet_layout.h"

namespace tw {

namespace {

constexpr int kIconX = 9, kIconY = 9, kIconW = 10, kIconH = 9;

bool InIcon(int x, int y) { return x >= kIconX && x < kIconX + kIconW && y >= kIconY && y < kIconY + kIconH; }

Rgb Key(const Bitmap& b) { return b.Pixel(0, b.Height() - 1); }
bool Opaque(const Bitmap& b, int x, int y) { return b.Pixel(x, y) != Key(b); }

// A picture from what shows of it: `opaque` pixels take their colour, the others the key, a colour
// none of the opaque ones has. The bottom-left pixel is always the key, as the drawing rule makes it.
Bitmap PictureOf(int w, int h, const std::vector<bool>& opaque, const std::vector<Rgb>& colour) {
  auto used = [&](Rgb c) {
    for (int i = 0; i < w * h; ++i) {
      if (opaque[i] && colour[i] == c && i != (h - 1) * w) return true;
    }
    return false;
  };
  Rgb key = kWhite;
  for (int step = 0; used(key); ++step) key = Rgb{255, std::uint8_t(255 - step / 256), std::uint8_t(255 - step % 256)};
  Bitmap b(w, h, key);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (opaque[y * w + x] && !(x == 0 && y == h - 1)) b.SetPixel(x, y, colour[y * w + x]);
    }
  }
  return b;
}

const Bitmap& Stock(Asset file) {
  // Decoded once: the built-in pictures never change.
  // Skins may be read on several threads at once (the window lets a called-off reading run to
  // its end); a map's entries stay where they are as others are added.
  static std::mutex mutex;
  static std::map<Asset, Bitmap> decoded;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = decoded.find(file);
  if (found != decoded.end()) return found->second;
  return decoded[file] = LoadBuiltinBitmap(ResourceName(file));
}

std::string Quoted(Asset file) {
  std::string q(1, '"');
  q += FileName(file);
  q += '"';
  return q;
}

// The stock icon and its lightened versions, palest last: lightening may have been pressed any
// number of times.
const std::vector<Bitmap>& IconCandidates(Asset file) {
  static std::mutex mutex;
  static std::map<Asset, std::vector<Bitmap>> made;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto found = made.find(file);
  if (found != made.end()) return found->second;
  std::vector<Bitmap> c{Stock(file)};
  for (int k = 0; k < 40; ++k) {
    Bitmap next = c.back();
    LightenBitmap(next);
    if (next == c.back()) break;
    c.push_back(std::move(next));
  }
  return made[file] = std::move(c);
}

struct Recovery {
  Recovery(const Bitmap& sheet, const SkinState& state) : S(sheet), st(state) {}
  const Bitmap& S;
  const SkinState& st;
  std::map<Asset, Bitmap> files;
  std::vector<std::string> notes;
  // The background picture and which of its pixels the sheet shows.
  Bitmap picture{PictureWidth, PictureHeight};
  std::vector<bool> known = std::vector<bool>(std::size_t(PictureWidth) * PictureHeight, false);

  Rgb At(int x, int y) const { return S.Contains(x, y) ? S.Pixel(x, y) : kWhite; }
  int L(int i) const { return st.ObjectLeft[i]; }
  int T(int i) const { return st.ObjectTop[i]; }

  // Button i as the sheet shows it at the end (blue icons), in its highlight (red icons) and, for
  // Play, in state sprite n.
  Rgb Play(int i, int x, int y) const { return At(L(i) + x, T(i) + y); }
  // Where a cut put the button's pixel (x, y): the cut's place less its offset from the object.
  Rgb InCut(const SheetCut& c, int x, int y, int shift = 0) const { return At(c.dx + shift - c.sx + x, c.dy - c.sy + y); }
  Rgb Highlight(int i, int x, int y) const { return InCut(*HighlightLine(i).cut, x, y); }
  Rgb State(int n, int x, int y) const { return InCut(*kStateLine.cut, x, y, kStateSpriteStep * n); }

  // Stock picture c explains button i where it is opaque, the icons left aside.
  bool Explains(const Bitmap& c, int i) const {
    for (int y = 0; y < ButtonSize; ++y) {
      for (int x = 0; x < ButtonSize; ++x) {
        if (!InIcon(x, y) && Opaque(c, x, y) && Play(i, x, y) != c.Pixel(x, y)) return false;
      }
    }
    return true;
  }

  void Run() {
    for (int y = PictureOffset; y < PictureHeight; ++y) {
      for (int x = 0; x < PictureWidth; ++x) {
        picture.SetPixel(x, y, S.Pixel(x, y - PictureOffset));
        known[std::size_t(y) * PictureWidth + x] = true;
      }
    }
    Buttons();
    Marks();
    Background();
  }

  // Button pictures and their icons.
  void Buttons() {
    std::array<Bitmap, 5> stock;
    for (int k = 0; k < 5; ++k) stock[k] = Stock(ButtonFiles[k]);
    bool d1 = true, d0 = true;
    for (int i = 0; i < 4; ++i) {
      d1 = d1 && Explains(stock[i + 1], i);
      d0 = d0 && Explains(stock[0], i);
    }
    int d = 1;
    std::array<std::optional<Bitmap>, 4> button;  // known pictures; nothing while still to be made
    std::array<bool, 4> generic{};
    if (d1) {
      for (int i = 0; i < 4; ++i) button[i] = stock[i + 1];
    } else if (d0) {
      d = 0;
      for (int i = 0; i < 4; ++i) button[i] = stock[0];
    } else if (SharedLook()) {
      d = 0;
      const Bitmap shared = SharedPicture();
      for (int i = 0; i < 4; ++i) button[i] = shared;
      notes.push_back(Tr("tw", "У всех четырёх кнопок одна картинка (\"Одинаковый вид кнопок\"): она собрана из четырёх кнопок, "
                               "прозрачны те её точки, где кнопки на листе различаются."));
    } else {
      for (int i = 0; i < 4; ++i) {
        if (Explains(stock[i + 1], i)) {
          button[i] = stock[i + 1];
          continue;
        }
        generic[i] = true;
        std::vector<bool> opaque(ButtonSize * ButtonSize, true);
        std::vector<Rgb> colour(ButtonSize * ButtonSize);
        for (int y = 0; y < ButtonSize; ++y) {
          for (int x = 0; x < ButtonSize; ++x) colour[y * ButtonSize + x] = Play(i, x, y);
        }
        button[i] = PictureOf(ButtonSize, ButtonSize, opaque, colour);
      }
    }
    stateOfDistinct = d;

    // The icons, over their buttons. A made-up button's pixels under its icon come from the views
    // where no icon covers them; for a made-up shared picture, what one button's icons cover
    // another's may show.
    const bool sharedMade = d == 0 && !d0;
    if (sharedMade) generic = {true, true, true, true};
    const std::array<bool, 4> madeUp = generic;
    IconsOf(0, Asset::StopBlue, Asset::StopRed, *button[0], generic[0]);
    IconsOf(2, Asset::BackBlue, Asset::Backred, *button[2], generic[2]);
    IconsOf(3, Asset::ForwardBlue, Asset::ForwardRed, *button[3], generic[3]);
    // One made-up picture for all four: under the Play icons it is what the other buttons show
    // where their own icons leave it uncovered.
    std::vector<std::optional<Rgb>> elsewhere(kIconW * kIconH);
    if (sharedMade) {
      for (int y = 0; y < kIconH; ++y) {
        for (int x = 0; x < kIconW; ++x) {
          for (int i : {0, 2, 3}) {
            if (!iconCover[i][y * kIconW + x]) {
              elsewhere[y * kIconW + x] = button[i]->Pixel(kIconX + x, kIconY + y);
              break;
            }
          }
        }
      }
    }
    PlayIcons(*button[1], generic[1], elsewhere);
    if (sharedMade) {
      for (int i = 0; i < 4; ++i) button[i] = *button[1];
      generic = {};
    } else if (d == 0) {
      for (int i = 0; i < 4; ++i) button[i] = *button[1];
    }

    // The background under every opaque pixel of a button or of an icon that covers it.
    for (int i = 0; i < 4; ++i) {
      const Bitmap& b = *button[i];
      for (int y = 0; y < ButtonSize; ++y) {
        for (int x = 0; x < ButtonSize; ++x) {
          if (Opaque(b, x, y) || (InIcon(x, y) && iconCover[i][(y - kIconY) * kIconW + (x - kIconX)])) {
            Hide(L(i) + x, T(i) + y);
          }
        }
      }
      // Where a made-up picture is transparent, the sheet is taken to show the background; a
      // colour the background around the button cannot have there is the button's own (a stroke
      // the other buttons lack), and is filled like the rest.
      if (madeUp[i]) {
        const BackgroundRange around = Around(i);
        for (int y = 0; y < ButtonSize; ++y) {
          for (int x = 0; x < ButtonSize; ++x) {
            if (!around.Admits(Play(i, x, y))) Hide(L(i) + x, T(i) + y);
          }
        }
      }
    }
    if (d == 1) {
      for (int i = 0; i < 4; ++i) files[ButtonFiles[i + 1]] = *button[i];
      notes.push_back(Tr("tw", "Картинка \"Buttonall.bmp\" в листе не участвует (у каждой кнопки свой вид): взята стандартная."));
    } else {
      files[ButtonFiles[0]] = *button[0];
      notes.push_back(Tr("tw", "Картинки \"Button1.bmp\" - \"Button4.bmp\" в листе не участвуют (у кнопок одинаковый вид): "
                               "взяты стандартные."));
    }
    for (int i = 0; i < 4; ++i) {
      if (generic[i] && d == 1) {
        notes.push_back(Fill(Tr("tw", "Кнопка %1 не стандартная, и какие её точки прозрачны, по листу не узнать (под ними "
                                      "виден тот же фон): она взята непрозрачной, кроме левой нижней точки."),
                             {Quoted(ButtonFiles[i + 1])}));
      }
    }
  }

  // The colours of the play area just around a button that no button covers, channel by channel,
  // widened by a little grain. Only a background that is nearly one colour there tells: under a
  // photo anything may lie, and no pixel of it is taken for the button's.
  struct BackgroundRange {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    bool any = false;
    bool Admits(Rgb c) const {
      constexpr int kGrain = 32;
      const int v[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3 && any; ++k) {
        if (hi[k] - lo[k] > kGrain) return true;
      }
      for (int k = 0; k < 3 && any; ++k) {
        if (v[k] < lo[k] - kGrain || v[k] > hi[k] + kGrain) return false;
      }
      return true;
    }
  };
  BackgroundRange Around(int i) const {
    constexpr int kMargin = 4;
    auto onButton = [&](int x, int y) {
      for (int j = 0; j < 4; ++j) {
        if (x >= L(j) && x < L(j) + ButtonSize && y >= T(j) && y < T(j) + ButtonSize) return true;
      }
      return false;
    };
    BackgroundRange r;
    for (int y = T(i) - kMargin; y < T(i) + ButtonSize + kMargin; ++y) {
      for (int x = L(i) - kMargin; x < L(i) + ButtonSize + kMargin; ++x) {
        if (x < 0 || y < 0 || x >= SheetWidth || y >= PlayAreaHeight || onButton(x, y)) continue;
        const Rgb c = S.Pixel(x, y);
        const int v[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) r.lo[k] = std::min(r.lo[k], v[k]), r.hi[k] = std::max(r.hi[k], v[k]);
        r.any = true;
      }
    }
    return r;
  }

  // All four buttons show one picture where they are opaque: most of their pixels agree.
  bool SharedLook() const {
    int agree = 0, total = 0;
    for (int y = 0; y < ButtonSize; ++y) {
      for (int x = 0; x < ButtonSize; ++x) {
        if (InIcon(x, y)) continue;
        ++total;
        const Rgb c = Play(0, x, y);
        if (Play(1, x, y) == c && Play(2, x, y) == c && Play(3, x, y) == c) ++agree;
      }
    }
    return agree * 4 >= total * 3;
  }
  Bitmap SharedPicture() const {
    std::vector<bool> opaque(ButtonSize * ButtonSize, true);
    std::vector<Rgb> colour(ButtonSize * ButtonSize);
    for (int y = 0; y < ButtonSize; ++y) {
      for (int x = 0; x < ButtonSize; ++x) {
        const Rgb c = Play(1, x, y);
        colour[y * ButtonSize + x] = c;
        if (!InIcon(x, y)) {
          for (int i = 0; i < 4; ++i) {
            if (Play(i, x, y) != c) opaque[y * ButtonSize + x] = false;
          }
        }
      }
    }
    return PictureOf(ButtonSize, ButtonSize, opaque, colour);
  }

  int stateOfDistinct = 1;
  // Per button, the icon pixels some icon covers.
  std::array<std::vector<bool>, 4> iconCover;

  // Stop, Back, Forward: the blue icon lies over the red one at the end; the highlight shows the
  // red one over the blue.
  void IconsOf(int i, Asset blueFile, Asset redFile, Bitmap& button, bool generic) {
    const std::vector<Bitmap>&blues = IconCandidates(blueFile), &reds = IconCandidates(redFile);
    auto beneath = [&](int x, int y) { return button.Pixel(kIconX + x, kIconY + y); };
    auto buttonOpaque = [&](int x, int y) { return Opaque(button, kIconX + x, kIconY + y); };
    std::optional<std::pair<Bitmap, Bitmap>> found;
    for (std::size_t k = 0; k < blues.size() && k < reds.size() && !found; ++k) {
      const Bitmap &blue = blues[k], &red = reds[k];
      bool ok = true;
      for (int y = 0; y < kIconH && ok; ++y) {
        for (int x = 0; x < kIconW && ok; ++x) {
          const bool bo = Opaque(blue, x, y), ro = Opaque(red, x, y);
          const Rgb p = Play(i, kIconX + x, kIconY + y), h = Highlight(i, kIconX + x, kIconY + y);
          if (bo || ro) {
            ok = p == (bo ? blue.Pixel(x, y) : red.Pixel(x, y)) && h == (ro ? red.Pixel(x, y) : blue.Pixel(x, y));
          } else {
            ok = p == h && (generic || !buttonOpaque(x, y) || p == beneath(x, y));
          }
        }
      }
      if (ok) found.emplace(blue, red);
    }
    std::vector<bool> cover(kIconW * kIconH, false);
    if (found) {
      files[blueFile] = found->first;
      files[redFile] = found->second;
      for (int y = 0; y < kIconH; ++y) {
        for (int x = 0; x < kIconW; ++x) {
          cover[y * kIconW + x] = Opaque(found->first, x, y) || Opaque(found->second, x, y);
          if (generic && !cover[y * kIconW + x]) button.SetPixel(kIconX + x, kIconY + y, Play(i, kIconX + x, kIconY + y));
        }
      }
    } else {
      // Where the two views differ both icons are opaque; where they agree on something other
      // than the button, that colour is both icons'.
      std::vector<bool> bo(kIconW * kIconH), ro(kIconW * kIconH);
      std::vector<Rgb> bc(kIconW * kIconH), rc(kIconW * kIconH);
      for (int y = 0; y < kIconH; ++y) {
        for (int x = 0; x < kIconW; ++x) {
          const int n = y * kIconW + x;
          const Rgb p = Play(i, kIconX + x, kIconY + y), h = Highlight(i, kIconX + x, kIconY + y);
          bc[n] = p;
          rc[n] = h;
          const bool under = p == h && (generic || !buttonOpaque(x, y) || p == beneath(x, y));
          bo[n] = ro[n] = !under;
          cover[n] = bo[n];
          if (generic && under) button.SetPixel(kIconX + x, kIconY + y, p);
        }
      }
      files[blueFile] = PictureOf(kIconW, kIconH, bo, bc);
      files[redFile] = PictureOf(kIconW, kIconH, ro, rc);
      notes.push_back(Fill(Tr("tw", "Значки %1 и %2 не стандартные: собраны по тем точкам, где лист показывает их над кнопкой."),
                           {Quoted(blueFile), Quoted(redFile)}));
    }
    if (generic) FillCovered(button, cover);
    iconCover[i] = cover;
  }

  // Play: state sprite n shows the button under state icon n alone, each sprite cut from a freshly
  // redrawn button. Where the button is a stock picture its pixels are known; where it is made up,
  // the pixel under the icons is what another button shows of the same picture (`elsewhere`), or
  // else the colour the sprites agree on, checked against the play area, which shows
  // "PauseBlue.bmp" over "PauseRed.bmp" over the button. Each icon is then the stock one (or a
  // lightened one) that explains its own sprite wholly, or what its sprite shows where it differs
  // from the button.
  void PlayIcons(Bitmap& button, bool generic, const std::vector<std::optional<Rgb>>& elsewhere) {
    constexpr int kPixels = kIconW * kIconH;
    auto view = [&](int n, int p) { return State(n, kIconX + p % kIconW, kIconY + p / kIconW); };
    auto shown = [&](int p) { return Play(PlayButton, kIconX + p % kIconW, kIconY + p / kIconW); };
    auto opaqueAt = [](const Bitmap& icon, int p) { return Opaque(icon, p % kIconW, p / kIconW); };
    auto colourAt = [](const Bitmap& icon, int p) { return icon.Pixel(p % kIconW, p / kIconW); };
    const int pauseBlue = 2, pauseRed = 5;  // the states whose icons the play area shows

    // The first stock candidate of each state that shows where it is opaque: a hint of where the
    // button shows through, not yet a choice.
    std::array<const Bitmap*, 6> hint{};
    for (int n = 0; n < 6; ++n) {
      for (const Bitmap& c : IconCandidates(PlayStateIconFiles[n])) {
        bool any = false, ok = true;
        for (int p = 0; p < kPixels && ok; ++p) {
          if (opaqueAt(c, p)) any = true, ok = view(n, p) == colourAt(c, p);
        }
        if (any && ok) {
          hint[n] = &c;
          break;
        }
      }
    }

    // The button under each icon pixel; nothing where no sprite shows it.
    std::vector<std::optional<Rgb>> base(kPixels);
    for (int p = 0; p < kPixels; ++p) {
      if (!generic) {
        base[p] = button.Pixel(kIconX + p % kIconW, kIconY + p / kIconW);
        continue;
      }
      if (elsewhere[std::size_t(p)]) {
        base[p] = elsewhere[std::size_t(p)];
        continue;
      }
      // Would the play area come out as the sheet has it with this colour under the icons?
      auto fits = [&](Rgb b) {
        const Rgb blue = view(pauseBlue, p), red = view(pauseRed, p);
        return shown(p) == (blue != b ? blue : red != b ? red : b);
      };
      std::vector<std::pair<int, Rgb>> votes;  // how many sprites show each colour
      for (int n = 0; n < 6; ++n) {
        const Rgb v = view(n, p);
        const auto it = std::find_if(votes.begin(), votes.end(), [&](const auto& e) { return e.second == v; });
        if (it == votes.end()) votes.emplace_back(hint[n] && !opaqueAt(*hint[n], p) ? 100 : 1, v);
        else it->first += hint[n] && !opaqueAt(*hint[n], p) ? 100 : 1;
      }
      std::stable_sort(votes.begin(), votes.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
      // A colour only one sprite shows may as well be that sprite's icon: then no sprite is known
      // to show the button there.
      for (const auto& [count, colour] : votes) {
        if (count > 1 && fits(colour)) {
          base[p] = colour;
          break;
        }
      }
    }

    std::vector<bool> hidden(ButtonSize * ButtonSize, false);
    if (generic) {
      for (int p = 0; p < kPixels; ++p) {
        const int at = (kIconY + p / kIconW) * ButtonSize + kIconX + p % kIconW;
        if (base[p]) button.SetPixel(kIconX + p % kIconW, kIconY + p / kIconW, *base[p]);
        else hidden[at] = true;
      }
    }

    std::vector<bool> cover(kPixels, false);
    std::vector<std::string> made;
    for (int n = 0; n < 6; ++n) {
      std::optional<Bitmap> icon;
      for (const Bitmap& c : IconCandidates(PlayStateIconFiles[n])) {
        bool ok = true;
        for (int p = 0; p < kPixels && ok; ++p) {
          ok = opaqueAt(c, p) ? view(n, p) == colourAt(c, p) : base[p] && view(n, p) == *base[p];
        }
        if (ok) {
          icon = c;
          break;
        }
      }
      if (!icon) {
        std::vector<bool> o(kPixels);
        std::vector<Rgb> c(kPixels);
        for (int p = 0; p < kPixels; ++p) {
          c[p] = view(n, p);
          o[p] = !base[p] || c[p] != *base[p];
        }
        icon = PictureOf(kIconW, kIconH, o, c);
        made.push_back(Quoted(PlayStateIconFiles[n]));
      }
      for (int p = 0; p < kPixels; ++p) cover[p] = cover[p] || opaqueAt(*icon, p);
      files[PlayStateIconFiles[n]] = *icon;
    }
    if (generic) Inpaint(button, hidden);
    if (!made.empty()) {
      std::string names;
      for (const std::string& m : made) names += (names.empty() ? "" : ", ") + m;
      notes.push_back(Fill(made.size() == 1 ? Tr("tw", "Значок кнопки Play %1 не стандартный: собран по спрайтам её "
                                                       "состояний, там, где они отличаются от кнопки.")
                                            : Tr("tw", "Значки кнопки Play %1 не стандартные: собраны по спрайтам её "
                                                       "состояний, там, где они отличаются от кнопки."),
                           {names}));
    }
    iconCover[1] = cover;
  }

  // Pixels of a made-up button that every icon covers: no sheet shows them; they take the colour
  // of the nearest pixels that show.
  static void FillCovered(Bitmap& button, const std::vector<bool>& cover) {
    std::vector<bool> hidden(ButtonSize * ButtonSize, false);
    for (int y = 0; y < kIconH; ++y) {
      for (int x = 0; x < kIconW; ++x) hidden[(kIconY + y) * ButtonSize + kIconX + x] = cover[y * kIconW + x];
    }
    Inpaint(button, hidden);
  }

  void Hide(int sheetX, int sheetY) {
    const int y = sheetY + PictureOffset;
    if (sheetX >= 0 && sheetX < PictureWidth && y >= 0 && y < PictureHeight) known[std::size_t(y) * PictureWidth + sheetX] = false;
  }

  // Shuffle and repeat marks stand on their own background; the list arrows one column left of it.
  void Marks() {
    struct Mark {
      Asset file;
      int object, x, y, w, h, shift;  // shift: the background cut stands this many columns right
    };
    std::vector<Mark> marks;
    for (int object = ShuffleMark; object <= ListDownArrow; ++object) {
      const DescriptionLine& line = MarkLine(object);
      const Bitmap& picture = Stock(MarkFile(object));
      marks.push_back({MarkFile(object), object, line.markX, line.cut->dy, picture.Width(), picture.Height(),
                       line.cut->dx - line.markX});
    }
    for (const Mark& m : marks) {
      auto under = [&](int x, int y) {
        const int bx = x - m.shift;
        return bx < 0 ? kWhite : picture.Pixel(L(m.object) + bx, T(m.object) + y + PictureOffset);
      };
      const Bitmap& stock = Stock(m.file);
      bool ok = true;
      for (int y = 0; y < m.h && ok; ++y) {
        for (int x = 0; x < m.w && ok; ++x) ok = At(m.x + x, m.y + y) == (Opaque(stock, x, y) ? stock.Pixel(x, y) : under(x, y));
      }
      if (ok) {
        files[m.file] = stock;
        continue;
      }
      std::vector<bool> o(std::size_t(m.w) * m.h);
      std::vector<Rgb> c(std::size_t(m.w) * m.h);
      for (int y = 0; y < m.h; ++y) {
        for (int x = 0; x < m.w; ++x) {
          c[y * m.w + x] = At(m.x + x, m.y + y);
          o[y * m.w + x] = c[y * m.w + x] != under(x, y);
        }
      }
      files[m.file] = PictureOf(m.w, m.h, o, c);
      notes.push_back(Fill(Tr("tw", "Картинка %1 не стандартная: прозрачны те её точки, где полоса значков показывает фон."),
                           {Quoted(m.file)}));
    }
  }

  void Background() {
    int hidden = 0;
    for (int y = PictureOffset; y < PictureHeight; ++y) {
      for (int x = 0; x < PictureWidth; ++x) hidden += !known[std::size_t(y) * PictureWidth + x];
    }
    std::vector<bool> fill(known.size());
    for (std::size_t i = 0; i < known.size(); ++i) fill[i] = !known[i] && i >= std::size_t(PictureOffset) * PictureWidth;
    Inpaint(picture, fill);
    // No sheet holds the picture's top rows: they repeat the first row that it does hold.
    for (int y = 0; y < PictureOffset; ++y) {
      for (int x = 0; x < PictureWidth; ++x) picture.SetPixel(x, y, picture.Pixel(x, PictureOffset));
    }
    files[Asset::Picture] = picture;
    notes.push_back(Tr("tw", "Строки 0-55 фоновой картинки (видны над листом) в лист скина не входят: они заполнены повтором строки 56."));
    if (hidden) {
      notes.push_back(Fill(Tr("tw", "Под непрозрачными точками кнопок и их значков фон не виден ни в одной части листа: "
                                    "он заполнен по соседним точкам (точек: %1)."),
                           {std::to_string(hidden)}));
    }
    notes.push_back(Tr("tw", "Полоса прогресса (\"Column.bmp\") в лист не входит: взята стандартная."));
  }

  // Fills the marked pixels from their neighbours, ring by ring from the edge of each hole: each
  // takes the average of the neighbours already known.
  static void Inpaint(Bitmap& b, std::vector<bool> hole) {
    const int w = b.Width(), h = b.Height();
    bool any = std::find(hole.begin(), hole.end(), true) != hole.end();
    if (any && std::find(hole.begin(), hole.end(), false) == hole.end()) {
      b.Fill(kWhite);  // nothing to take from
      return;
    }
    while (any) {
      any = false;
      std::vector<std::pair<int, Rgb>> ring;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (!hole[y * w + x]) continue;
          int r = 0, g = 0, bl = 0, n = 0;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && !hole[ny * w + nx]) {
                const Rgb c = b.Pixel(nx, ny);
                r += c.r, g += c.g, bl += c.b, ++n;
              }
            }
          }
          if (n) ring.emplace_back(y * w + x, Rgb{std::uint8_t(r / n), std::uint8_t(g / n), std::uint8_t(bl / n)});
          else any = true;
        }
      }
      for (const auto& [at, c] : ring) {
        b.SetPixel(at % w, at / w, c);
        hole[at] = false;
      }
      if (ring.empty()) break;
    }
  }
};

}  // namespace

ImportedSkin RecoverSkin(const Bitmap& sheet, const SkinDescription& description) {
  if (sheet.Width() != SheetWidth || sheet.Height() != SheetHeight) throw Error(Tr("tw", "Лист скина должен быть 176 x 229 точек"));
  Recovery r(sheet, description.state);
  r.Run();
  ImportedSkin out;
  out.sheet = sheet;
  out.value = DefaultSkin();
  out.value.state = description.state;
  out.value.state.DistinctButtons = r.stateOfDistinct;
  out.value.state.SetButtonPictures();
  for (const auto& [asset, bitmap] : r.files) out.value.files[IndexOf(asset)] = EncodeBmp(bitmap);
  out.notes = description.notes;
  out.notes.insert(out.notes.end(), r.notes.begin(), r.notes.end());
  const int differ = SheetDifference(out.value, sheet);
  if (differ) {
    out.notes.push_back(Fill(Tr("tw", "Лист сделан не этой программой или изменён после: точек, которые она не может "
                                      "составить так же, %1; после сохранения они будут другими."),
                             {std::to_string(differ)}));
  }
  return out;
}

int SheetDifference(const SkinValue& value, const Bitmap& sheet) {
  std::array<Bitmap, kSkinFileCount> pictures;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    pictures[i] = value.files[i] ? DecodeBmp(*value.files[i]) : LoadBuiltinBitmap(ResourceName(AssetAt(i)));
  }
  const Bitmap composed = ComposeSheet(value.state, [&](Asset asset, bool transparent) {
    Bitmap b = pictures[IndexOf(asset)];
    b.transparent = transparent;
    return b;
  });
  int differ = 0;
  for (int y = 0; y < SheetHeight; ++y) {
    for (int x = 0; x < SheetWidth; ++x) differ += composed.Pixel(x, y) != sheet.Pixel(x, y);
  }
  return differ;
}

}  // namespace tw
