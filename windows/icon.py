#!/usr/bin/env python3
"""Draws habakazu.exe's icon: the page's (page/icons.py: squares of manuscript paper, white on
blue, as a rounded square) at the sizes Explorer shows, in one .ico file. The small sizes are
32-bit bitmaps, which every part of Windows reads; 256 pixels is a PNG, as Windows keeps it.
The same script gives the same bytes. windows.cmake runs it at build time, and windres puts the
file into the exe (version.rc.in); icon_check.py reads it back from the exe.

Usage: icon.py ICO
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "page"))
import icons  # noqa: E402  (page/icons.py)

BITMAP_SIZES = (16, 20, 24, 32, 40, 48, 64)
PNG_SIZE = 256


def bitmap(size):
    """A 32-bit icon bitmap: its header (twice the height: the colour rows, then the mask's),
    the rows of blue, green, red and alpha from the bottom up, and a mask of zeros, which alpha
    makes moot."""
    rows = icons.pixels(size, maskable=False, least_rule=1.0 / size)  # a pixel at least
    stride = 1 + 4 * size  # each row starts with PNG's filter byte
    colour = bytearray()
    for j in reversed(range(size)):
        row = rows[j * stride + 1:(j + 1) * stride]
        for i in range(size):
            r, g, b, a = row[4 * i:4 * i + 4]
            colour += bytes((b, g, r, a))
    mask_stride = (size + 31) // 32 * 4
    mask = bytes(mask_stride * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + mask


def ico():
    images = [(size, bitmap(size)) for size in BITMAP_SIZES]
    images.append((PNG_SIZE, icons.png(PNG_SIZE, maskable=False)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = size if size < 256 else 0  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


def main():
    with open(sys.argv[1], "wb") as f:
        f.write(ico())


if __name__ == "__main__":
    main()
