#!/usr/bin/env python3
"""Fails unless every entry of each zip is a regular file of mode 0644 (rw-r--r--), as make_zip.py
writes them: a web server running as another user than the one who unpacked the site zip must be
able to read every file. tools/release runs it on the release's zips, and the test zip_modes
(tests/CMakeLists.txt) on a zip that make_zip.py makes.

Usage: zip_modes_check.py ZIP...
"""
import sys
import zipfile

ENTRY_MODE = 0o100644  # a regular file, rw-r--r--


def main():
    wrong = []
    for path in sys.argv[1:]:
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                mode = info.external_attr >> 16
                if info.create_system != 3 or mode != ENTRY_MODE:
                    wrong.append(f"{path}: {info.filename}: mode {mode:o}, system {info.create_system}")
    if wrong:
        sys.exit("entries not of mode 0644:\n" + "\n".join(wrong))
    print(f"every entry of {len(sys.argv) - 1} zip(s) is of mode 0644")


if __name__ == "__main__":
    main()
