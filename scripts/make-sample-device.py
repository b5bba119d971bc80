#!/usr/bin/env python3
"""Makes the sample device (sample-device/): a small Pocket PC file system
with programs that carry icon resources, Start Menu shortcuts, skin bitmaps,
the launcher's settings file and registry, and the list of hidden paths.

Everything is generated here; run it again to rebuild the folder:
    scripts/make-sample-device.py [output-folder]
"""

import os
import shutil
import struct
import subprocess
import sys

# ---- images ------------------------------------------------------------------

# The 16 colours of the classic VGA palette (r, g, b), used by 4-bit icons.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, WHITE = 0, 15


def shape_inside(shape, x, y, size):
    """Whether pixel (x, y), top-down, lies inside the shape."""
    c = (size - 1) / 2.0
    r = size / 2.0 - 1
    dx, dy = x - c, y - c
    if shape == "circle":
        return dx * dx + dy * dy <= r * r
    if shape == "square":
        return abs(dx) <= r * 0.8 and abs(dy) <= r * 0.8
    if shape == "diamond":
        return abs(dx) + abs(dy) <= r
    if shape == "triangle":
        top = 1
        return y >= top and abs(dx) <= (y - top) / 2.0 + 0.5
    if shape == "ring":
        d = dx * dx + dy * dy
        return (r * 0.5) ** 2 <= d <= r * r
    if shape == "cross":
        return abs(dx) <= r * 0.3 or abs(dy) <= r * 0.3
    raise ValueError(shape)


