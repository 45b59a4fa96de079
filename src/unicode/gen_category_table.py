#!/usr/bin/env python3
"""Writes category_table.inc, beside it: which code points are marks or format controls.

General_Category Mn, Me and Cf (combining marks, enclosing marks, variation selectors, joiners and
other format controls) of GeneralCategory-12.1.0.txt, one bit a code point, in two stages as
gen_width_table.py lays out its table: the high bits of a code point pick a block of 256 bits, the
low bits a bit in it, and equal blocks are stored once.

Usage: gen_category_table.py [OUTPUT]   (default: category_table.inc beside this script)
"""

from gen_width_table import CODE_POINTS, HERE, ROOT, UNICODE_VERSION, generated_header, property_ranges
from gen_width_table import table_lines, write_table

SOURCE = ROOT / "data" / f"GeneralCategory-{UNICODE_VERSION}.txt"
SOURCE_SHA256 = "d2cb7aa26ae4efb0ca9c6289ce330fdf5e81424b176ae34808e4bd5fbafec3e0"
DEFAULT_OUTPUT = HERE / "category_table.inc"

MARK_OR_FORMAT = {"Mn", "Me", "Cf"}
KNOWN = MARK_OR_FORMAT | {
    "Lu", "Ll", "Lt", "Lm", "Lo", "Mc", "Nd", "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf",
    "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cs", "Co", "Cn",
}


# 1 for each code point of Mn, Me or Cf; unlisted code points are Cn, so 0.
def flags_from(text):
    flags = bytearray(CODE_POINTS)
    for first, last, value in property_ranges(text, KNOWN, "General_Category"):
        flag = 1 if value in MARK_OR_FORMAT else 0
        flags[first : last + 1] = bytes([flag]) * (last - first + 1)
    return flags


# Each block's flags as bytes of eight, the lowest code point in the lowest bit.
def packed(block):
    return [sum(block[i + bit] << bit for bit in range(8)) for i in range(0, len(block), 8)]


def render(stage1, blocks):
    out = generated_header("gen_category_table.py", SOURCE, SOURCE_SHA256)
    out += table_lines(
        "MarkOrFormat",
        stage1,
        [packed(block) for block in blocks],
        "// One bit a code point within a block: set for General_Category Mn, Me and Cf.",
        16,
    )
    return "\n".join(out) + "\n"


def main():
    write_table(SOURCE, SOURCE_SHA256, flags_from, render, DEFAULT_OUTPUT)


if __name__ == "__main__":
    main()
