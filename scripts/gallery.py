#!/usr/bin/env python3
"""Drives the program headless through every dialog and page, on both
screens and in both languages, and writes their screens with an index page.

Usage: gallery.py PROGRAM SAMPLE_DEVICE OUT_DIR

Writes OUT_DIR/editor-480x640.png and OUT_DIR/editor-240x320.png (the
README's pictures) and OUT_DIR/gallery/*.png with OUT_DIR/gallery/README.md.
Tabs are reached as a user reaches them: by tapping the strip's scroll
arrow until the tab shows, then the tab; their places come from `dump`s.
The device's files carry one fixed time and the programs run in UTC, so
that a second run writes the same pictures.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

SCREENS = ["480x640", "240x320"]
LANGUAGES = ["en", "ja"]
OPTIONS_TABS = ["About", "Language", "Main", "System", "Tab", "Settings icon", "Help"]
SETTINGS_TABS = ["Icon", "Margins", "Skin", "Skin2", "Import"]
FILE_TIME = 1767258000  # 1 January 2026, 09:00 UTC, as the golden screens have it
os.environ["TZ"] = "UTC"


def fix_times(root):
    """Gives every file and folder below root (and root) FILE_TIME."""
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            os.utime(os.path.join(folder, name), (FILE_TIME, FILE_TIME), follow_symlinks=False)
    os.utime(root, (FILE_TIME, FILE_TIME))


def run(program, device, screen, steps, work):
    """Runs steps on a copy of device; returns the dumps by name."""
    copy = os.path.join(work, "run-device")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(device, copy, symlinks=True)
    script = os.path.join(work, "steps.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(steps) + "\n")
    subprocess.run([program, "--device", copy, "--screen", screen, "--script", script],
                   cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(copy, ignore_errors=True)


def windows(node):
    for w in node.get("windows", node.get("children", [])):
        yield w
        yield from windows(w)


def dump(program, device, screen, steps, work):
    path = os.path.join(work, "probe.json")
    if os.path.exists(path):
        os.remove(path)
    run(program, device, screen, steps + ["dump probe.json"], work)
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def tab_control(tree, control):
    for w in windows(tree):
        if w.get("id") == control and w.get("visible") and "tabs" in w:
            return w
    return None


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def tab_steps(program, device, screen, opening, control, index, work):
    """Steps that show tab index of tab control control after opening."""
    steps = list(opening)
    for _ in range(len(OPTIONS_TABS) + 2):
        tabs = tab_control(dump(program, device, screen, steps, work), control)
        if tabs is None:
            return None
        rect = tabs["rect"]
        strip = tabs["tabs"][index]["rect"]
        height = strip[3] - strip[1]
        total = sum(t["rect"][2] - t["rect"][0] for t in tabs["tabs"])
        arrows = 2 * height if total > rect[2] - rect[0] else 0
        if strip[0] >= rect[0] and strip[2] <= rect[2] - arrows:
            x, y = centre(strip)
            return steps + [f"tap-at {x} {y}"]
        # The forward arrow, at the right end of the strip.
        steps.append(f"tap-at {rect[2] - height * 2 // 5} {(strip[1] + strip[3]) // 2}")
    return None


def first_row_steps(program, device, screen, work):
    """A tap on the first row of the editor's list."""
    for w in windows(dump(program, device, screen, [], work)):
        if w.get("id") == 1000 and w.get("visible"):
            left, top = w["rect"][0], w["rect"][1]
            scale = 2 if screen == "480x640" else 1
            return [f"tap-at {left + 60 * scale} {top + 1 + 18 * scale + 8 * scale}"]
    return []


def japanese_device(program, device, screen, work):
    """The device with the interface language set to Japanese and saved."""
    steps = tab_steps(program, device, screen, ["tap 1008"], 1053, 1, work)
    done = None
    for w in windows(dump(program, device, screen, steps, work)):
        if "doneRect" in w:
            done = centre(w["doneRect"])
    out = os.path.join(work, "device-ja")
    copy = os.path.join(work, "run-device")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(device, copy, symlinks=True)
    script = os.path.join(work, "steps.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(steps + ["tap 1059", f"tap-at {done[0]} {done[1]}", "tap 1"]) + "\n")
    subprocess.run([program, "--device", copy, "--screen", screen, "--script", script],
                   cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(out, ignore_errors=True)
    shutil.move(copy, out)
    fix_times(out)
    return out


def scenes(program, device, screen, work):
    """(name, title, steps) of every dialog and page."""
    out = [("editor", "Main editor", []),
           ("delete-question", "Delete question",
            first_row_steps(program, device, screen, work) + ["tap 1004"]),
           ("shortcut-edit", "Shortcut edit dialog, input panel up", ["tap 1002"]),
           ("file-chooser", "File chooser", ["tap 1002", "tap 1012"]),
           ("icon-chooser", "Icon chooser",
            ["tap 1002", "tap 1004", "type \\Windows\\calc.exe", "tap 1099", "tap 1036"])]
    for index, tab in enumerate(OPTIONS_TABS):
        steps = tab_steps(program, device, screen, ["tap 1008"], 1053, index, work)
        if steps:
            out.append((f"options-{index}", f"Options: {tab} page", steps))
    out.append(("uninstall-question", "Options: uninstall question", ["tap 1008", "tap 1008"]))
    for index, tab in enumerate(SETTINGS_TABS):
        steps = tab_steps(program, device, screen, ["tap 1099"], 1094, index, work)
        if steps:
            out.append((f"settings-{index}", f"Settings: {tab} page", steps))
            if tab == "Import":
                out.append(("folder-chooser", "Folder chooser (Import page)", steps + ["tap 1106"]))
    return out


def main():
    program, sample, out_dir = sys.argv[1:4]
    gallery = os.path.join(out_dir, "gallery")
    os.makedirs(gallery, exist_ok=True)
    rows = {}
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "device")
        shutil.copytree(sample, base, symlinks=True)
        fix_times(base)
        for screen in SCREENS:
            devices = {"en": base, "ja": japanese_device(program, base, screen, work)}
            for language in LANGUAGES:
                for name, title, steps in scenes(program, devices[language], screen, work):
                    png = f"{name}-{screen}-{language}.png"
                    run(program, devices[language], screen,
                        steps + [f"shot {os.path.abspath(os.path.join(gallery, png))}"], work)
                    rows.setdefault((name, title), {})[(screen, language)] = png
        shutil.copy(os.path.join(gallery, f"editor-480x640-en.png"),
                    os.path.join(out_dir, "editor-480x640.png"))
        shutil.copy(os.path.join(gallery, f"editor-240x320-en.png"),
                    os.path.join(out_dir, "editor-240x320.png"))
    with open(os.path.join(gallery, "README.md"), "w", encoding="utf-8") as f:
        f.write("# Gallery\n\nEvery dialog and page of the editor on the sample device, on the "
                "480 x 640 and the 240 x 320 screen, in English and Japanese. Made by "
                "`scripts/screenshots.sh`, which drives the program headless.\n\n")
        for (name, title), shots in rows.items():
            f.write(f"## {title}\n\n")
            for screen in SCREENS:
                for language in LANGUAGES:
                    png = shots.get((screen, language))
                    if png and os.path.exists(os.path.join(gallery, png)):
                        f.write(f"![{title}, {screen}, {language}]({png}) ")
                f.write("\n\n")
    print(f"wrote {out_dir}/editor-480x640.png, {out_dir}/editor-240x320.png and {gallery}/")


if __name__ == "__main__":
    main()
