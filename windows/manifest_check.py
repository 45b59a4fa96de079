#!/usr/bin/python3
"""Reads the application manifest inside a Windows executable (resource type 24, number 1, the
one Windows reads when it starts the program) and fails unless it declares Windows 10 and 11,
long paths and the user's own rights, and leaves the code page alone. The test windows_manifest
(tests/CMakeLists.txt) runs it on habakazu.exe.

Usage: manifest_check.py EXE
"""
import sys
import xml.etree.ElementTree as ElementTree

from version_info import load, resource_data

RT_MANIFEST = 24
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def main():
    data = resource_data(load(sys.argv[1]), RT_MANIFEST, 1)
    manifest = ElementTree.fromstring(data)
    # Namespaces aside: each setting is named by its element's own name.
    found = {}
    for element in manifest.iter():
        tag = element.tag.rsplit("}", 1)[-1]
        found.setdefault(tag, []).append(element)
    failures = []
    if WINDOWS_10_AND_11 not in [e.get("Id") for e in found.get("supportedOS", [])]:
        failures.append("Windows 10 and 11 are not among the supported systems")
    if [(e.text or "").strip().lower() for e in found.get("longPathAware", [])] != ["true"]:
        failures.append("not long path aware")
    if [e.get("level") for e in found.get("requestedExecutionLevel", [])] != ["asInvoker"]:
        failures.append("does not run with the user's own rights")
    # The program chooses each stream's encoding itself; a code page of the manifest's would
    # change what the ANSI code page is.
    if "activeCodePage" in found:
        failures.append("sets the active code page")
    print(data.decode("utf-8"))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
