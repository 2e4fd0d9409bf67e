#!/usr/bin/env python3
"""Draws the 23 built-in pictures and writes them as plain 24-bit BMP files.

    python3 assets/pictures/make_pictures.py [folder]

writes into the script's own folder unless told another. The BMP files are committed next to
this script and can be edited by hand as well; running the script again overwrites such edits.

What every picture keeps to:
- Its bottom-left pixel is the colour transparent drawing leaves out: white, except on Column,
  which is drawn opaque and is black there. White therefore never appears inside a shape;
  highlights stop at 254.
- Light comes from the top-left: upper and left edges lit, lower and right edges dark.
- The 10x9 icons sit on the 28x28 silver buttons at (9, 9). Their black shadow falls straight
  down, not down-right, so the forward icons can be the exact mirror of the back ones and still
  agree with the others.
"""

import math
import os
import struct
import sys

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class Picture:
    def __init__(self, width, height, fill=WHITE):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = c

    def mirrored(self):
        out = Picture(self.width, self.height)
        out.px = [list(reversed(row)) for row in self.px]
        return out

    def bmp_bytes(self):
        stride = (self.width * 3 + 3) & ~3
        body = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.px[y]:
                row += bytes((b, g, r))
            row += bytes(stride - len(row))
            body += row
        header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(body),
                           2835, 2835, 0, 0)
        return header + info + bytes(body)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def ramp_colour(ramp, level):
    """A colour between the steps of a five-step ramp, 0 darkest to 4 lightest."""
    level = max(0, min(len(ramp) - 1, level))
    lo = int(level)
    return mix(ramp[lo], ramp[min(lo + 1, len(ramp) - 1)], level - lo)


# ---------------------------------------------------------------------------------------------
# The 10x9 icons: a mask, '#' inside, shaded by shade_icon. '+' and '-' are inside too and make a
# pixel a step lighter or darker, where two shapes touch and would otherwise run together.

BLUE = [(0, 22, 100), (0, 40, 160), (0, 60, 220), (40, 110, 245), (140, 185, 254)]
RED = [(100, 0, 0), (160, 10, 10), (220, 20, 20), (245, 75, 65), (254, 160, 150)]
GREEN = [(0, 70, 0), (0, 115, 10), (20, 160, 30), (70, 200, 70), (170, 235, 160)]


def shade_icon(rows, ramp):
    """Lit upper and left edges, dark lower and right ones, a body a shade darker towards the
    bottom, and a black shadow under every lower edge."""
    h = len(rows)
    w = len(rows[0])

    def inside(x, y):
        return 0 <= x < w and 0 <= y < h and rows[y][x] in "#+-"

    pic = Picture(w, h)
    ys = [y for y in range(h) for x in range(w) if inside(x, y)]
    top, bottom = min(ys), max(ys)
    for y in range(h):
        for x in range(w):
            if not inside(x, y):
                if inside(x, y - 1):
                    pic.set(x, y, BLACK)
                continue
            # Body: a little lighter at the top than at the bottom.
            t = (y - top) / max(1, bottom - top)
            level = 2.6 - 1.0 * t
            if not inside(x, y - 1):
                level += 1.4
            elif not inside(x - 1, y):
                level += 0.8
            if not inside(x, y + 1):
                level -= 1.2
            elif not inside(x + 1, y):
                level -= 0.8
            level += {"+": 1, "-": -1}.get(rows[y][x], 0)
            pic.set(x, y, ramp_colour(ramp, level))
    return pic


BACK = [
    "....#...#.",
    "...##..##.",
    "..###.###.",
    ".###-+###.",
    ".###-+###.",
    "..###.###.",
    "...##..##.",
    "....#...#.",
    "..........",
]

PLAY = [
    ".##.......",
    ".####.....",
    ".######...",
    ".########.",
    ".########.",
    ".######...",
    ".####.....",
    ".##.......",
    "..........",
]

PAUSE = [
    ".###..###.",
    ".###..###.",
    ".###..###.",
    ".###..###.",
    ".###..###.",
    ".###..###.",
    ".###..###.",
    ".###..###.",
    "..........",
]

PLAY_PAUSE = [
    ".#.....##.",
    ".##....##.",
    ".###...##.",
    ".####..##.",
    ".####..##.",
    ".###...##.",
    ".##....##.",
    ".#.....##.",
    "..........",
]

