#!/usr/bin/env python3
"""Reads the VERSIONINFO resource of a Windows executable (what Explorer shows as its file
properties) and fails unless it says habakazu's VERSION: the fixed file and product versions and
the strings. The test windows_version_info (tests/CMakeLists.txt) runs it on habakazu.exe.

Usage: version_info.py EXE VERSION
"""
import struct
import sys

RT_VERSION = 16


def resource_data(exe, kind, name=None):
    """The bytes of the first resource of this type (and number, when given), found through the
    PE headers."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", exe, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", exe, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from("<I", exe, directories + 2 * 8)[0]
    table = optional + optional_size
    for k in range(sections):
        _, size, rva, raw_size, raw = struct.unpack_from("<8sIIII", exe, table + 40 * k)
        if rva <= rsrc_rva < rva + max(size, raw_size):
            base = raw + rsrc_rva - rva
            to_file = lambda at: raw + at - rva
            break
    else:
        sys.exit("no resource section")

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", exe, base + directory)
        for k in range(named + numbered):
            ident, target = struct.unpack_from("<II", exe, base + directory + 16 + 8 * k)
            yield ident, target

    def first_leaf(target):
        while target & 0x80000000:
            target = next(entries(target & 0x7FFFFFFF))[1]
        at, size = struct.unpack_from("<II", exe, base + target)
        return exe[to_file(at):to_file(at) + size]

    for ident, target in entries(0):
        if ident == kind:
            for number, leaf in entries(target & 0x7FFFFFFF):
                if name is None or number == name:
                    return first_leaf(leaf)
    sys.exit(f"no resource of type {kind}" + (f" numbered {name}" if name else ""))


def node(data, at):
    """One node of the VERSIONINFO tree: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = data.index(b"\0\0", at + 6)
    while (key_end - at) % 2:
        key_end = data.index(b"\0\0", key_end + 1)
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_size]
    children, child = [], (value_at + value_size + 3) & ~3
    while child < end:
        children.append(node(data, child))
        child = (children[-1][3] + 3) & ~3
    return key, value, children, end


def main():
    exe_path, version = sys.argv[1:3]
    with open(exe_path, "rb") as f:
        exe = f.read()
    key, fixed, children, _ = node(resource_data(exe, RT_VERSION), 0)
    assert key == "VS_VERSION_INFO", key
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    assert signature == 0xFEEF04BD, hex(signature)
    numbers = [int(n) for n in version.split(".")] + [0]
    as_words = lambda ms, ls: [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    failures = []
    for what, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
        if as_words(ms, ls) != numbers:
            failures.append(f"fixed {what} version {as_words(ms, ls)}, not {numbers}")
    strings = {}
    for name, _, tables, _ in children:
        if name == "StringFileInfo":
            for _, _, values, _ in tables:
                for text_key, value, _, _ in values:
                    strings[text_key] = value.decode("utf-16-le").rstrip("\0")
    expected = {"FileVersion": version, "ProductVersion": version, "ProductName": "habakazu",
                "OriginalFilename": "habakazu.exe"}
    for text_key, value in expected.items():
        if strings.get(text_key) != value:
            failures.append(f"{text_key} is {strings.get(text_key)!r}, not {value!r}")
    for text_key in ("FileDescription", "LegalCopyright"):
        if not strings.get(text_key):
            failures.append(f"no {text_key}")
    print("\n".join(f"{k}: {v}" for k, v in sorted(strings.items())))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
