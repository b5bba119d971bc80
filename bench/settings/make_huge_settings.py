#!/usr/bin/env python3
"""Writes a huge settings file: N shortcuts (1,500,000 unless given) with short
texts, all in group 0, about 45 MB."""
import sys


def main(path, count):
    lines = ["\ufeff", "Korvane", "1205", "1855", "100", "2", "0", "1", "1", "1", "35", "1", "0",
             "1", "0", "", "", "1", "1", "0", "1", "1", "0", "9", "Tahoma", "1855", "8", "19"]
    with open(path, "wb") as out:
        for g in range(8):
            n = count if g == 0 else 0
            lines += [f"Group {g}", "1", "1", "1", "1", "1", "1", "1", "16", "0", "70", "0", "14",
                      "", "0", "", "", "", "", "\\Windows\\Start Menu", str(n)]
            out.write("".join(line + "\r\n" for line in lines).encode("utf-16-le"))
            lines = []
            entry = "".join(line + "\r\n" for line in ["S1", "\\a", "", "", "0"])
            block = (entry * 10000).encode("utf-16-le")
            for _ in range(n // 10000):
                out.write(block)
            out.write((entry * (n % 10000)).encode("utf-16-le"))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_huge_settings.py OUT [SHORTCUTS]")
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 1500000)
