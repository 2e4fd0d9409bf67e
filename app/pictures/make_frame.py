#!/usr/bin/env python3
"""Draws the phone around the main window's screen opening and the program's icon.

The phone is painted once on a 266 x 529 canvas that sits at window offset (11, 15); the four
frame pictures are cut out of it, so their edges meet without a seam. Everything outside the
phone's outline is pure white: at start-up the program floods that surround with the window's
face colour from fixed start points, so the outline is kept crisp (no light halo) and no pure
white is used inside the body.

Standard library only. Usage:
  make_frame.py [--out DIR] [--preview FILE.png]
--preview writes the composed window (grey face, flooded surround, a test card in the opening).
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- geometry of the window

CANVAS_W, CANVAS_H = 266, 529
CANVAS_LEFT, CANVAS_TOP = 11, 15
WINDOW_W, WINDOW_H = 473, 563
WINDOW_FACE = (212, 208, 200)

# name, window left, top, width, height, flood start points (picture coordinates)
PIECES = [
    ("Image200", 11, 15, 45, 527, [(1, 1), (1, 526)]),
    ("Image201", 56, 15, 176, 78, [(1, 1), (175, 1)]),
    ("Image202", 56, 292, 176, 252, [(1, 251)]),
    ("Image203", 232, 15, 45, 527, [(44, 1), (44, 526)]),
]

# The screen opening in canvas pixels (inclusive); no piece covers it.
OPEN_X0, OPEN_X1 = 45, 220
OPEN_Y0, OPEN_Y1 = 78, 276
MID_X = (OPEN_X0 + OPEN_X1) / 2.0  # 132.5, the phone's axis

WHITE = (255, 255, 255)

# Body colours. The rim is a dark outline ring plus a bevel lit from the top left.
RIM_OUTLINE = (66, 69, 76)
RIM_LIGHT = (242, 243, 246)
RIM_SHADE = (118, 122, 131)
BODY_TOP = (226, 228, 232)
BODY_BOTTOM = (182, 186, 193)
BEZEL = (36, 38, 44)
BEZEL_EDGE = (20, 21, 25)
INSIDE_MAX = 250  # the brightest channel value used inside the phone


# ---------------------------------------------------------------- small maths

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def scale(c, f):
    return (c[0] * f, c[1] * f, c[2] * f)


def sd_round_rect(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def sd_ellipse(px, py, cx, cy, rx, ry):
    # Close enough to a true distance for the small, nearly round shapes drawn here.
    dx, dy = (px - cx) / rx, (py - cy) / ry
    k = math.hypot(dx, dy)
    if k == 0.0:
        return -min(rx, ry)
    g = math.hypot(dx / rx, dy / ry)
    return (k - 1.0) * k / g if g > 0 else -min(rx, ry)


def sd_segment(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    ll = vx * vx + vy * vy
    t = clamp((wx * vx + wy * vy) / ll) if ll > 0 else 0.0
    return math.hypot(wx - vx * t, wy - vy * t)


def sd_polygon(px, py, pts):
    """Signed distance to a closed polygon (negative inside)."""
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, sd_segment(px, py, ax, ay, bx, by))
        if (ay > py) != (by > py):
            xc = ax + (py - ay) * (bx - ax) / (by - ay)
            if px < xc:
                inside = not inside
    return -d if inside else d


def arc(cx, cy, rx, ry, a0, a1, n=14):
    """Points along an arc; angles in degrees, 0 = right, 90 = down (y grows downwards)."""
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


# ---------------------------------------------------------------- raster

class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[tuple(map(float, colour)) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, colour, a):
        if a <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        if a >= 1.0:
            self.px[y][x] = colour
        else:
            self.px[y][x] = mix(self.px[y][x], colour, a)

    def fill(self, box, sdf, colour, alpha=1.0, grow=0.0):
        """Antialiased fill of the shape sdf < 0; colour may be a function of (x, y, d)."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)) + 1)):
                d = sdf(x, y) - grow
                cov = clamp(0.5 - d)
                if cov > 0.0:
                    c = colour(x, y, d) if callable(colour) else colour
                    self.blend(x, y, c, cov * alpha)

    def shadow(self, box, sdf, dx, dy, soft, strength, colour=(40, 44, 52)):
        """A soft shadow of the shape, offset by (dx, dy)."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0 - soft)), min(self.h, int(y1 + soft + dy) + 2)):
            for x in range(max(0, int(x0 - soft)), min(self.w, int(x1 + soft + dx) + 2)):
                d = sdf(x - dx, y - dy)
                a = clamp((soft - d) / (2.0 * soft)) if soft > 0 else clamp(0.5 - d)
                if a > 0.0:
                    self.blend(x, y, colour, a * a * strength)

    def rgb(self, x, y):
        c = self.px[y][x]
        return tuple(int(round(clamp(v, 0, 255))) for v in c)


# ---------------------------------------------------------------- stroke font (key labels, wordmark)

def _six():
    return arc(0.3, 0.5, 0.29, 0.5, 300, 180, 10) + arc(0.3, 0.69, 0.29, 0.31, 180, 540, 24)


STROKE_GLYPHS = {
    "0": (0.6, [arc(0.3, 0.5, 0.3, 0.5, 0, 360, 28)]),
    "1": (0.6, [[(0.1, 0.2), (0.34, 0.0), (0.34, 1.0)]]),
    "2": (0.6, [arc(0.3, 0.28, 0.28, 0.28, 190, 380, 14) + [(0.0, 1.0), (0.62, 1.0)]]),
    "3": (0.6, [arc(0.3, 0.25, 0.26, 0.25, 205, 450, 14), arc(0.3, 0.72, 0.3, 0.28, 270, 515, 14)]),
    "4": (0.6, [[(0.46, 1.0), (0.46, 0.0), (0.0, 0.7), (0.62, 0.7)]]),
    "5": (0.6, [[(0.56, 0.0), (0.08, 0.0), (0.04, 0.44)] + arc(0.3, 0.68, 0.3, 0.32, 232, 500, 16)]),
    "6": (0.6, [_six()]),
    "7": (0.6, [[(0.0, 0.0), (0.6, 0.0), (0.2, 1.0)]]),
    "8": (0.6, [arc(0.3, 0.25, 0.25, 0.25, 0, 360, 20), arc(0.3, 0.73, 0.3, 0.27, 0, 360, 22)]),
    "9": (0.6, [[(0.6 - x, 1.0 - y) for x, y in _six()]]),
    "*": (0.6, [[(0.3, 0.18), (0.3, 0.82)], [(0.02, 0.34), (0.58, 0.66)], [(0.02, 0.66), (0.58, 0.34)]]),
    "#": (0.7, [[(0.22, 0.05), (0.22, 0.95)], [(0.48, 0.05), (0.48, 0.95)],
                [(0.0, 0.34), (0.7, 0.34)], [(0.0, 0.66), (0.7, 0.66)]]),
    "T": (0.62, [[(0.0, 0.0), (0.62, 0.0)], [(0.31, 0.0), (0.31, 1.0)]]),
    "A": (0.66, [[(0.0, 1.0), (0.33, 0.0), (0.66, 1.0)], [(0.12, 0.66), (0.54, 0.66)]]),
    "L": (0.5, [[(0.0, 0.0), (0.0, 1.0), (0.5, 1.0)]]),
    "I": (0.0, [[(0.0, 0.0), (0.0, 1.0)]]),
    "W": (0.9, [[(0.0, 0.0), (0.22, 1.0), (0.45, 0.2), (0.68, 1.0), (0.9, 0.0)]]),
    "E": (0.5, [[(0.5, 0.0), (0.0, 0.0), (0.0, 1.0), (0.5, 1.0)], [(0.0, 0.5), (0.42, 0.5)]]),
    "N": (0.62, [[(0.0, 1.0), (0.0, 0.0), (0.62, 1.0), (0.62, 0.0)]]),
}


def stroke_text_width(text, height, tracking):
    return sum(STROKE_GLYPHS[ch][0] * height for ch in text) + tracking * (len(text) - 1)


def draw_stroke_text(cv, text, x, y, height, width, colour, tracking, alpha=1.0):
    """Text whose top left is (x, y); strokes are width pixels thick."""
    for ch in text:
        adv, strokes = STROKE_GLYPHS[ch]
        segs = []
        for line in strokes:
            pts = [(x + px * height, y + py * height) for px, py in line]
            segs.extend(zip(pts, pts[1:]))

        def sdf(px, py, segs=segs):
            return min(sd_segment(px, py, a[0], a[1], b[0], b[1]) for a, b in segs) - width / 2.0

        cv.fill((x - width, y - width, x + adv * height + width, y + height + width), sdf, colour, alpha)
        x += adv * height + tracking


# ---------------------------------------------------------------- pixel font (soft-key bar)

# 5 columns; rows 0-6 hold capitals, lower case uses rows 2-6, descenders rows 7-8.
PIXEL_GLYPHS = {
    "Ф": [(0, "..#.."), (1, ".###."), (2, "#.#.#"), (3, "#.#.#"), (4, "#.#.#"), (5, ".###."), (6, "..#..")],
    "Н": [(0, "#...#"), (1, "#...#"), (2, "#...#"), (3, "#####"), (4, "#...#"), (5, "#...#"), (6, "#...#")],
    "у": [(2, "#...#"), (3, "#...#"), (4, "#...#"), (5, ".#.#."), (6, "..#.."), (7, ".#..."), (8, "#....")],
    "н": [(2, "#...#"), (3, "#...#"), (4, "#####"), (5, "#...#"), (6, "#...#")],
    "к": [(2, "#..#."), (3, "#.#.."), (4, "##..."), (5, "#.#.."), (6, "#..#.")],
    "ц": [(2, "#..#."), (3, "#..#."), (4, "#..#."), (5, "#..#."), (6, "#####"), (7, "....#")],
    "и": [(2, "#...#"), (3, "#..##"), (4, "#.#.#"), (5, "##..#"), (6, "#...#")],
    "а": [(2, ".###."), (3, "....#"), (4, ".####"), (5, "#...#"), (6, ".####")],
    "з": [(2, ".###."), (3, "#...#"), (4, "..##."), (5, "#...#"), (6, ".###.")],
    "д": [(2, ".###."), (3, ".#.#."), (4, ".#.#."), (5, ".#.#."), (6, "#####"), (7, "#...#")],
}


def pixel_text_width(text):
    return 6 * len(text) - 1


def draw_pixel_text(cv, text, x, y, colour, shadow):
    for dx, dy, col in ((1, 1, shadow), (0, 0, colour)):
        cx = x
        for ch in text:
            for row, bits in PIXEL_GLYPHS[ch]:
                for i, b in enumerate(bits):
                    if b == "#":
                        cv.blend(cx + i + dx, y + row + dy, col, 1.0 if dx == 0 else 0.6)
            cx += 6


# ---------------------------------------------------------------- the phone

BODY_CX, BODY_CY = 132.5, 264.0
BODY_HW, BODY_HH = 132.0, 261.5   # pixels 1..264 across, 3..525 down
BODY_R = 38.0


def body_sdf(x, y):
    # Slightly convex ends and a faint bow of the sides, so the outline is not a plain box.
    dx = (x - BODY_CX) / BODY_HW
    dy = (y - BODY_CY) / BODY_HH
    hh = BODY_HH - 6.0 * dx * dx
    hw = BODY_HW - 2.5 * dy * dy * dy * dy
    return sd_round_rect(x, y, BODY_CX, BODY_CY, hw, hh, BODY_R)


def body_mask():
    return [[body_sdf(x, y) < 0.0 for x in range(CANVAS_W)] for y in range(CANVAS_H)]


def paint_body(cv, mask):
    light = (-0.6, -0.8)
    for y in range(CANVAS_H):
        fy = y / (CANVAS_H - 1.0)
        base_v = mix(BODY_TOP, BODY_BOTTOM, fy ** 1.3)
        for x in range(CANVAS_W):
            if not mask[y][x]:
                continue
            edge = any(not (0 <= x + i < CANVAS_W and 0 <= y + j < CANVAS_H) or not mask[y + j][x + i]
                       for i in (-1, 0, 1) for j in (-1, 0, 1))
            if edge:
                cv.px[y][x] = RIM_OUTLINE
                continue
            # Brushed metal: a little darker towards the sides, a soft sheen band near the top.
            fx = (x - BODY_CX) / BODY_HW
            shade = 1.0 - 0.07 * fx * fx - 0.05 * fx ** 4
            sheen = 0.045 * math.exp(-((y - 40.0) / 55.0) ** 2)
            c = scale(base_v, shade + sheen)
            depth = -body_sdf(x, y)
            if depth < 6.0:
                gx = body_sdf(x + 0.5, y) - body_sdf(x - 0.5, y)
                gy = body_sdf(x, y + 0.5) - body_sdf(x, y - 0.5)
                gl = math.hypot(gx, gy) or 1.0
                lit = (gx * light[0] + gy * light[1]) / gl  # gradient = outward normal
                bevel = mix(RIM_SHADE, RIM_LIGHT, clamp(0.5 + 0.5 * lit))
                t = clamp((depth - 1.0) / 5.0)
                c = mix(bevel, c, t * t)
            cv.px[y][x] = c


def paint_bezel(cv):
    cx, cy = MID_X, 184.0
    hw, hh = 94.0, 118.5   # x 38.5..226.5, y 65.5..302.5
    r = 14.0

    def outer(x, y):
        return sd_round_rect(x, y, cx, cy, hw, hh, r)

    box = (cx - hw - 3, cy - hh - 3, cx + hw + 3, cy + hh + 3)
    # A chrome lip around the dark panel: bright above, dim below.
    def lip(x, y, d):
        t = clamp((y - (cy - hh)) / (2 * hh))
        return mix((246, 247, 249), (128, 132, 140), t)
    cv.fill(box, outer, lip, grow=1.3)

    def panel(x, y, d):
        # Dark glass with a faint reflection towards the top.
        t = clamp((y - (cy - hh)) / (2 * hh))
        c = mix((58, 61, 69), BEZEL, clamp(t * 3.0))
        if d > -1.2:
            c = BEZEL_EDGE
        return c
    cv.fill(box, outer, panel)

    # The glass edge right around the picture area reads as a recess.
    for x in range(OPEN_X0 - 1, OPEN_X1 + 2):
        cv.blend(x, OPEN_Y0 - 1, BEZEL_EDGE, 1.0)
    for y in range(OPEN_Y0 - 1, 292):
        cv.blend(OPEN_X0 - 1, y, BEZEL_EDGE, 1.0)
        cv.blend(OPEN_X1 + 1, y, BEZEL_EDGE, 1.0)
    for x in range(OPEN_X0 - 1, OPEN_X1 + 2):
        cv.blend(x, 291, BEZEL_EDGE, 1.0)

    # Under the panel's lower edge sits the soft-key label row (part of the display).
    paint_softkey_bar(cv)


def paint_softkey_bar(cv):
    y0, y1 = OPEN_Y1 + 1, OPEN_Y1 + 14   # rows 277..290
    top, bottom = (64, 118, 214), (22, 60, 158)
    for y in range(y0, y1 + 1):
        c = mix(top, bottom, (y - y0) / float(y1 - y0))
        if y == y0:
            c = (118, 162, 232)
        for x in range(OPEN_X0, OPEN_X1 + 1):
            cv.px[y][x] = c
    text, shade = (244, 247, 252), (12, 34, 100)
    draw_pixel_text(cv, "Функции", OPEN_X0 + 4, y0 + 3, text, shade)
    right = "Назад"
    draw_pixel_text(cv, right, OPEN_X1 - 3 - pixel_text_width(right) + 1, y0 + 3, text, shade)


def silver_key(cv, cx, cy, rx, ry, label, label_h):
    def sdf(x, y):
        return sd_ellipse(x, y, cx, cy, rx, ry)

    box = (cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1)
    cv.shadow(box, sdf, 0.8, 1.8, 2.2, 0.55)
    hx, hy = cx - rx * 0.35, cy - ry * 0.45

    def face(x, y, d):
        t = clamp(math.hypot((x - hx) / (rx * 1.5), (y - hy) / (ry * 1.5)))
        c = mix((249, 249, 250), (172, 176, 185), t ** 1.2)
        if d > -1.3:
            c = (92, 96, 106)
        elif d > -2.4 and y > cy:
            c = mix(c, (236, 238, 242), 0.6)   # light caught by the lower lip
        return c
    cv.fill(box, sdf, face)
    w = stroke_text_width(label, label_h, 0)
    draw_stroke_text(cv, label, cx - w / 2.0, cy - label_h / 2.0, label_h, 1.7, (38, 42, 52), 0)


def paint_side_keys(cv):
    left = "12345*"
    right = "67890#"
    for i in range(6):
        cy = 99.0 + 45.0 * i
        silver_key(cv, 20.5, cy, 14.0, 18.5, left[i], 12.0)
        silver_key(cv, CANVAS_W - 1 - 20.5, cy, 14.0, 18.5, right[i], 12.0)


def paint_earpiece(cv):
    cx, cy = MID_X, 36.0

    def plate(x, y):
        return sd_round_rect(x, y, cx, cy, 32.0, 8.0, 8.0)

    box = (cx - 35, cy - 11, cx + 35, cy + 11)
    cv.fill(box, plate, (250, 250, 250), grow=1.0)   # polished lip

    def recess(x, y, d):
        t = clamp((y - (cy - 8)) / 16.0)
        c = mix((150, 154, 162), (196, 200, 206), t)
        if d > -1.0:
            c = (104, 108, 118)
        return c
    cv.fill(box, plate, recess)
    for row in range(3):
        n = 11 - (row % 2)
        for k in range(n):
            hx = cx + (k - (n - 1) / 2.0) * 4.6
            hy = cy - 4.0 + row * 4.0
            cv.fill((hx - 2, hy - 2, hx + 2, hy + 2),
                    lambda x, y, hx=hx, hy=hy: math.hypot(x - hx, y - hy) - 1.15, (34, 36, 42))


def paint_wordmark(cv, y):
    text = "TALIWEN"
    h, tracking = 7.0, 3.6
    w = stroke_text_width(text, h, tracking)
    x = MID_X - w / 2.0
    draw_stroke_text(cv, text, x, y + 1, h, 1.2, (248, 248, 249), tracking, 0.7)  # engraved edge
    draw_stroke_text(cv, text, x, y, h, 1.2, (74, 80, 94), tracking)


def paint_soft_keys(cv, y):
    for cx in (MID_X - 60.0, MID_X + 60.0):
        def sdf(x, yy, cx=cx):
            return sd_round_rect(x, yy, cx, y, 19.0, 5.0, 5.0)
        box = (cx - 21, y - 7, cx + 21, y + 7)
        cv.shadow(box, sdf, 0.6, 1.4, 1.8, 0.5)

        def face(x, yy, d):
            c = mix((246, 247, 249), (176, 180, 188), clamp((yy - (y - 5)) / 10.0))
            return (94, 98, 108) if d > -1.2 else c
        cv.fill(box, sdf, face)


def paint_nav_pad(cv, cx, cy):
    R, r = 41.0, 15.5
    ring = lambda x, y: math.hypot(x - cx, y - cy) - R
    box = (cx - R - 3, cy - R - 3, cx + R + 4, cy + R + 4)
    cv.shadow(box, ring, 0.8, 2.0, 3.0, 0.5)

    def ring_face(x, y, d):
        ang = math.atan2(y - cy, x - cx)
        t = 0.5 - 0.5 * math.sin(ang + math.pi / 4)   # bright towards the top left
        c = mix((150, 155, 164), (232, 234, 238), t)
        rr = math.hypot(x - cx, y - cy)
        c = scale(c, 1.0 - 0.10 * clamp((R - rr) / R))
        if d > -1.3:
            c = (86, 90, 100)
        return c
    cv.fill(box, ring, ring_face)

    # Four arrows.
    for ang in (0, 90, 180, 270):
        a = math.radians(ang)
        ux, uy = math.cos(a), math.sin(a)
        vx, vy = -uy, ux
        tip = 33.0
        base = 26.0
        pts = [(cx + ux * tip, cy + uy * tip),
               (cx + ux * base + vx * 5.0, cy + uy * base + vy * 5.0),
               (cx + ux * base - vx * 5.0, cy + uy * base - vy * 5.0)]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        cv.fill((min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1),
                lambda x, y, pts=pts: sd_polygon(x, y, pts), (62, 66, 78))

    # Centre key, set into a dark groove.
    groove = lambda x, y: math.hypot(x - cx, y - cy) - (r + 2.2)
    cv.fill((cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 4), groove, (70, 74, 84))
    key = lambda x, y: math.hypot(x - cx, y - cy) - r
    hx, hy = cx - r * 0.4, cy - r * 0.5

    def key_face(x, y, d):
        t = clamp(math.hypot(x - hx, y - hy) / (r * 1.6))
        c = mix((250, 250, 250), (168, 173, 182), t)
        if d > -1.0:
            c = (120, 124, 134)
        return c
    cv.fill((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1), key, key_face)


def handset(cv, cx, cy, angle, colour, outline):
    """A telephone handset: a curved grip with an ear cup and a mouth cup, ends pointing down."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def local(x, y):
        dx, dy = x - cx, y - cy
        return dx * ca + dy * sa, -dx * sa + dy * ca

    grip = arc(0.0, 4.5, 7.5, 7.5, 222, 318, 10)
    segs = list(zip(grip, grip[1:]))

    def sdf(x, y):
        u, v = local(x, y)
        d = min(sd_segment(u, v, a[0], a[1], b[0], b[1]) for a, b in segs) - 1.4
        # The cups: short rounded bars at the grip's ends.
        d = min(d, sd_round_rect(abs(u), v, 6.2, 1.8, 2.8, 1.9, 1.6))
        return d
    box = (cx - 11, cy - 11, cx + 11, cy + 11)
    cv.fill(box, sdf, outline, 0.55, grow=0.8)
    cv.fill(box, sdf, colour)