def icon_image(shape, colour, size):
    """A 4-bit icon image (BITMAPINFOHEADER, palette, XOR and AND bitmaps):
    the shape in a palette colour with a one-pixel outline, transparent
    outside."""
    inside = [[shape_inside(shape, x, y, size) for x in range(size)] for y in range(size)]

    def edge(x, y):
        for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + ox, y + oy
            if not (0 <= nx < size and 0 <= ny < size) or not inside[ny][nx]:
                return True
        return False

    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE16)
    xor_row = (size * 4 + 31) // 32 * 4
    and_row = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # bottom-up rows
        row = bytearray(xor_row)
        bits = bytearray(and_row)
        for x in range(size):
            if inside[y][x]:
                index = BLACK if edge(x, y) else colour
            else:
                index = BLACK
                bits[x // 8] |= 0x80 >> (x % 8)
            row[x // 2] |= index << (4 if x % 2 == 0 else 0)
        xor += row
        mask += bits
    return header + palette + bytes(xor) + bytes(mask)


def bmp_24(width, height, pixel):
    """A 24-bit Windows bitmap; pixel(x, y) gives (r, g, b), y top-down."""
    row_size = (width * 3 + 3) // 4 * 4
    rows = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return file_header + info + bytes(rows)


MAGENTA = (255, 0, 255)


def small_bitmap(shape, rgb):
    """18 x 18, magenta background, the shape in rgb."""
    return bmp_24(18, 18, lambda x, y: rgb if shape_inside(shape, x, y, 18) else MAGENTA)


def gradient(width, height, top, bottom):
    def pixel(_x, y):
        t = y / max(1, height - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return bmp_24(width, height, pixel)


def today_theme(width, height):
    """The Today screen's theme picture: a pale sky fading to white, two soft
    blue waves across its lower half and a faint sun at the top right."""
    import math

    def mix(a, b, t):
        return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))

    sky, white, wave = (196, 216, 244), (250, 252, 255), (120, 160, 224)

    def pixel(x, y):
        u, v = x / (width - 1), y / (height - 1)
        colour = mix(sky, white, min(1.0, v / 0.55)) if v < 0.55 else mix(white, sky, (v - 0.55) / 0.45 * 0.6)
        for phase, level, strength in ((0.0, 0.70, 0.35), (1.7, 0.82, 0.5)):
            crest = level + 0.035 * math.sin(u * 2 * math.pi * 1.2 + phase)
            if v > crest:
                depth = min(1.0, (v - crest) / 0.08)
                colour = mix(colour, wave, strength * depth * (1.0 - 0.5 * v))
        dx, dy = u - 0.82, (v - 0.12) * height / width
        glow = max(0.0, 1.0 - math.hypot(dx, dy) / 0.22)
        return mix(colour, (255, 246, 214), 0.8 * glow * glow)

    return bmp_24(width, height, pixel)


def ico_file(images):
    """A .ico file of (size, image bytes) pairs."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 16, 0, 1, 4, len(image), offset)
        data += image
        offset += len(image)
    return out + entries + data


# ---- programs ----------------------------------------------------------------

RT_ICON, RT_GROUP_ICON = 3, 14
MACHINE_ARM, MACHINE_THUMB = 0x01C0, 0x01C2
FILE_ALIGN, SECTION_ALIGN = 0x200, 0x1000


def align(n, a):
    return (n + a - 1) // a * a


def resource_section(groups, rva):
    """The .rsrc section: groups is [(group id, [(icon id, size, image)])]."""
    icons = [(icon_id, size, image) for _, members in groups for icon_id, size, image in members]
    icons.sort()
    group_data = []
    for group_id, members in sorted(groups):
        d = struct.pack("<HHH", 0, 1, len(members))
        for icon_id, size, image in members:
            d += struct.pack("<BBBBHHIH", size % 256, size % 256, 16, 0, 1, 4, len(image), icon_id)
        group_data.append((group_id, d))
    types = [(RT_ICON, [(i, image) for i, _, image in icons]), (RT_GROUP_ICON, group_data)]

    # Layout: root directory, type directories, name directories, language
    # directories, data entries, then the data.
    def directory(count):
        return struct.pack("<IIHHHH", 0, 0, 0, 0, 0, count)

    root_size = 16 + 8 * len(types)
    type_dirs_size = sum(16 + 8 * len(items) for _, items in types)
    n_items = sum(len(items) for _, items in types)
    lang_dirs_size = n_items * (16 + 8)
    entries_offset = root_size + type_dirs_size + lang_dirs_size
    data_offset = entries_offset + 16 * n_items

    root = directory(len(types))
    type_dirs = b""
    lang_dirs = b""
    entries = b""
    data = b""
    offset = root_size
    lang_offset = root_size + type_dirs_size
    item_index = 0
    for type_id, items in types:
        root += struct.pack("<II", type_id, 0x80000000 | offset)
        block = directory(len(items))
        for item_id, blob in items:
            block += struct.pack("<II", item_id, 0x80000000 | lang_offset)
            lang_dirs += directory(1) + struct.pack("<II", 0x0409, entries_offset + 16 * item_index)
            lang_offset += 24
            data_pos = data_offset + len(data)
            entries += struct.pack("<IIII", rva + data_pos, len(blob), 0, 0)
            data += blob + bytes(align(len(blob), 4) - len(blob))
            item_index += 1
        type_dirs += block
        offset += len(block)
    return root + type_dirs + lang_dirs + entries + data


def pe_file(groups, machine=MACHINE_ARM):
    """A minimal PE32 Windows CE GUI program with the icon groups given."""
    code = struct.pack("<II", 0xE3A00000, 0xE12FFF1E)  # mov r0, #0; bx lr
    text_rva = SECTION_ALIGN
    rsrc_rva = text_rva + align(len(code), SECTION_ALIGN)
    rsrc = resource_section(groups, rsrc_rva)
    headers_size = FILE_ALIGN * 2
    text_raw = align(len(code), FILE_ALIGN)
    rsrc_raw = align(len(rsrc), FILE_ALIGN)
    image_size = rsrc_rva + align(len(rsrc), SECTION_ALIGN)

    dos = bytearray(0x80)
    dos[0:2] = b"MZ"
    struct.pack_into("<I", dos, 0x3C, 0x80)
    coff = struct.pack("<HHIIIHH", machine, 2, 0x67000000, 0, 0, 224, 0x0103)
    optional = struct.pack(
        "<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII",
        0x10B, 8, 0, text_raw, rsrc_raw, 0, text_rva, text_rva, rsrc_rva,
        0x10000, SECTION_ALIGN, FILE_ALIGN, 4, 20, 0, 0, 4, 20, 0,
        image_size, headers_size, 0, 9, 0, 0x10000, 0x1000, 0x100000, 0x1000, 0, 16)
    directories = [(0, 0)] * 16
    directories[2] = (rsrc_rva, len(rsrc))
    optional += b"".join(struct.pack("<II", a, s) for a, s in directories)

    def section(name, vsize, rva, raw_size, raw_ptr, flags):
        return struct.pack("<8sIIIIIIHHI", name, vsize, rva, raw_size, raw_ptr, 0, 0, 0, 0, flags)

    sections = section(b".text", len(code), text_rva, text_raw, headers_size, 0x60000020)
    sections += section(b".rsrc", len(rsrc), rsrc_rva, rsrc_raw, headers_size + text_raw, 0x40000040)
    head = bytes(dos) + b"PE\0\0" + coff + optional + sections
    head += bytes(headers_size - len(head))
    return head + code + bytes(text_raw - len(code)) + rsrc + bytes(rsrc_raw - len(rsrc))


def icon_group(first_icon_id, shape, colour):
    return [(first_icon_id, 32, icon_image(shape, colour, 32)),
            (first_icon_id + 1, 16, icon_image(shape, colour, 16))]


# Programs: device path, machine, [(group id, shape, palette colour)].
PROGRAMS = [
    ("\\Windows\\calc.exe", MACHINE_ARM, [(101, "square", 12), (102, "circle", 9)]),
    ("\\Windows\\tasks.exe", MACHINE_ARM, [(100, "diamond", 10)]),
    ("\\Windows\\solitare.exe", MACHINE_THUMB, [(101, "triangle", 9), (103, "diamond", 0xE)]),
    ("\\Windows\\iexplore.exe", MACHINE_ARM, [(101, "ring", 12)]),
    ("\\Windows\\ctlpnl.exe", MACHINE_ARM, [(100, "cross", 8), (105, "square", 11)]),
    ("\\Program Files\\Notes\\notes.exe", MACHINE_ARM, [(101, "square", 11), (102, "triangle", 10)]),
]


def program(groups, machine):
    resources = []
    next_icon = 1
    for group_id, shape, colour in groups:
        resources.append((group_id, icon_group(next_icon, shape, colour)))
        next_icon += 2
    return pe_file(resources, machine)


# ---- shortcuts, settings file, registry ----------------------------------------

def shortcut(target, arguments=""):
    """A device shortcut: NN#"target" arguments, NN counting what follows '#'."""
    rest = '"%s"' % target + (" " + arguments if arguments else "")
    return ("%d#%s" % (len(rest), rest)).encode("ascii")


SHORTCUTS = [
    ("\\Windows\\Start Menu\\Calculator.lnk", "\\Windows\\calc.exe", ""),
    ("\\Windows\\Start Menu\\Internet Explorer.lnk", "\\Windows\\iexplore.exe", ""),
    ("\\Windows\\Start Menu\\Programs\\Notes.lnk", "\\Program Files\\Notes\\notes.exe", ""),
    ("\\Windows\\Start Menu\\Programs\\Tasks.lnk", "\\Windows\\tasks.exe", ""),
    # The settings editor, as its installer leaves it: a program the front
    # end installs on the device, so the Start menu's Programs starts it.
    ("\\Windows\\Start Menu\\Programs\\Korvane Setup.lnk", "\\Windows\\korvane-setup.exe", ""),
    ("\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk", "\\Windows\\solitare.exe", ""),
    ("\\Windows\\Start Menu\\Settings\\Control Panel.lnk", "\\Windows\\ctlpnl.exe", "cplmain.cpl"),
    ("\\Windows\\Start Menu\\Programs\\Accessories\\My.Calc.lnk", "\\Windows\\calc.exe", ""),
    ("\\Windows\\Start Menu\\Programs\\Hidden Tools\\Calc Tool.lnk", "\\Windows\\calc.exe", "/tool"),
]

# Paths that carry the hidden attribute (recorded in attributes.txt).
HIDDEN = [
    "\\Windows\\Start Menu\\Programs\\desktop.ini",
    "\\Windows\\Start Menu\\Programs\\Hidden Tools",
]

GROUP_NAMES = ["Main", "Tools", "Comm", "Games", "Utils", "Music", "eBooks", "Misc"]

# Shortcuts of the settings file: group -> [(name, file, command line, icon path, icon number)].
SETTINGS_SHORTCUTS = {
    0: [("Calculator", "\\Windows\\calc.exe", "", "", 0),
        ("Notes", "\\Program Files\\Notes\\notes.exe", "", "", 101),
        ("Explorer", "\\Windows\\iexplore.exe", "http://localhost/", "", 0)],
    1: [("Tasks", "\\Windows\\tasks.exe", "", "", 0),
        ("Solitaire", "\\Windows\\solitare.exe", "", "\\Windows\\solitare.exe", 103)],
}


# The launcher's pixel settings for the default screen, 480 x 640 at 192 dpi,
# and for 240 x 320 at 96 dpi (noted in the README): the font is in points
# and so follows the screen, the tabs, icons and margins are in pixels.
SCREEN_VALUES = {
    "480x640": {"LauncherHeight": 160, "TabWidth": 88, "margin": 2, "IconSize": 32,
                "IconNameWidth": 140, "IconNameHeight": 28},
    "240x320": {"LauncherHeight": 80, "TabWidth": 39, "margin": 1, "IconSize": 16,
                "IconNameWidth": 70, "IconNameHeight": 14},
}
# The groups shown: those the sample fills and two more, as many as fit whole
# on the tab strip of either screen.
SHOWN_GROUPS = 4


def settings_file(screen="480x640"):
    """\\Windows\\Korvane.dat in the version-1205 format, in English."""
    v = SCREEN_VALUES[screen]
    header = [v["LauncherHeight"], 2, 0, 0, 1, 1, v["TabWidth"], 1, 0, 1, 0, "", "", 1, 1, 0, 1,
              1, 0, 9, "Tahoma"]
    lines = ["\ufeff", "Korvane", "1205", "1855"] + [str(v) for v in header] + ["1855", "8", "19"]
    m = v["margin"]
    for g, name in enumerate(GROUP_NAMES):
        group = [name, 1 if g < SHOWN_GROUPS else 0, m, m, m, m, m, m, v["IconSize"], 0,
                 v["IconNameWidth"], 0, v["IconNameHeight"], "", 0, "", "", "", "",
                 "\\Windows\\Start Menu"]
        if g == 0:
            group[15] = "\\My Documents\\Skins\\setting.bmp"
        if g == 1:
            group[13] = "\\My Documents\\Skins\\back.bmp"
            group[14] = 1
        items = SETTINGS_SHORTCUTS.get(g, [])
        lines += [str(v) for v in group] + [str(len(items))]
        for item in items:
            lines += [str(v) for v in item]
    return "".join(line + "\r\n" for line in lines).encode("utf-16-le")


def reg_string(s):
    return '"%s"' % s.replace("\\", "\\\\").replace('"', '\\"')


def registry():
    keys = [
        ("HKEY_CURRENT_USER\\Software\\Korvane", []),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\FileList", [("Count", "dword:00000002")]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\FileList1", [("Count", "dword:00000002")]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\FileList1\\0",
         [("Name", reg_string("Tasks")), ("Path", reg_string("\\Windows\\tasks.exe"))]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\FileList1\\1",
         [("Name", reg_string("Solitaire")), ("Path", reg_string("\\Windows\\solitare.exe"))]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting", []),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting\\groupname", [("@", reg_string("Main"))]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting\\groupcheck", [("@", "dword:00000001")]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting\\IconSize", [("@", "dword:00000010")]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting\\backbmpfile",
         [("@", reg_string("\\My Documents\\Skins\\back.bmp"))]),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting1", []),
        ("HKEY_CURRENT_USER\\Software\\Korvane\\GroupSetting1\\groupname", [("@", reg_string("Tools"))]),
        ("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Today\\Items\\Korvane",
         [("DLL", reg_string("\\Windows\\Korvane.dll")), ("Enabled", "dword:00000001"),
          ("Options", "dword:00000001"), ("Order", "dword:00000002"),
          ("Selectability", "dword:00000002"), ("Type", "dword:00000004")]),
    ]
    # Every key is written, roots and parents first, as the device writes the
    # file: "Windows Registry Editor Version 5.00", UTF-16LE with its
    # byte-order mark, CR LF.
    listed = [path for path, _ in keys]
    full = []
    for path, values in keys:
        parts = path.split("\\")
        for n in range(1, len(parts)):
            parent = "\\".join(parts[:n])
            if parent not in listed and parent not in [p for p, _ in full]:
                full.append((parent, []))
        full.append((path, values))
    out = "\ufeffWindows Registry Editor Version 5.00\r\n\r\n"
    for path, values in full:
        out += "[%s]\r\n" % path
        for name, data in values:
            out += ("@" if name == "@" else reg_string(name)) + "=" + data + "\r\n"
        out += "\r\n"
    return out.encode("utf-16-le")


