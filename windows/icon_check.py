#!/usr/bin/python3
"""Reads the icon inside a Windows executable (the first icon group, which Explorer shows, and the
images it lists) and fails unless it is what icon.py draws: each size, image for image, byte for
byte. The test windows_icon (tests/CMakeLists.txt) runs it on habakazu.exe.

Usage: icon_check.py EXE
"""
import os
import struct
import sys

from version_info import load, resource_data, resources  # first: it says where pefile is

import pefile  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import icon  # noqa: E402

RT_ICON, RT_GROUP_ICON = pefile.RESOURCE_TYPE["RT_ICON"], pefile.RESOURCE_TYPE["RT_GROUP_ICON"]


def drawn():
    """The images of icon.py's .ico file, by size: (header fields, image bytes)."""
    ico = icon.ico()
    images = {}
    for k in range(struct.unpack_from("<H", ico, 4)[0]):
        fields = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * k)
        images[fields[0] or 256] = (fields[:6], ico[fields[7]:fields[7] + fields[6]])
    return images


def main():
    pe = load(sys.argv[1])
    groups = list(resources(pe, RT_GROUP_ICON))
    if not groups:
        sys.exit("no icon")
    _, group = groups[0]
    failures = []
    expected = drawn()
    found = set()
    for k in range(struct.unpack_from("<H", group, 4)[0]):
        # A group's entry is the .ico file's, with the image's resource number for its offset.
        fields = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
        size = fields[0] or 256
        found.add(size)
        if size not in expected:
            failures.append(f"an image of {size} pixels, which icon.py does not draw")
            continue
        header, image = expected[size]
        if fields[:6] != header:
            failures.append(f"the {size}-pixel image's entry is {fields[:6]}, not {header}")
        if resource_data(pe, RT_ICON, fields[7]) != image:
            failures.append(f"the {size}-pixel image is not the one icon.py draws")
    for size in sorted(set(expected) - found):
        failures.append(f"no image of {size} pixels")
    print("icon sizes: " + " ".join(str(size) for size in sorted(found)))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
