#!/usr/bin/env python3
"""Draws the program's pictures and writes them to resources/images/.

Every picture is a small function from a pixel position to one of the 16
standard colours, so the output is exact and reproducible:
  program.ico   icon group 100, 32 x 32, 16 x 16 and 48 x 48, 16 colours
  shortcut.ico  icon group 102, 32 x 32 and 16 x 16, 16 colours
  up.bmp, down.bmp, right.bmp, gear.bmp, question.bmp  18 x 18 bitmaps

Run it from anywhere: python3 resources/make_images.py
"""

import math
import os
import struct

PALETTE = [
    (0x00, 0x00, 0x00),  # 0 black
    (0x80, 0x00, 0x00),  # 1 dark red
    (0x00, 0x80, 0x00),  # 2 dark green
    (0x80, 0x80, 0x00),  # 3 olive
    (0x00, 0x00, 0x80),  # 4 navy
    (0x80, 0x00, 0x80),  # 5 purple
    (0x00, 0x80, 0x80),  # 6 teal
    (0xC0, 0xC0, 0xC0),  # 7 silver
    (0x80, 0x80, 0x80),  # 8 grey
    (0xFF, 0x00, 0x00),  # 9 red
    (0x00, 0xFF, 0x00),  # 10 green
    (0xFF, 0xFF, 0x00),  # 11 yellow
    (0x00, 0x00, 0xFF),  # 12 blue
    (0xFF, 0x00, 0xFF),  # 13 magenta
    (0x00, 0xFF, 0xFF),  # 14 cyan
    (0xFF, 0xFF, 0xFF),  # 15 white
]
BLACK, NAVY, GREY, SILVER, BLUE, YELLOW, WHITE = 0, 4, 8, 7, 12, 11, 15
CLEAR = None  # transparent (icons only)