STOP = [
    ".########.",
    ".########.",
    ".########.",
    ".########.",
    ".########.",
    ".########.",
    ".########.",
    ".########.",
    "..........",
]


# ---------------------------------------------------------------------------------------------
# Small pictures of their own size.

def song_arrow(up, ramp, edge):
    """12x7: a triangle pointing up or down with a dark outline on its right side; column 0
    stays white."""
    rows = [
        "............",
        "......#.....",
        ".....###....",
        "....#####...",
        "...#######..",
        "..#########.",
        ".###########",
    ]
    if not up:
        rows = rows[::-1]
    pic = Picture(12, 7)
    filled = [y for y, row in enumerate(rows) if "#" in row]
    top, bottom = filled[0], filled[-1]
    for y, row in enumerate(rows):
        first, last = row.find("#"), row.rfind("#")
        if first < 0:
            continue
        t = (y - top) / (bottom - top)
        for x in range(first, last + 1):
            level = 3.0 - 1.6 * t
            if x == first:
                level += 0.9  # lit left slope
            if up and y == top:
                level = 4  # the lit tip
            if not up and y == top:
                level = 3.6  # the flat top catches the light
            pic.set(x, y, ramp_colour(ramp, level))
        if last > first or not up:
            pic.set(last, y, edge)
            # The slope steps one pixel a row; a half-dark second pixel keeps the outline even.
            if last - 1 > first:
                pic.set(last - 1, y, mix(edge, pic.get(last - 1, y), 0.55))
    return pic


def column():
    """65x8: the track bar. Near-white strokes two pixels wide every five, the rest black."""
    pic = Picture(65, 8, BLACK)
    for k in range(13):
        for x in (5 * k + 3, 5 * k + 4):
            for y in range(8):
                pic.set(x, y, (230, 230, 230))
    return pic


DIGITS = {
    "3": ["#####",
          "...##",
          ".####",
          "...##",
          "#####"],
    "1": [".##",
          "###",
          ".##",
          ".##",
          ".##"],
    "2": ["#####",
          "...##",
          "#####",
          "##...",
          "#####"],
}


def text_picture(width, height, mask):
    """Red strokes, light at the top and dark at the bottom, with a black shadow down-right: for
    pictures that sit on the skin itself rather than on a button."""
    pic = Picture(width, height)
    rows = [y for y in range(height) for x in range(width) if mask(x, y)]
    top, bottom = min(rows), max(rows)
    for y in range(height):
        for x in range(width):
            if mask(x, y):
                t = (y - top) / max(1, bottom - top)
                level = 3.4 - 2.2 * t
                if not mask(x - 1, y):
                    level += 0.5
                pic.set(x, y, ramp_colour(RED, level))
            elif mask(x - 1, y - 1):
                pic.set(x, y, BLACK)
    return pic


def shuffle():
    """30x11: the digits 3 1 2, an order out of order."""
    cells = set()
    x = 7
    for d in "312":
        glyph = DIGITS[d]
        for gy, line in enumerate(glyph):
            for gx, ch in enumerate(line):
                if ch == "#":
                    cells.add((x + gx, 3 + gy))
        x += len(glyph[0]) + 2
    return text_picture(30, 11, lambda x, y: (x, y) in cells)


REPEAT = [
    "...............#..............",
    "...............##.............",
    "........##########..##........",
    ".......###########..###.......",
    "......##.......##.....##......",
    "......##.......#......##......",
    "......##..............##......",
    ".......################.......",
    "........##############........",
    "..............................",
    "..............................",
]


def repeat():
    """30x11: a loop with an arrowhead in its top, going round."""
    return text_picture(30, 11, lambda x, y: 0 <= x < 30 and 0 <= y < 11 and REPEAT[y][x] == "#")


# ---------------------------------------------------------------------------------------------
# The 28x28 silver buttons.

SILVER_TOP = (246, 246, 246)
SILVER_BOTTOM = (150, 152, 158)
OUTLINE = (64, 64, 70)


def silver(x, y, top, bottom):
    """Brushed silver: light at the top, dark at the bottom, with faint vertical stripes."""
    # Mostly top to bottom, a little left to right: the light is up and to the left.
    t = 0.85 * (y - top) / max(1, bottom - top) + 0.15 * x / 27
    c = mix(SILVER_TOP, SILVER_BOTTOM, t)
    stripe = (0, 6, 2, -5, 3, -2, 5, -4)[x % 8]
    return tuple(max(0, min(254, v + stripe)) for v in c)


