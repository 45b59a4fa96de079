#!/usr/bin/env python3
"""Writes the page's licences section (an HTML fragment, in Japanese and English) from the real
licence files of what the page holds, so that it cannot fall behind them: habakazu's copyright
file (its MIT licence and the Unicode data's), uchardet's licence and Debian's .dsc it was built
from, and the parts of emscripten's runtime compiled in, from Debian's emscripten copyright file.
Only file names and versions enter it, no path or time: the same inputs give the same bytes.
page.cmake runs it.

Usage: licences.py OUTPUT HABAKAZU_COPYRIGHT UCHARDET_DSC UCHARDET_COPYING EMSCRIPTEN_COPYRIGHT
"""
import html
import os
import re
import subprocess
import sys

# What emscripten links into the worker (the C and C++ libraries, the compiler's helpers, the
# allocator) and its own runtime: the stanzas of its copyright file whose Files name these.
EMSCRIPTEN_PARTS = ["*", "system/lib/libc/musl/*", "system/lib/libcxx/*",
                    "system/lib/libcxxabi/*", "system/lib/compiler-rt/*", "system/lib/dlmalloc.c"]


def paragraphs(text):
    """A Debian copyright file's paragraphs, each as its lines."""
    return [p.split("\n") for p in re.split(r"\n\s*\n", text.strip("\n"))]


def field(paragraph, name):
    """The first line's value of field NAME in PARAGRAPH, or None."""
    for line in paragraph:
        if line.lower().startswith(name.lower() + ":"):
            return line.split(":", 1)[1].strip()
    return None


def files_of(paragraph):
    """The patterns of a Files field, which may start on its own line and go on below."""
    names, inside = [], False
    for line in paragraph:
        if line.lower().startswith("files:"):
            names += line.split(":", 1)[1].split()
            inside = True
        elif inside and line.startswith(" "):
            names += line.split()
        elif inside:
            break
    return names


def emscripten_notices(copyright_text):
    """The stanzas of EMSCRIPTEN_PARTS and the standalone licences they name."""
    stanzas = paragraphs(copyright_text)
    chosen = [p for p in stanzas if set(files_of(p)) & set(EMSCRIPTEN_PARTS)]
    missing = set(EMSCRIPTEN_PARTS) - {f for p in chosen for f in files_of(p)}
    if missing:
        sys.exit(f"emscripten's copyright file has no stanza for {sorted(missing)}")
    named = set()
    for p in chosen:
        for name in re.split(r"\s+(?:or|and)\s+", field(p, "License")):
            # "Apache-2.0 with LLVM exception" holds the exception; Apache-2.0 stands apart.
            named |= {name.lower(), name.split(" with ")[0].lower()}
    licences = [p for p in stanzas
                if not files_of(p) and (field(p, "License") or "").lower() in named]
    return "\n\n".join("\n".join(p) for p in chosen + licences)


def dsc_field(dsc_text, name):
    match = re.search(rf"^{name}: *(.+)$", dsc_text, re.M)
    if not match:
        sys.exit(f"the .dsc has no {name}")
    return match.group(1).strip()


def mpl_only(copying):
    """uchardet's COPYING holds the MPL 1.1 and then the GPL and LGPL it may also be taken under;
    the page is given under the MPL, whose text ends where the GPL's starts."""
    end = copying.find("GNU GENERAL PUBLIC LICENSE")
    if "MOZILLA PUBLIC LICENSE" not in copying[:200] or end < 0:
        sys.exit("uchardet's COPYING does not start with the MPL 1.1 and go on with the GPL")
    return copying[:end].rstrip() + "\n"


def both(ja, en, tag="p"):
    """One sentence in each language; the page shows the one it speaks."""
    return (f'<{tag} class="ja" lang="ja">{ja}</{tag}>'
            f'<{tag} class="en" lang="en">{en}</{tag}>\n')


def whole(text):
    """A name and version that a line must not break inside."""
    return f'<span class="term">{html.escape(text)}</span>'


def text_block(text):
    return f"<pre>{html.escape(text.strip(chr(10)))}</pre>\n"


def main():
    output, habakazu, dsc_path, copying, emscripten = sys.argv[1:6]
    read = lambda path: open(path, encoding="utf-8").read()
    dsc = read(dsc_path)
    source, version = dsc_field(dsc, "Source"), dsc_field(dsc, "Version")
    dsc_name = os.path.basename(dsc_path)
    upstream = version.split("-")[0]
    emscripten_version = subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}", "emscripten"], check=True, capture_output=True,
        text=True).stdout.strip()
    if not emscripten_version:
        sys.exit("dpkg-query does not know emscripten's version")
    apt = html.escape(f"apt-get source {source}={version}")
    parts = [
        both("このページには、habakazu のほかに次のソフトウェアが WebAssembly にして組み込まれています。"
             "それぞれのライセンスに従って、その条文をここに示します。",
             "Besides habakazu, this page holds the following software, compiled to WebAssembly. "
             "As their licences ask, their terms are shown here."),
        "<h3>habakazu</h3>\n",
        both("MIT ライセンス。文字の幅の表は Unicode のデータ(East Asian Width 12.1.0)から作ったもので、"
             "Unicode のライセンスに従います。",
             "MIT licence. The width tables are made from Unicode's data (East Asian Width 12.1.0), "
             "under Unicode's licence."),
        text_block(read(habakazu)),
        f"<h3>uchardet {html.escape(upstream)}</h3>\n",
        both(f"文字コードの判定に使っています。Mozilla Public License 1.1 に従います。このページは、"
             f"Debian のソースパッケージ {whole(f'{source} {version}')}"
             f"({whole(dsc_name)})から、変更を加えずにビルドしました。そのソースは Debian の"
             f"アーカイブにあり、<code>{apt}</code> で取得できます。",
             f"Detects the encoding. Under the Mozilla Public License 1.1. This page was built, "
             f"unchanged, from Debian's source package {whole(f'{source} {version}')} "
             f"({whole(dsc_name)}), which Debian's archive holds: "
             f"<code>{apt}</code> fetches it."),
        text_block(mpl_only(read(copying))),
        f"<h3>emscripten {html.escape(emscripten_version)}</h3>\n",
        both(f"WebAssembly にするのに使った Debian の {whole('emscripten ' + emscripten_version)} の、"
             "ページに組み込まれる部分: emscripten のランタイム(MIT または NCSA)、C ライブラリ"
             "の musl(MIT)、C++ ライブラリの libc++ と libc++abi、コンパイラーの補助関数の "
             "compiler-rt(Apache 2.0 と LLVM の例外)、メモリ割り当ての dlmalloc(パブリック"
             "ドメイン)。以下は Debian の emscripten パッケージの copyright ファイルのうち、"
             "それらの部分です。",
             f"The parts of Debian's {whole('emscripten ' + emscripten_version)}, which compiled "
             "the page, that go into it: emscripten's runtime (MIT or NCSA), the C library musl "
             "(MIT), the C++ libraries libc++ and libc++abi and the compiler's helpers "
             "compiler-rt (Apache 2.0 with LLVM exceptions), the allocator dlmalloc (public "
             "domain). What follows is those parts of the copyright file of Debian's emscripten "
             "package."),
        text_block(emscripten_notices(read(emscripten))),
    ]
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.write("".join(parts))
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