def call_key(cv, cx, cy, face_hi, face_lo, rim, glyph_angle):
    hw, hh = 20.0, 11.5

    def sdf(x, y):
        return sd_round_rect(x, y, cx, cy, hw, hh, 10.5)

    box = (cx - hw - 1, cy - hh - 1, cx + hw + 1, cy + hh + 1)
    cv.shadow(box, sdf, 0.8, 1.8, 2.4, 0.55)

    def face(x, y, d):
        t = clamp((y - (cy - hh)) / (2 * hh))
        c = mix(face_hi, face_lo, t)
        if d > -1.3:
            c = rim
        elif d > -2.6 and y < cy:
            c = mix(c, (250, 250, 250), 0.35)
        return c
    cv.fill(box, sdf, face)
    handset(cv, cx, cy, glyph_angle, (246, 246, 244), rim)


def paint_microphone(cv, cx, cy):
    for k in range(-2, 3):
        x = cx + k * 4.0
        cv.fill((x - 2, cy - 2, x + 2, cy + 2), lambda px, py, x=x: math.hypot(px - x, py - cy) - 1.0,
                (70, 74, 84))


def draw_phone():
    cv = Canvas(CANVAS_W, CANVAS_H, WHITE)
    mask = body_mask()
    paint_body(cv, mask)
    paint_earpiece(cv)
    paint_bezel(cv)
    paint_side_keys(cv)
    paint_soft_keys(cv, 330.0)
    paint_wordmark(cv, 326.0)
    paint_nav_pad(cv, MID_X, 398.0)
    call_key(cv, MID_X - 58.0, 462.0, (96, 200, 104), (34, 132, 50), (24, 84, 34), -32.0)
    call_key(cv, MID_X + 58.0, 462.0, (236, 96, 90), (170, 34, 34), (104, 22, 24), 0.0)
    paint_microphone(cv, MID_X, 503.0)
    return cv, mask


