#!/usr/bin/env python3
"""Writes a large settings file: 8 groups of 1,000 shortcuts with long texts."""
import sys

GROUPS = 8
SHORTCUTS = 1000


def text(prefix, n, length):
    body = f"{prefix} {n} "
    return (body + "ｱｲｺﾝ設定 abcdefghij " * 20)[:length]


def main(path):
    lines = ["\ufeff", "Korvane", "1205", "1855", "100", "2", "0", "1", "1", "1", "35", "1", "0",
             "1", "0", "", "", "1", "1", "0", "1", "1", "0", "9", "Tahoma", "1855", "8", "19"]
    for g in range(GROUPS):
        lines += [f"Group {g}", "1", "1", "1", "1", "1", "1", "1", "16", "0", "70", "0", "14",
                  "", "0", "", "", "", "", "\\Windows\\Start Menu", str(SHORTCUTS)]
        for i in range(SHORTCUTS):
            n = g * SHORTCUTS + i
            lines += [text("\\Name", n, 120), text("\\Windows\\Programs\\File", n, 200),
                      text("-command", n, 160), text("\\Windows\\Icons", n, 200), str(i - 500)]
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("utf-16-le"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_large_settings.py OUT")
    main(sys.argv[1])
