#!/usr/bin/env python3
"""Writes the benchmark's input files into a folder, the same bytes on every run.

  utf8_1g.txt           ~1 GiB of Japanese-like UTF-8 text (kana, kanji, ASCII, symbols), LF lines
  sjis_crlf_1g.txt      the same text in Shift_JIS with CRLF lines
  utf8_4k.txt           4 KiB of it, cut at a line end
  utf8_one_line_256m.txt  256 MiB of it as one line with no LF
  sjis_manpages_1g.txt  ~1 GiB of real Japanese text with short lines: the Japanese manual pages
                        that Debian's manpages-ja installs, in Shift_JIS with CRLF lines (the
                        few lines Shift_JIS cannot hold left out), repeated

Usage: make_corpus.py FOLDER [--scale N]   (--scale divides the large sizes, for a quick try)
"""

import argparse
import gzip
import pathlib
import random
import sys

GIB = 1 << 30
MIB = 1 << 20
BLOCK_CHARS = 3_000_000  # ~8 MiB of UTF-8; repeated to reach the large sizes

# Common words, so that the character frequencies look like Japanese prose: a detector judges
# text by them, and random kanji would read as noise rather than as Japanese.
NOUNS = """日本 今日 時間 会社 仕事 自分 問題 世界 社会 人間 言葉 気持ち 文章 原稿 作品 作家 翻訳 編集
出版 雑誌 新聞 記事 文字 漢字 電話 手紙 写真 映画 音楽 学校 先生 学生 子供 家族 友達 部屋 東京 大阪
京都 電車 駅前 天気 雨 雪 春 夏 秋 冬 朝 昼 夜 午後 毎日 週末 来年 去年 最近 場合 方法 理由 結果 目的
意味 関係 経済 政治 文化 歴史 科学 技術 情報 研究 開発 計画 予定 準備 説明 質問 返事 意見 結論 本当
全部 半分 最初 最後 途中 内容 表現 印象 景色 料理 野菜 果物 お茶 水 山 川 海 空 花 木 道 町 村 国
心 頭 手 目 耳 声 顔 体 足 色 形 音 話 本 店 車 窓 扉 机 紙 字 数 量 値段 名前 住所""".split()
VERBS = """書く 読む 見る 聞く 話す 思う 考える 言う 行く 来る 帰る 待つ 持つ 使う 作る 買う 売る 食べる
飲む 寝る 起きる 始める 終わる 続ける 変える 決める 選ぶ 探す 見つける 伝える 教える 習う 働く 休む
歩く 走る 止まる 開ける 閉める 入る 出る 届く 送る 調べる 数える 直す 残す 忘れる 覚える""".split()
ADJECTIVES = """新しい 古い 大きい 小さい 長い 短い 高い 安い 早い 遅い 多い 少ない 良い 悪い 難しい
易しい 面白い 美しい 静かな 大切な 簡単な 正確な 丁寧な 自然な 特別な 便利な""".split()
KATAKANA = """テキスト ファイル データ コード プログラム コンピュータ メール ニュース ページ サイズ
バイト システム ユーザー サービス デザイン コーヒー ホテル レストラン テレビ カメラ""".split()
PARTICLES = "は が を に で と も の へ から まで より や".split()
ENDINGS = ["。", "。", "。", "です。", "ました。", "でしょう。", "か。", "！", "？"]
ASCII_WORDS = ["UTF-8", "2026", "Shift_JIS", "OK", "No.1", "42", "ID", "PDF", "A4", "x86_64"]
SYMBOLS = list("○●◎△□■※→♪☆★…")


def sentence(rng):
    words = []
    for _ in range(rng.randint(2, 6)):
        roll = rng.random()
        if roll < 0.60:
            words.append(rng.choice(NOUNS))
        elif roll < 0.75:
            words.append(rng.choice(KATAKANA))
        elif roll < 0.85:
            words.append(rng.choice(ADJECTIVES))
        elif roll < 0.93:
            words.append(" " + rng.choice(ASCII_WORDS) + " ")
        else:
            words.append(rng.choice(SYMBOLS))
        words.append(rng.choice(PARTICLES))
        if rng.random() < 0.2:
            words.append("、")
    words.append(rng.choice(VERBS))
    words.append(rng.choice(ENDINGS))
    return "".join(words)


def block(rng):
    lines = []
    chars = 0
    while chars < BLOCK_CHARS:
        line = "".join(sentence(rng) for _ in range(rng.randint(1, 4)))
        if rng.random() < 0.1:
            line = "「" + line + "」"
        lines.append(line + "\n")
        chars += len(line) + 1
    return "".join(lines)


def write_repeated(path, unit, size):
    """Writes whole copies of unit until the file holds at least size bytes."""
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(unit)
            written += len(unit)


MANPAGES = pathlib.Path("/usr/share/man/ja")


def manpages_sjis():
    """The installed Japanese manual pages' source lines in Shift_JIS, CRLF-ended."""
    pages = sorted(MANPAGES.rglob("*.gz"))
    if not pages:
        sys.exit(f"no manual pages in {MANPAGES}: run tools/install-deps --bench")
    lines = []
    for page in pages:
        for line in gzip.decompress(page.read_bytes()).decode("utf-8").split("\n"):
            try:
                lines.append(line.encode("shift_jis") + b"\r\n")
            except UnicodeEncodeError:
                pass  # a character outside JIS X 0208
    return b"".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--scale", type=int, default=1)
    args = parser.parse_args()
    folder = args.folder
    folder.mkdir(parents=True, exist_ok=True)

    text = block(random.Random(20261215))
    utf8 = text.encode("utf-8")
    sjis = text.replace("\n", "\r\n").encode("shift_jis")
    one_line = text.replace("\n", "　").encode("utf-8")

    write_repeated(folder / "utf8_1g.txt", utf8, GIB // args.scale)
    write_repeated(folder / "sjis_crlf_1g.txt", sjis, GIB * len(sjis) // len(utf8) // args.scale)
    head = utf8[:4096]
    (folder / "utf8_4k.txt").write_bytes(head[: head.rindex(b"\n") + 1])
    write_repeated(folder / "utf8_one_line_256m.txt", one_line, 256 * MIB // args.scale)
    write_repeated(folder / "sjis_manpages_1g.txt", manpages_sjis(), GIB // args.scale)


if __name__ == "__main__":
    main()