def shaded_button(inside, outline_colour):
    """Fills the shape `inside(x, y)` with silver, a one-pixel outline and a bevel."""
    pic = Picture(28, 28)
    cells = [(x, y) for y in range(28) for x in range(28) if inside(x, y)]
    top = min(y for _, y in cells)
    bottom = max(y for _, y in cells)

    def depth(x, y):
        """How far in from the shape's edge: 1 for the outline, 2 for the ring inside it..."""
        for d in range(1, 4):
            if any(not inside(x + dx, y + dy)
                   for dx in range(-d, d + 1) for dy in range(-d, d + 1)
                   if abs(dx) + abs(dy) <= d and (dx or dy)):
                return d
        return 4

    def facing_light(x, y):
        """How much the edge near (x, y) faces the light: 1 up-left, -1 down-right."""
        nx = ny = 0
        for dy in range(-3, 4):
            for dx in range(-3, 4):
                if not inside(x + dx, y + dy):
                    nx += dx
                    ny += dy
        length = math.hypot(nx, ny)
        return 0 if length == 0 else (-nx - ny) / (length * math.sqrt(2))

    for x, y in cells:
        d = depth(x, y)
        if d == 1:
            pic.set(x, y, outline_colour)
            continue
        c = silver(x, y, top + 1, bottom - 1)
        if d <= 3:
            # Bevel: the band inside the outline lit where it faces the light, shaded where not.
            strength = 1.0 if d == 2 else 0.35
            lit = facing_light(x, y) * strength
            if lit > 0:
                c = mix(c, (254, 254, 254), min(1, 1.1 * lit))
            else:
                c = mix(c, (90, 92, 98), min(1, -0.8 * lit))
        pic.set(x, y, c)
    return pic


def button_bar():
    return shaded_button(lambda x, y: 0 <= x < 28 and 7 <= y <= 19, OUTLINE)


def button_square():
    corners = {(0, 0), (27, 0), (0, 27), (27, 27)}
    return shaded_button(lambda x, y: 0 <= x < 28 and 0 <= y < 28 and (x, y) not in corners,
                         OUTLINE)


def button_octagon():
    cut = 7

    def inside(x, y):
        if not (0 <= x < 28 and 0 <= y < 28):
            return False
        dx = min(x, 27 - x)
        dy = min(y, 27 - y)
        return dx + dy >= cut

    return shaded_button(inside, BLACK)


def button_disc():
    def inside(x, y):
        if not (0 <= x < 28 and 0 <= y < 28):
            return False
        return (x - 13.5) ** 2 + (y - 13.5) ** 2 <= 13.9 ** 2

    return shaded_button(inside, BLACK)


# ---------------------------------------------------------------------------------------------

def all_pictures():
    back_blue = shade_icon(BACK, BLUE)
    back_red = shade_icon(BACK, RED)
    pics = {
        "BackBlue": back_blue,
        "Backred": back_red,
        "Column": column(),
        "ForwardBlue": back_blue.mirrored(),
        "ForwardRed": back_red.mirrored(),
        "PauseBlue": shade_icon(PAUSE, BLUE),
        "PauseRed": shade_icon(PAUSE, RED),
        "PlayBlue": shade_icon(PLAY, BLUE),
        "PlayPauseBlue": shade_icon(PLAY_PAUSE, BLUE),
        "PlayPauseRed": shade_icon(PLAY_PAUSE, RED),
        "PlayRed": shade_icon(PLAY, RED),
        "Shuffle": shuffle(),
        "Repeat": repeat(),
        "PreviousSong": song_arrow(True, GREEN, (0, 50, 0)),
        "NextSong": song_arrow(False, BLUE, (0, 16, 70)),
        "StopBlue": shade_icon(STOP, BLUE),
        "StopRed": shade_icon(STOP, RED),
        "Buttonall": button_bar(),
        "Button1": button_bar(),
        "Button2": button_square(),
        "Button3": button_octagon(),
        "Button4": button_disc(),
        "Picture": Picture(176, 200),
    }
    return pics


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, pic in all_pictures().items():
        # A wrong key colour would make the player leave out the wrong pixels: refuse to write it.
        key = pic.get(0, pic.height - 1)
        if key != (BLACK if name == "Column" else WHITE):
            sys.exit(f"{name}: bottom-left pixel {key} is not the key colour")
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(pic.bmp_bytes())


if __name__ == "__main__":
    main()