def point_in_polygon(px, py, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            cross = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < cross:
                inside = not inside
    return inside


def polygon_picture(size, poly, fill, background, outline=None):
    """A filled polygon given in units of a size x size square, centres of pixels sampled."""

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if not point_in_polygon(cx, cy, poly):
            return background
        if outline is not None:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if not point_in_polygon(cx + dx, cy + dy, poly):
                    return outline
        return fill

    return [[pixel(x, y) for x in range(size)] for y in range(size)]


def scaled(points, size, unit=18.0):
    return [(x * size / unit, y * size / unit) for x, y in points]


# ---- the launcher's program icon: a blue tile with a 2 x 2 grid of shortcuts --


def program_icon(size):
    s = size / 32.0
    edge = max(1, round(s))
    grid = [(6, 6), (18, 6), (6, 18), (18, 18)]
    colours = [YELLOW, 9, 10, 14]  # yellow, red, green, cyan

    def pixel(x, y):
        if x < edge or y < edge or x >= size - edge or y >= size - edge:
            return CLEAR
        if x < 2 * edge or y < 2 * edge or x >= size - 2 * edge or y >= size - 2 * edge:
            return NAVY
        for (gx, gy), colour in zip(grid, colours):
            if gx * s <= x < (gx + 8) * s and gy * s <= y < (gy + 8) * s:
                rim = x < gx * s + 1 or y < gy * s + 1 or x >= (gx + 8) * s - 1 or y >= (gy + 8) * s - 1
                return BLACK if rim else colour
        return BLUE

    return [[pixel(x, y) for x in range(size)] for y in range(size)]


# ---- the default shortcut icon: a sheet of paper with a shortcut arrow ---------


def shortcut_icon(size):
    s = size / 32.0
    sheet = [(6, 2), (20, 2), (26, 8), (26, 30), (6, 30)]
    arrow = [(9, 27), (9, 19), (12, 16), (16, 16), (16, 13), (21, 18), (16, 23), (16, 20), (13, 20), (12, 21), (12, 27)]
    sheet_px = [(x * s, y * s) for x, y in sheet]
    arrow_px = [(x * s, y * s) for x, y in arrow]

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if point_in_polygon(cx, cy, arrow_px):
            return BLUE
        if not point_in_polygon(cx, cy, sheet_px):
            return CLEAR
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if not point_in_polygon(cx + dx, cy + dy, sheet_px):
                return BLACK
        # the folded corner
        if cx > 20 * s and cy < 8 * s and (cx - 20 * s) < (cy - 2 * s) + 1:
            return SILVER
        return WHITE

    return [[pixel(x, y) for x in range(size)] for y in range(size)]


# ---- 18 x 18 bitmaps on white -----------------------------------------------


def up_arrow():
    return polygon_picture(18, [(9, 2), (16, 10), (12, 10), (12, 16), (6, 16), (6, 10), (2, 10)], BLUE, WHITE, BLACK)


def down_arrow():
    return polygon_picture(18, [(6, 2), (12, 2), (12, 8), (16, 8), (9, 16), (2, 8), (6, 8)], BLUE, WHITE, BLACK)


def right_arrow():
    return polygon_picture(18, [(2, 6), (8, 6), (8, 2), (16, 9), (8, 16), (8, 12), (2, 12)], BLUE, WHITE, BLACK)


def gear():
    def body(px, py):
        dx, dy = px - 9, py - 9
        r = math.hypot(dx, dy)
        tooth = math.cos(math.atan2(dy, dx) * 8) > 0.3  # eight teeth
        return 2.5 < r <= (8.0 if tooth else 6.0)

    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        if not body(cx, cy):
            return WHITE
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if not body(cx + dx, cy + dy):
                return BLACK
        return GREY

    return [[pixel(x, y) for x in range(18)] for y in range(18)]


QUESTION_GLYPH = [
    "..####..",
    ".##..##.",
    "##....##",
    "......##",
    ".....##.",
    "....##..",
    "...##...",
    "...##...",
    "........",
    "...##...",
    "...##...",
]


def question_mark():
    def pixel(x, y):
        dx, dy = x + 0.5 - 9, y + 0.5 - 9
        r = math.hypot(dx, dy)
        if r > 8.5:
            return WHITE
        gx, gy = x - 5, y - 3
        if 0 <= gy < len(QUESTION_GLYPH) and 0 <= gx < 8 and QUESTION_GLYPH[gy][gx] == "#":
            return WHITE
        return BLUE if r <= 7.5 else NAVY

    return [[pixel(x, y) for x in range(18)] for y in range(18)]


# ---- writers ------------------------------------------------------------------


def row_bytes_4bpp(row):
    out = bytearray()
    for i in range(0, len(row), 2):
        hi = row[i] if row[i] is not None else 0
        lo = row[i + 1] if i + 1 < len(row) and row[i + 1] is not None else 0
        out.append((hi << 4) | lo)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def row_bytes_mask(row):
    out = bytearray((len(row) + 7) // 8)
    for i, c in enumerate(row):
        if c is None:
            out[i // 8] |= 0x80 >> (i % 8)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def icon_image(pixels):
    size = len(pixels)
    xor = b"".join(row_bytes_4bpp(r) for r in reversed(pixels))
    mask = b"".join(row_bytes_mask(r) for r in reversed(pixels))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    return header + palette_bytes() + xor + mask


def write_ico(path, pictures):
    images = [icon_image(p) for p in pictures]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for p, data in zip(pictures, images):
        size = len(p)
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    bits = b"".join(row_bytes_4bpp(r) for r in reversed(pixels))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 0)
    offset = 14 + len(info) + 64
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + palette_bytes() + bits)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(folder, exist_ok=True)
    write_ico(os.path.join(folder, "program.ico"), [program_icon(32), program_icon(16), program_icon(48)])
    write_ico(os.path.join(folder, "shortcut.ico"), [shortcut_icon(32), shortcut_icon(16)])
    for name, picture in (
        ("up.bmp", up_arrow()),
        ("down.bmp", down_arrow()),
        ("right.bmp", right_arrow()),
        ("gear.bmp", gear()),
        ("question.bmp", question_mark()),
    ):
        write_bmp(os.path.join(folder, name), picture)


if __name__ == "__main__":
    main()
