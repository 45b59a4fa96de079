#!/usr/bin/python3
"""Reads the VERSIONINFO resource of a Windows executable (what Explorer shows as its file
properties) and fails unless it says habakazu's VERSION: the fixed file and product versions, and
the strings in English and in Japanese, each table named under Translation. The test
windows_version_info (tests/CMakeLists.txt) runs it on habakazu.exe; manifest_check.py and
icon_check.py read the exe's other resources through resource_data. Needs Debian's
python3-pefile (tools/install-deps --windows).

Usage: version_info.py EXE VERSION
"""
import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("python3-pefile is missing: tools/install-deps --windows installs it")

# Each table by its language and code page (Unicode, 1200), and words that its description holds.
TABLES = {"040904B0": "count full-width characters", "041104B0": "全角文字数"}


def load(exe_path):
    """The executable with its resources parsed (the version's too), and nothing else."""
    pe = pefile.PE(exe_path, fast_load=True)
    pe.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        sys.exit("no resources")
    return pe


def resources(pe, kind):
    """Each resource of this type: (number, bytes of its first language)."""
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == kind:
            for numbered in entry.directory.entries:
                data = numbered.directory.entries[0].data.struct
                yield numbered.id, pe.get_data(data.OffsetToData, data.Size)


def resource_data(pe, kind, name):
    """The bytes of the resource of this type and number."""
    for number, data in resources(pe, kind):
        if number == name:
            return data
    sys.exit(f"no resource of type {kind} numbered {name}")


def translations(data):
    """The (language, code page) pairs under Translation, read from the resource's bytes: pefile
    keeps only the last."""
    key = "Translation\0".encode("utf-16-le")
    at = data.find(key)
    if at < 6:
        return []
    length = struct.unpack_from("<H", data, at - 4)[0]  # the Var's wValueLength, in bytes
    value = (at + len(key) + 3) & ~3
    words = struct.unpack_from(f"<{length // 2}H", data, value)
    return [f"{words[k]:04X}{words[k + 1]:04X}" for k in range(0, len(words) - 1, 2)]


def main():
    exe_path, version = sys.argv[1:3]
    pe = load(exe_path)
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(n) for n in version.split(".")] + [0]
    as_words = lambda ms, ls: [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    failures = []
    for what, ms, ls in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                         ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        if as_words(ms, ls) != numbers:
            failures.append(f"fixed {what} version {as_words(ms, ls)}, not {numbers}")

    tables = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            tables[table.LangID.decode().upper()] = {
                k.decode(): v.decode() for k, v in table.entries.items()}
    named = translations(resource_data(pe, pefile.RESOURCE_TYPE["RT_VERSION"], 1))
    expected = {"FileVersion": version, "ProductVersion": version,
                "OriginalFilename": "habakazu.exe", "InternalName": "habakazu"}
    for language, description in TABLES.items():
        strings = tables.get(language)
        if strings is None:
            failures.append(f"no string table {language}")
            continue
        if language not in named:
            failures.append(f"Translation does not name {language}")
        for key, value in expected.items():
            if strings.get(key) != value:
                failures.append(f"{language} {key} is {strings.get(key)!r}, not {value!r}")
        if not strings.get("ProductName", "").startswith("habakazu"):
            failures.append(f"{language} ProductName is {strings.get('ProductName')!r}")
        if description not in strings.get("FileDescription", ""):
            failures.append(f"{language} FileDescription lacks {description!r}")
        for key in ("CompanyName", "LegalCopyright"):
            if not strings.get(key):
                failures.append(f"{language} has no {key}")
        print("\n".join(f"{language} {k}: {v}" for k, v in sorted(strings.items())))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
