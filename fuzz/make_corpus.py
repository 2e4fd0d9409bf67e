#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: small valid files of each kind the readers take.

BMP files are built here byte by byte; JPEG files come from ImageMagick (/usr/bin/convert).
Run from anywhere: python3 fuzz/make_corpus.py
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def out(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pixel(x, y):
    return (x * 40) & 255, (y * 50) & 255, (x * y * 7) & 255


def bmp(w, h, bpp, rows, palette=b"", compression=0, header=40, masks=None, top_down=False,
        data=None, clr_used=None):
    """rows: a list of h byte strings, top row first, unpadded; data: the pixel bytes as they are."""
    if data is None:
        stride = (w * bpp + 31) // 32 * 4
        order = rows if top_down else rows[::-1]
        data = b"".join(r.ljust(stride, b"\0") for r in order)
    if header == 12:
        info = struct.pack("<IHHHH", 12, w, h, 1, bpp)
    else:
        ncol = clr_used if clr_used is not None else len(palette) // 4
        info = struct.pack("<IiiHHIIiiII", header, w, -h if top_down else h, 1, bpp, compression,
                           len(data), 2835, 2835, ncol, 0)
        extra = b""
        if masks is not None:
            extra = struct.pack("<III", *masks[:3])
            if header >= 56:
                extra += struct.pack("<I", masks[3] if len(masks) > 3 else 0)
        if header > 40:
            info += extra
            info = info.ljust(header, b"\0")
            if header >= 108:
                info = info[:56] + b"BGRs" + info[60:]
        else:
            info += extra  # bit fields after a 40-byte header
        if header < 40:
            info = info[:header]  # OS/2 2.x, cut after one of its fields
    offset = 14 + len(info) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def pack_indices(idx, bpp):
    bits = "".join(format(i, "0%db" % bpp) for i in idx)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def palette_of(n, quad=True):
    p = b""
    for i in range(n):
        r, g, b = (i * 37) & 255, (i * 91) & 255, (i * 13) & 255
        p += bytes([b, g, r]) + (b"\0" if quad else b"")
    return p


def bmps():
    w, h = 7, 5
    rgb = [[pixel(x, y) for x in range(w)] for y in range(h)]
    rows24 = [b"".join(bytes([b, g, r]) for r, g, b in row) for row in rgb]
    out("bmp", "24bit.bmp", bmp(w, h, 24, rows24))
    out("bmp", "24bit_topdown.bmp", bmp(w, h, 24, rows24, top_down=True))
    out("bmp", "24bit_os2.bmp", bmp(w, h, 24, rows24, header=12))
    out("bmp", "24bit_v5.bmp", bmp(w, h, 24, rows24, header=124))
    rows32 = [b"".join(bytes([b, g, r, 0]) for r, g, b in row) for row in rgb]
    out("bmp", "32bit.bmp", bmp(w, h, 32, rows32))
    out("bmp", "32bit_bitfields.bmp",
        bmp(w, h, 32, [b"".join(bytes([0, r, g, b]) for r, g, b in row) for row in rgb], compression=3,
            masks=(0xFF000000, 0xFF0000, 0xFF00)))
    out("bmp", "32bit_v4_alpha.bmp",
        bmp(w, h, 32, rows32, compression=3, header=108, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)))
    def p16(r, g, b, five=True):
        v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3 if five else (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
        return struct.pack("<H", v)
    out("bmp", "16bit_555.bmp", bmp(w, h, 16, [b"".join(p16(*px) for px in row) for row in rgb]))
    out("bmp", "16bit_565.bmp",
        bmp(w, h, 16, [b"".join(p16(*px, five=False) for px in row) for row in rgb], compression=3,
            masks=(0xF800, 0x7E0, 0x1F)))
    out("bmp", "16bit_565_v3.bmp",
        bmp(w, h, 16, [b"".join(p16(*px, five=False) for px in row) for row in rgb], compression=3,
            header=56, masks=(0xF800, 0x7E0, 0x1F, 0)))
    for bpp, n in ((1, 2), (4, 16), (8, 256)):
        idx = [[(x + 2 * y) % n for x in range(w)] for y in range(h)]
        rows = [pack_indices(r, bpp) for r in idx]
        out("bmp", "%dbit.bmp" % bpp, bmp(w, h, bpp, rows, palette=palette_of(n)))
        out("bmp", "%dbit_short_palette.bmp" % bpp,
            bmp(w, h, bpp, rows, palette=palette_of(max(1, n // 2)), clr_used=max(1, n // 2)))
        out("bmp", "%dbit_os2.bmp" % bpp, bmp(w, h, bpp, rows, palette=palette_of(n, quad=False), header=12))
    # RLE8: a run, literal pixels, a delta, end of line, end of bitmap.
    rle8 = bytes([3, 5, 0, 3, 1, 2, 3, 0, 1, 2, 0, 0,
                  7, 9, 0, 0,
                  0, 2, 2, 1, 4, 6, 0, 0,
                  2, 1, 0, 0,
                  0, 1])
    out("bmp", "rle8.bmp", bmp(w, h, 8, None, palette=palette_of(16), compression=1, data=rle8))
    # RLE4: nibble runs alternate two colours; literals are packed two to a byte.
    rle4 = bytes([7, 0x12, 0, 0,
                  0, 5, 0x34, 0x56, 0x70, 0, 0, 0,
                  3, 0xAB, 0, 2, 1, 1, 2, 0xCD, 0, 0,
                  0, 1])
    out("bmp", "rle4.bmp", bmp(w, h, 4, None, palette=palette_of(16), compression=2, data=rle4))
    # OS/2 2.x: the full 64-byte header and two cut ones.
    out("bmp", "24bit_os2v2.bmp", bmp(w, h, 24, rows24, header=64))
    idx8 = [pack_indices([(x + 2 * y) % 256 for x in range(w)], 8) for y in range(h)]
    out("bmp", "8bit_os2v2_16.bmp", bmp(w, h, 8, idx8, palette=palette_of(256), header=16))
    out("bmp", "rle8_os2v2_36.bmp",
        bmp(w, h, 8, None, palette=palette_of(16), compression=1, header=36, data=rle8))


def exif_app1(orientation, big_endian):
    """An APP1 segment whose EXIF directory holds the Orientation."""
    e = ">" if big_endian else "<"
    tiff = (b"MM" if big_endian else b"II") + struct.pack(e + "HI", 42, 8)
    tiff += struct.pack(e + "H", 1) + struct.pack(e + "HHIH", 0x0112, 3, 1, orientation) + b"\0\0"
    tiff += struct.pack(e + "I", 0)
    body = b"Exif\0\0" + tiff
    return b"\xFF\xE1" + struct.pack(">H", len(body) + 2) + body


def jpegs():
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src.ppm")
        w, h = 19, 13
        with open(src, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w, h))
            for y in range(h):
                for x in range(w):
                    f.write(bytes(pixel(x, y)))
        variants = {
            "baseline.jpg": ["-quality", "80"],
            "progressive.jpg": ["-interlace", "Plane", "-quality", "70"],
            "grayscale.jpg": ["-colorspace", "Gray", "-quality", "75"],
            "cmyk.jpg": ["-colorspace", "CMYK", "-quality", "75"],
            "subsampled_420.jpg": ["-sampling-factor", "2x2", "-quality", "60"],
            "no_subsampling.jpg": ["-sampling-factor", "1x1", "-quality", "60"],
            "restart.jpg": ["-define", "jpeg:restart-interval=1", "-quality", "60"],
            "optimized.jpg": ["-define", "jpeg:optimize-coding=true", "-quality", "50"],
        }
        for name, args in variants.items():
            dst = os.path.join(tmp, name)
            subprocess.run(["/usr/bin/convert", src, "-strip"] + args + [dst], check=True)
            with open(dst, "rb") as f:
                data = f.read()
            out("picture_import", name, data)
            # Phone photos: turned by their EXIF orientation.
            if name == "baseline.jpg":
                out("picture_import", "exif_orientation6.jpg", data[:2] + exif_app1(6, False) + data[2:])
            if name == "progressive.jpg":
                out("picture_import", "exif_orientation8_mm.jpg", data[:2] + exif_app1(8, True) + data[2:])
    return


def pkg():
    files = ["siemens_iw.png", "siemens_iw.txt", "Mp3Player.aif", "Mp3Player.app", "Mp3Player.r01",
             "Mp3Player.r03", "Mp3Player_caption.r01", "Mp3Player_caption.r03", "mp3Player_data.mbm",
             "SIEMENSMP3DLL.dll"]
    lines = ["&EN", "", '#{"MP3Player_Taliwen"},(0x101F75EC),1,03,0', "",
             '(0x101F6F88), 0, 0, 0, {"Series60ProductID"}', ""]
    for i, f in enumerate(files):
        sub = "skins\\" if f.startswith("siemens") else ""
        lines.append('"player\\%s"-"e:\\system\\apps\\Mp3Player\\%s%s"%s' % (f, sub, f, ",FF" if i % 2 == 0 else ""))
    out("makesis", "MP3.pkg", ("\r\n".join(lines) + "\r\n").encode("latin-1"))
    out("makesis", "small_lf.pkg",
        b'; a comment\n#{"x"},(0x10000001),1,0,0\n"a.txt"-"!:\\a.txt"\n')


def png_inputs():
    out("png_roundtrip", "tiny", bytes([0, 0, 0, 0, 0, 1, 2, 3]))
    out("png_roundtrip", "wide_noise", bytes([43, 1, 43, 1, 1]) + bytes(range(64)))
    out("png_roundtrip", "tall_flat", bytes([5, 0, 200, 0, 0, 255]))


def projects():
    """The stock skin as a project (as the program saves it), stored and deflated, and one with a
    moved object and colours."""
    import io
    import zipfile
    pictures = os.path.join(HERE, "..", "assets", "pictures")
    names = ["BackBlue", "Backred", "Column", "ForwardBlue", "ForwardRed", "PauseBlue", "PauseRed",
             "PlayBlue", "PlayPauseBlue", "PlayPauseRed", "PlayRed", "Shuffle", "Repeat", "PreviousSong",
             "NextSong", "StopBlue", "StopRed", "Buttonall", "Button1", "Button2", "Button3", "Button4",
             "Picture"]

    def state(left, style, colour):
        return ("Taliwen project 1\n"
                "ObjectLeft " + " ".join(map(str, left)) + "\n"
                "ObjectTop 25 25 53 53 92 92 33 71 114 11 90 82\n"
                "SkinStyle " + " ".join(map(str, style)) + "\n"
                "DistinctButtons 1\nSelectedButton 1\nDialogColour %d\n" % colour).encode()

    def project(name, text, method):
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", method) as z:
            z.writestr(zipfile.ZipInfo("skin.txt", (2026, 1, 1, 0, 0, 0)), text, method)
            for n in names:
                with open(os.path.join(pictures, n + ".bmp"), "rb") as f:
                    z.writestr(zipfile.ZipInfo(n + ".bmp", (2026, 1, 1, 0, 0, 0)), f.read(), method)
        out("project", name, buf.getvalue())

    stock = state([5, 143, 5, 143, 4, 141, 82, 82, 10, 26, 44, 51], [1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0], 0)
    project("stock_deflated.taliwen", stock, zipfile.ZIP_DEFLATED)
    project("stock_stored.taliwen", stock, zipfile.ZIP_STORED)
    moved = state([5, 143, 5, 143, 4, 141, 82, 82, 20, 26, 44, 51], [1, 2, 3, 4, 0x030201, 0, 1, 0, 2, 0, 3, 0],
                  0x030201)
    project("moved_coloured.taliwen", moved, zipfile.ZIP_DEFLATED)

    # The state text alone, and with the project file an autosave names.
    out("project_state", "stock.txt", stock)
    out("project_state", "moved_coloured.txt", moved)
    out("project_state", "autosave.txt", moved + b"ProjectFile /home/user/%D0%A1%D0%BA%D0%B8%D0%BD%20one.taliwen\n")
    # The state text, then NUL and an entry name in place of each known one ("" keeps it).
    out("project_archive", "stock", stock)
    out("project_archive", "names_swapped", stock + b"\0BackBlue.bmp\0skin.txt")
    out("project_archive", "name_misspelt", stock + b"\0\0\0\0Colum.bmp")
    out("project_archive", "name_in_another_case", moved + b"\0\0\0backred.bmp")
    out("project_archive", "entry_beyond", stock + b"\0" * 25 + b"extra.bmp")


if __name__ == "__main__":
    projects()
    bmps()
    jpegs()
    pkg()
    png_inputs()
    # The import takes BMP too.
    for name in ("24bit.bmp", "8bit.bmp", "rle8.bmp"):
        with open(os.path.join(CORPUS, "bmp", name), "rb") as f:
            out("picture_import", name, f.read())