# ---- a font of the device's own -------------------------------------------------

# The host's DejaVu Serif (fonts-dejavu-core), renamed "Device Serif" (the
# same length) as its licence asks of a changed copy: a family that only the
# device has, to show the device's own fonts in the Language page's list.
FONT_NOTICE = """\\Windows\\DeviceSerif.ttf is DejaVu Serif renamed "Device Serif".

Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.

Its licence (Bitstream Vera) is in packaging/copyright of korvane-setup.
"""


def device_serif():
    path = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Serif"], check=True,
                          capture_output=True, text=True).stdout
    with open(path, "rb") as f:
        data = f.read()
    for old, new in (("DejaVu Serif", "Device Serif"),):
        data = data.replace(old.encode("ascii"), new.encode("ascii"))
        data = data.replace(old.encode("utf-16-be"), new.encode("utf-16-be"))
    return data


# ---- the folder ----------------------------------------------------------------

def host(root, device_path):
    return os.path.join(root, *device_path.strip("\\").split("\\"))


def write(root, device_path, data):
    path = host(root, device_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_readme(out):
    lines = [
        "# Sample device",
        "",
        "Made by scripts/make-sample-device.py (run it again to rebuild this folder).",
        "`root/` is the device's root folder, `registry.reg` its registry, `attributes.txt` the",
        "hidden paths (applied when the default device is prepared from this sample).",
        "",
        "Programs (PE32, Windows CE GUI; each icon group holds a 32x32 and a 16x16",
        "4-bit icon with its mask, RT_ICON ids counting from 1 in group order):",
        "",
        "| Program | Machine | Icon groups (shape, VGA palette colour) |",
        "|---|---|---|",
    ]
    for path, machine, groups in PROGRAMS:
        kind = "ARM 0x01C0" if machine == MACHINE_ARM else "Thumb 0x01C2"
        icons = ", ".join("%d (%s, %d)" % g for g in groups)
        lines.append("| `%s` | %s | %s |" % (path, kind, icons))
    lines += ["", "Shortcuts (`NN#\"target\" arguments`):", ""]
    lines += [("- `%s` -> `%s` %s" % (p, t, a)).rstrip() for p, t, a in SHORTCUTS]
    lines += [
        "",
        "Bitmaps in `\\My Documents\\Skins`: back.bmp (240x36, 24-bit), setting.bmp and",
        "arrow1-3.bmp (18x18, 24-bit, magenta background), star.ico (32x32 and 16x16).",
        "Hidden: " + ", ".join("`%s`" % p for p in HIDDEN) + ".",
        "`\\Windows\\Korvane.dat`: version 1205, English, shortcuts in groups Main and Tools;",
        "groups Main to Games shown; Tools has its own background (back.bmp, stretched),",
        "Main shows the Today screen's theme.",
        "`\\Windows\\DeviceSerif.ttf`: a font of the device's own, DejaVu Serif renamed",
        "\"Device Serif\" (notice in `\\Windows\\DeviceSerif.txt`).",
        "`\\Windows\\tdywater.bmp`: the Today screen's theme picture (240x268, 24-bit, drawn",
        "by this script), stretched over the Today screen of either screen; a `WallFile`",
        "value under `HKEY_CURRENT_USER\\Software\\Microsoft\\Today` naming another .bmp",
        "takes its place.",
        "",
        "## Which values suit which screen",
        "",
        "The launcher's font is in points (`FontSize` 9), so it follows the screen's dpi;",
        "its tab width, icon size, margins and heights are pixels, so a screen of twice the",
        "dpi wants them doubled. The settings file is made for the default screen,",
        "480 x 640 at 192 dpi; for 240 x 320 at 96 dpi set the values of the second",
        "column (`scripts/make-sample-device.py` holds both as `SCREEN_VALUES`):",
        "",
        "| Setting | 480 x 640 (in the file) | 240 x 320 |",
        "|---|---|---|",
    ]
    small = SCREEN_VALUES["240x320"]
    for key, value in SCREEN_VALUES["480x640"].items():
        name = "HMargin, VMargin, Win*Margin" if key == "margin" else key
        lines.append("| `%s` | %d | %d |" % (name, value, small[key]))
    lines += [
        "",
        "At either screen the four shown tabs read whole (none ends in \"\u2026\"): at",
        "480 x 640 the four 88-pixel tabs fit between the settings icon and the arrows; at",
        "240 x 320 with 39-pixel tabs they do too. With the 480 x 640 values on the small",
        "screen the tab strip shows the tab on show and as much of the next as fits, and",
        "the icons are twice the size the launcher is used to there.",
        "",
    ]
    with open(os.path.join(out, "README.md"), "w", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "sample-device")
    if os.path.isdir(out):
        shutil.rmtree(out)
    root = os.path.join(out, "root")
    os.makedirs(root)
    for path, machine, groups in PROGRAMS:
        write(root, path, program(groups, machine))
    for path, target, arguments in SHORTCUTS:
        write(root, path, shortcut(target, arguments))
    write(root, "\\Windows\\Start Menu\\Programs\\desktop.ini",
          b"[.ShellClassInfo]\r\nLocalizedResourceName=Programs\r\n")
    write(root, "\\My Documents\\Readme.txt", b"Sample device of korvane-setup.\r\n")
    write(root, "\\Windows\\tdywater.bmp", today_theme(240, 268))
    write(root, "\\My Documents\\Skins\\back.bmp", gradient(240, 36, (40, 60, 140), (160, 190, 240)))
    write(root, "\\My Documents\\Skins\\setting.bmp", small_bitmap("cross", (64, 64, 64)))
    write(root, "\\My Documents\\Skins\\arrow1.bmp", small_bitmap("triangle", (0, 96, 192)))
    write(root, "\\My Documents\\Skins\\arrow2.bmp", small_bitmap("diamond", (0, 160, 64)))
    write(root, "\\My Documents\\Skins\\arrow3.bmp", small_bitmap("circle", (192, 64, 0)))
    write(root, "\\My Documents\\Skins\\star.ico",
          ico_file([(32, icon_image("diamond", 11, 32)), (16, icon_image("diamond", 11, 16))]))
    write(root, "\\Windows\\Korvane.dat", settings_file())
    write(root, "\\Windows\\DeviceSerif.ttf", device_serif())
    write(root, "\\Windows\\DeviceSerif.txt", FONT_NOTICE.replace("\n", "\r\n").encode("ascii"))
    with open(os.path.join(out, "registry.reg"), "wb") as f:
        f.write(registry())
    write_readme(out)
    with open(os.path.join(out, "attributes.txt"), "w", newline="\n") as f:
        f.write("# DOS attributes that git cannot keep, applied when the device is\n"
                "# prepared: one line per path, \"hidden <device path>\".\n")
        for path in HIDDEN:
            f.write("hidden %s\n" % path)


if __name__ == "__main__":
    main()