def finish(cv, mask):
    """Crisp surround: pure white outside the outline, never pure white inside it."""
    out = [[None] * CANVAS_W for _ in range(CANVAS_H)]
    for y in range(CANVAS_H):
        for x in range(CANVAS_W):
            if mask[y][x]:
                r, g, b = cv.rgb(x, y)
                out[y][x] = (min(r, INSIDE_MAX), min(g, INSIDE_MAX), min(b, INSIDE_MAX))
            else:
                out[y][x] = WHITE
    return out


def cut(pixels, left, top, w, h):
    x0, y0 = left - CANVAS_LEFT, top - CANVAS_TOP
    return [row[x0:x0 + w] for row in pixels[y0:y0 + h]]


# ---------------------------------------------------------------- file writers

def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    pad = b"\0" * (stride - w * 3)
    body = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            body += bytes((b, g, r))
        body += pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def png_bytes(rows):
    """RGBA rows to a PNG file image."""
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def ico_bmp_entry(rows):
    """A 32-bit BMP icon image: BGRA colour rows, then the 1-bit mask, both bottom-up."""
    h, w = len(rows), len(rows[0])
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + bytes(colour) + bytes(mask)


def write_ico(path, images):
    entries = [ico_bmp_entry(rows) for rows in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for rows, data in zip(images, entries):
        w, h = len(rows[0]), len(rows)
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in entries:
        out += data
    with open(path, "wb") as f:
        f.write(out)


# ---------------------------------------------------------------- the icon

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def draw_icon(size):
    """A blue beamed pair of eighth notes in front of a silver disc; RGBA rows."""
    s = float(size)
    ss = 4  # supersampling per axis
    # Geometry in a unit square, y down. Small sizes get thicker strokes so they survive.
    small = size <= 16
    # Outlines and rims are a pixel wide up to 48 px and grow with the picture above that, so
    # the large renderings keep the same proportions instead of hair lines.
    unit = 1.0 / min(s, 48.0)
    # The hole shows through the frame that the stems and the beam make.
    disc_c, disc_r = (0.49, 0.47), 0.455
    hole_r = max(0.075, 1.5 / s)
    hub_r = max(0.165, hole_r + 1.8 / s)
    heads = [(0.17, 0.84), (0.62, 0.77)]
    head_rx, head_ry = (0.155, 0.115) if small else (0.145, 0.105)
    beam_h = max(2.2 / s, 0.13)
    stem_top = [0.13, 0.06]
    gap = max(0.9 / s, 0.035)

    def rot_ellipse(px, py, c, rx, ry, deg):
        a = math.radians(deg)
        dx, dy = px - c[0], py - c[1]
        x = dx * math.cos(a) + dy * math.sin(a)
        y = -dx * math.sin(a) + dy * math.cos(a)
        return sd_ellipse(x, y, 0.0, 0.0, rx, ry)

    # Stems stand on whole pixels, so that they stay sharp at the small sizes.
    stem_px = max(1, int(round(0.065 * s)))
    stem_w = stem_px / s
    stems = []
    for (hx, hy), top in zip(heads, stem_top):
        right = math.floor((hx + head_rx * 0.85) * s + 0.5)
        sx = (right - stem_px / 2.0) / s
        stems.append((sx, hy - 0.02, top))

    def note_sdf(px, py):
        d = min(rot_ellipse(px, py, h, head_rx, head_ry, -22.0) for h in heads)
        for sx, y0, top in stems:
            d = min(d, max(abs(px - sx) - stem_w / 2.0, max(top - py, py - y0)))
        # Beam: a slanted band between the stem tops.
        (ax, _, at), (bx, _, bt) = stems
        ax -= stem_w / 2.0
        bx += stem_w / 2.0
        if ax <= px <= bx:
            yt = at + (bt - at) * (px - ax) / (bx - ax)
            d = min(d, max(yt - py, py - (yt + beam_h)))
        else:
            yt = at if px < ax else bt
            dx = ax - px if px < ax else px - bx
            dy = max(yt - py, py - (yt + beam_h), 0.0)
            d = min(d, math.hypot(dx, dy))
        return d

    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(ss):
                for si in range(ss):
                    px = (i + (si + 0.5) / ss) / s
                    py = (j + (sj + 0.5) / ss) / s
                    col, a = None, 0.0
                    nd = note_sdf(px, py)
                    if nd < 0.0:
                        t = clamp(py)
                        col, a = mix((70, 130, 236), (18, 56, 168), t), 1.0
                        if nd > -0.9 * unit:
                            col = mix(col, (10, 34, 110), 0.55)
                    elif nd > gap:
                        dr = math.hypot(px - disc_c[0], py - disc_c[1])
                        if hole_r < dr < disc_r:
                            ang = math.atan2(py - disc_c[1], px - disc_c[0])
                            # Grey disc with two faint sheen wedges and a darker rim.
                            sheen = 0.5 + 0.5 * math.cos(2.0 * (ang + 0.8))
                            col = mix((170, 176, 188), (238, 240, 245), sheen)
                            if dr > disc_r - 1.0 * unit:
                                col = (112, 118, 132)
                            elif dr < hub_r:
                                col = (214, 218, 226) if dr > hole_r + 0.9 * unit else (104, 110, 126)
                            a = 1.0
                    if a > 0.0:
                        acc[0] += col[0]
                        acc[1] += col[1]
                        acc[2] += col[2]
                        acc[3] += 1.0
            n = ss * ss
            if acc[3] == 0.0:
                row.append((0, 0, 0, 0))
            else:
                k = acc[3]
                row.append((int(round(acc[0] / k)), int(round(acc[1] / k)), int(round(acc[2] / k)),
                            int(round(255.0 * k / n))))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- preview and checks

def flood(rows, sx, sy, replace):
    """4-connected flood of the start pixel's colour; returns the filled set."""
    h, w = len(rows), len(rows[0])
    target = rows[sy][sx]
    seen = set()
    stack = [(sx, sy)]
    while stack:
        x, y = stack.pop()
        if (x, y) in seen or not (0 <= x < w and 0 <= y < h) or rows[y][x] != target:
            continue
        seen.add((x, y))
        stack.extend(((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
    for x, y in seen:
        rows[y][x] = replace
    return seen


def check_pieces(pieces, mask):
    problems = []
    for (name, left, top, w, h, starts), rows in zip(PIECES, pieces):
        if len(rows) != h or any(len(r) != w for r in rows):
            problems.append("%s: wrong size" % name)
            continue
        copy = [list(r) for r in rows]
        filled = set()
        for sx, sy in starts:
            if rows[sy][sx] != WHITE:
                problems.append("%s: start point (%d, %d) is not pure white" % (name, sx, sy))
                continue
            filled |= flood(copy, sx, sy, WINDOW_FACE)
        x0, y0 = left - CANVAS_LEFT, top - CANVAS_TOP
        for y in range(h):
            for x in range(w):
                outside = not mask[y0 + y][x0 + x]
                if outside and (x, y) not in filled:
                    problems.append("%s: surround pixel (%d, %d) is not reached by the flood" % (name, x, y))
                if not outside and rows[y][x] == WHITE:
                    problems.append("%s: pure white inside the body at (%d, %d)" % (name, x, y))
    return problems


def test_card(w, h):
    """Colour bars over a checker, with a grey ramp, to judge the opening's edges."""
    bars = [(250, 250, 250), (240, 220, 40), (40, 220, 230), (40, 200, 60), (220, 40, 200),
            (220, 40, 40), (40, 60, 220), (20, 20, 20)]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if y < h // 2:
                row.append(bars[x * len(bars) // w])
            elif y < h * 3 // 4:
                row.append((200, 60, 60) if ((x // 8) + (y // 8)) % 2 else (40, 40, 60))
            else:
                v = int(255 * x / (w - 1))
                row.append((v, v, v))
        if y in (0, h - 1):
            row = [(255, 0, 0)] * w
        row[0] = row[-1] = (255, 0, 0)
        rows.append(row)
    return rows


def compose_window(pieces):
    win = [[WINDOW_FACE] * WINDOW_W for _ in range(WINDOW_H)]
    card = test_card(OPEN_X1 - OPEN_X0 + 1, OPEN_Y1 - OPEN_Y0 + 1)
    for y, row in enumerate(card):
        for x, c in enumerate(row):
            win[CANVAS_TOP + OPEN_Y0 + y][CANVAS_LEFT + OPEN_X0 + x] = c
    for (name, left, top, w, h, starts), rows in zip(PIECES, pieces):
        copy = [list(r) for r in rows]
        for sx, sy in starts:
            if copy[sy][sx] != WINDOW_FACE:
                flood(copy, sx, sy, WINDOW_FACE)
        for y in range(h):
            win[top + y][left:left + w] = copy[y]
    return [[tuple(c) + (255,) for c in row] for row in win]


# ---------------------------------------------------------------- main

def main(argv):
    out_dir = os.path.dirname(os.path.abspath(__file__))
    preview = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--out":
            out_dir = args.pop(0)
        elif a == "--preview":
            preview = args.pop(0)
        else:
            sys.exit("usage: make_frame.py [--out DIR] [--preview FILE.png]")

    cv, mask = draw_phone()
    pixels = finish(cv, mask)
    pieces = [cut(pixels, left, top, w, h) for _, left, top, w, h, _ in PIECES]
    problems = check_pieces(pieces, mask)
    if problems:
        for p in problems[:40]:
            print(p, file=sys.stderr)
        sys.exit("%d problems; nothing written" % len(problems))

    os.makedirs(out_dir, exist_ok=True)
    for (name, *_), rows in zip(PIECES, pieces):
        write_bmp(os.path.join(out_dir, name + ".bmp"), rows)

    # Every size of the desktop's icon theme, 16 to 256; the window itself uses 16 to 48.
    icons = {size: draw_icon(size) for size in ICON_SIZES}
    for size, rows in icons.items():
        with open(os.path.join(out_dir, "taliwen-%d.png" % size), "wb") as f:
            f.write(png_bytes(rows))
    with open(os.path.join(out_dir, "taliwen.png"), "wb") as f:
        f.write(png_bytes(icons[48]))
    write_ico(os.path.join(out_dir, "taliwen.ico"), [icons[s] for s in (16, 24, 32, 48)])

    if preview:
        with open(preview, "wb") as f:
            f.write(png_bytes(compose_window(pieces)))
    print("wrote the frame pictures and icons to", out_dir)


if __name__ == "__main__":
    main(sys.argv[1:])
