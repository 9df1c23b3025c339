#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Wraps a PNG in an .ico file (one image), the form a resource script's ICON
takes: icon files may hold PNG images since Windows Vista.

    png_to_ico.py IN.png OUT.ico
"""
import struct
import sys


def main() -> int:
    source, target = sys.argv[1], sys.argv[2]
    png = open(source, "rb").read()
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        print(f"png_to_ico: {source} is no PNG file", file=sys.stderr)
        return 1
    width, height = struct.unpack(">II", png[16:24])
    header = struct.pack("<HHH", 0, 1, 1)
    # A size of 256 is written as 0.
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(target, "wb") as out:
        out.write(header + entry + png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
