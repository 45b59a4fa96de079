#!/usr/bin/env python3
"""Draws the hosted page's icons: the squares of manuscript paper, white on the page's blue.
icon-192.png and icon-512.png are the blue as a rounded square; icon-maskable-512.png fills the
whole square with blue and keeps the squares inside the circle that any mask leaves (the middle
80 %). Written with zlib alone, each PNG says in a text chunk that this script made it; the
same script gives the same bytes. page.cmake runs it at build time.

Usage: icons.py FOLDER
"""
import os
import struct
import sys
import zlib

BLUE = (0x0B, 0x57, 0xD0)
WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # per side of a pixel, for smooth edges


def inside_rounded(x, y, low, high, radius):
    """Whether (x, y) is inside the square from LOW to HIGH with corners rounded by RADIUS."""
    if not (low <= x <= high and low <= y <= high):
        return False
    cx = min(max(x, low + radius), high - radius)
    cy = min(max(y, low + radius), high - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def colour_at(x, y, maskable, least_rule=0.0):
    """The colour at (x, y) of the unit square, or None where the icon is transparent. A small
    icon asks for rules of at least LEAST_RULE, so that its squares stay apart."""
    half = 0.25 if maskable else 0.28  # the sheet's half side
    if not maskable and not inside_rounded(x, y, 0.0, 1.0, 0.18):
        return None
    low, high = 0.5 - half, 0.5 + half
    if not inside_rounded(x, y, low, high, 0.02):
        return BLUE
    # Three by three squares, with a blue rule between and around them.
    rule = max(half * 0.08, least_rule)
    cell = (2 * half - rule) / 3
    u, v = (x - low) % cell, (y - low) % cell
    return BLUE if u < rule or v < rule or x > high - rule or y > high - rule else WHITE


def pixels(size, maskable, least_rule=0.0):
    """The icon's rows of RGBA bytes. A pixel whose corners differ in colour (an edge) is the
    average of samples across it; elsewhere a whole pixel is its corners' colour."""
    corner = [[colour_at(i / size, j / size, maskable, least_rule) for i in range(size + 1)]
              for j in range(size + 1)]
    rows = []
    for j in range(size):
        row = bytearray([0])  # filter: none
        for i in range(size):
            corners = {corner[j][i], corner[j][i + 1], corner[j + 1][i], corner[j + 1][i + 1]}
            if len(corners) == 1:
                colour = corners.pop()
                row += bytes(colour) + b"\xff" if colour else bytes(4)
                continue
            total = [0, 0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    colour = colour_at((i + (si + 0.5) / SAMPLES) / size,
                                       (j + (sj + 0.5) / SAMPLES) / size, maskable, least_rule)
                    if colour is not None:
                        for k in range(3):
                            total[k] += colour[k]
                        total[3] += 255
            covered = total[3] // 255
            row += bytes(total[k] // covered if covered else 0 for k in range(3))
            row.append(total[3] // SAMPLES**2)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(size, maskable):
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"tEXt", b"Software\0habakazu page/icons.py")
            + chunk(b"IDAT", zlib.compress(pixels(size, maskable), 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)]:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(png(size, maskable))


if __name__ == "__main__":
    main()
