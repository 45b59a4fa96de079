// How the writers' measures are counted, in plain words, Japanese and English, with the Unicode
// terms apart for those who want them (markup.js shows them). No DOM.
import {words} from './words.js';

const ja = {
  'about-characters': '{文字数}: 読む人が 1 文字と見るものを 1 文字と数えます。絵文字の家族 (👨‍👩‍👧)、国旗 (🇯🇵)、肌の色つきの' +
      '絵文字 (👍🏽)、半角の「ｶﾞ」、アクセントを組み合わせた「é」は、どれも 1 文字です。改行と、目に見えない' +
      '制御の文字 (ゼロ幅スペースなど) は数えません。',
  'about-without-spaces': '{空白を除く文字数}: 文字数から、スペース (半角、全角、ほかの幅のスペース) とタブを除いた数。',
  'about-lines': '{行数}: 改行の数。最後の改行のあとに文字があれば 1 を足します。空のテキストは 0 行です。',
  'about-paragraphs': '{段落数}: 空白でない文字を 1 つ以上含む行の数。空行と空白だけの行は数えません。',
  'about-manuscript': '{原稿用紙}: 1 行 20 マス、1 枚 20 行。どの行も新しいマスの行から書き、空行も 1 行使います。全角の文字は 1 マス、' +
      '半角の文字は 2 つで 1 マス (半角が奇数個のあとの全角の文字は次のマスから)。行に入らない文字は次の行に送りますが、' +
      '「、。，．」』）〕］｝〉》】’”！？」はいくつ続いても行末にぶら下げます。枚数は行数 ÷ 20 (切り上げ)。',
  'about-grid': '選んだマス目 (1 行の字数 × 1 枚の行数) でも同じ規則で数えます。選んだマス目はこのブラウザーが覚えておきます。',
  'about-notation': '{ルビと注記を数えない} を選ぶと、｜漢字《かんじ》や漢字《かんじ》の読み、《《傍点》》の記号、［＃…］の注記を' +
      '数えません (親文字と傍点の文字は数えます)。どの数も、記法を除いたテキストの数になります。',
  'unicode-terms': 'Unicode の用語で',
  'about-unicode': [
    '文字: Unicode 12.1.0 の拡張書記素クラスター (UAX #29、調整なし)。改行 (LF、CR、CR LF) と、書式制御文字 (一般カテゴリ Cf) ' +
        '1 つだけのもの、タブのほかの制御文字 (Cc) 1 つだけのものは数えません。',
    '空白: タブと、一般カテゴリ Zs の文字 (U+0020、U+00A0、U+1680、U+2000〜U+200A、U+202F、U+205F、U+3000) 1 つだけのもの。',
    '全角の文字: 最初のコードポイントの East Asian Width が W、F、A の文字。ぶら下げも最初のコードポイントで決めます。',
    '全角文字数と半角バイト数は、コンソール版と同じくコードポイントごとに数えます。',
  ],
};

const en = {
  'about-characters': 'Characters: what a reader sees as one character counts as one. A family emoji (👨‍👩‍👧), a flag (🇯🇵), an emoji with a skin tone (👍🏽), a half-width ' +
      '「ｶﾞ」 and an 「é」 made with a combining accent are one character each. Line ends and invisible control characters (a zero width space…) are not counted.',
  'about-without-spaces': 'Characters without spaces: the characters less spaces (half-width, ideographic, or of any other width) and tabs.',
  'about-lines': 'Lines: the line ends, plus one when text follows the last; an empty text has none.',
  'about-paragraphs': 'Paragraphs: the lines that hold at least one character other than a space.',
  'about-manuscript': 'Manuscript paper: rows of 20 cells, 20 rows a sheet. Each line starts a new row; an empty line takes one. A full-width character takes a cell, two ' +
      'half-width ones share one (a full-width character after an odd number of half-width ones starts at the next cell). A character that does not fit starts ' +
      'the next row, except 、。，．」』）〕］｝〉》】’”！？, which hang at the end of the row. Sheets = rows ÷ 20, rounded up.',
  'about-grid': 'The grid you choose (characters a row × rows a page) is counted by the same rules, and this browser remembers it.',
  'about-notation': 'With "Leave ruby and notes out", the readings of ｜漢字《かんじ》 and 漢字《かんじ》, the marks of 《《傍点》》 and the notes ［＃…］ are not counted ' +
      '(the base and the emphasised text are): every measure is of the text without them.',
  'unicode-terms': 'In Unicode\'s terms',
  'about-unicode': [
    'A character: an extended grapheme cluster of Unicode 12.1.0 (UAX #29, not tailored). Not counted: line ends (LF, CR, CR LF), and one format character ' +
        '(General Category Cf) or one control character (Cc) other than tab alone.',
    'A space: a tab or one character of General Category Zs (U+0020, U+00A0, U+1680, U+2000–U+200A, U+202F, U+205F, U+3000) alone.',
    'A full-width character: one whose first code point is of East Asian Width W, F or A; its first code point also says whether it hangs.',
    'The full-width characters and half-width bytes are counted per code point, as the console program counts them.',
  ],
};

export const ruleWords = {ja, en};
export const ruleWordsFor = (say) => (say === words.ja ? ja : en);
