#!/usr/bin/env python3
"""Writes the zip for Windows users, the same bytes from the same inputs: entries sorted by name,
every time SOURCE_DATE_EPOCH's, every mode 0644; text files with CR LF, which every Notepad
shows. tools/build-windows runs it, and tools/build-page for the page's site (which has no .txt).

Usage: make_zip.py ZIP NAME=FILE...
"""
import os
import sys
import time
import zipfile

ENTRY_MODE = 0o100644  # a regular file, rw-r--r--


def main():
    target, entries = sys.argv[1], dict(arg.split("=", 1) for arg in sys.argv[2:])
    # Zip times are local times of day in two-second steps, from 1980.
    stamp = time.gmtime(max(int(os.environ["SOURCE_DATE_EPOCH"]), 315532800))[:6]
    with zipfile.ZipFile(target + ".tmp", "w") as archive:
        for name in sorted(entries):
            with open(entries[name], "rb") as f:
                data = f.read()
            if name.endswith(".txt"):
                data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            # Unix modes, read-write for the owner and readable by all (0644, none executable):
            # without them some unzip tools leave files that only their owner can read, which a
            # web server running as another user cannot serve.
            info.create_system = 3
            info.external_attr = ENTRY_MODE << 16
            archive.writestr(info, data, compresslevel=9)
    os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
