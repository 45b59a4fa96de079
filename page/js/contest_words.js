// The words of the settings and of the list's newer actions, Japanese and English, beside the
// page's (words.js): contest mode's setting, its verdicts and the chars ÷ 400 figure, the notation
// setting, keeping both of two files, a clear undone. No DOM.
import {isPaper, words} from './words.js';

const ja = {
  refusal: {
    utf16: 'このファイルは UTF-16 (メモ帳の「Unicode」) で保存されています。テキストエディターで UTF-8 で保存し直してください。',
    'word-document': 'このファイルは Word 文書 (.docx) などの Office のファイルです。名前を .docx にして加えるか、Word で .docx として保存してください。',
    'old-word-document': 'このファイルは古い形式の Word 文書 (.doc) などです。Word で開いて .docx 形式で保存し直してから、もう一度追加してください。',
    'open-document': 'このファイルは LibreOffice などの文書 (.odt) です。LibreOffice で開いて Word 形式 (.docx) で保存し直してから、もう一度追加してください。',
    'rich-text': 'このファイルはリッチテキスト (.rtf、ワードパッドの形式) です。テキスト (UTF-8) か Word 形式 (.docx) で保存し直してください。',
    pdf: 'このファイルは PDF です。元の文書 (Word やテキスト) を追加してください。',
    'too-short': 'ファイルが短すぎて、文字コードを判定できません (ごく短い文章は別の文字コードと判定されることがあります)。',
  },
  'count-as': (label) => `${label} のテキストとして数える`,
  'count-as-why': (label) => `このファイルは ${label} として正しく読めます。${label} のテキストなら、そのまま数えられます。`,
  'counted-as-note': '判定できなかったファイルを、指定した文字コードで数えました。コンソール版はこのファイルを読まないので、9 行の結果はありません。',
  'keep-both': '両方残す',
  cleared: (n) => `${n} ファイルを一覧から消しました。`,
  notation: 'ルビと注記を数えない (｜漢字《かんじ》、《《傍点》》、［＃…］。Web 小説や青空文庫の記法)',
  'contest-heading': 'コンテストの目標',
  'target-min': '下限 (以上)',
  'target-max': '上限 (以下)',
  'target-measure': '数えるもの',
  'measure-characters': '文字数',
  'measure-characters-without-spaces': '空白を除く文字数',
  'measure-sheets': '原稿用紙 (20×20) の枚数',
  'measure-chosen-sheets': '選んだマス目の枚数',
  'one-work': '一覧のファイルを 1 つの作品として数える (一覧の順に、ファイルごとに新しい行から)',
  'target-invalid': '目標は 0 以上の整数で入れてください (空欄は目標なし)。',
  'target-note': '目標と「1 つの作品」はこのブラウザーが覚えておきます。',
  target: '目標',
  unit: (unit, grid) => (unit === 'characters' ? '字' : isPaper(grid) ? '枚' : 'ページ'),
  short: (n, u) => `あと ${n} ${u}`,
  over: (n, u) => `${n} ${u}超過`,
  met: (spare, u) => (spare === null ? '目標を満たしています' : `目標を満たしています (上限まで ${spare} ${u})`),
  'by-400': '原稿用紙換算 (文字数 ÷ 400)',
  'n-sheets': (n) => `${n} 枚`,
  'about-by-400': '{原稿用紙換算}: 多くの文字数カウンターが「原稿用紙換算」と呼ぶ数で、文字数を 400 で割って切り上げたものです。' +
      '改行や空行、行末のぶら下げを考えないので、マス目に書いた枚数より少なくなります。',
  'total-one-work': '合計の行数と枚数は、一覧のファイルを順に 1 つの原稿として書いたものです (ファイルごとに新しい行から)。',
};

const en = {
  refusal: {
    utf16: 'This file is saved as UTF-16 (Notepad\'s "Unicode"). Save it again as UTF-8 in a text editor.',
    'word-document': 'This file is a Word document (.docx) or another Office file. Name it .docx and add it again, or save it as .docx in Word.',
    'old-word-document': 'This file is an old Word document (.doc) or the like. Open it in Word, save it as .docx, then add it again.',
    'open-document': 'This file is a LibreOffice document (.odt) or the like. Open it in LibreOffice, save it in Word\'s format (.docx), then add it again.',
    'rich-text': 'This file is rich text (.rtf, WordPad\'s format). Save it again as text (UTF-8) or in Word\'s format (.docx).',
    pdf: 'This file is a PDF. Add the document it was made from (Word or text) instead.',
    'too-short': 'The file is too short for its encoding to be told (a very short text may be judged another encoding).',
  },
  'count-as': (label) => `Count it as ${label} text`,
  'count-as-why': (label) => `This file reads correctly as ${label}. If it is ${label} text, it can be counted as it is.`,
  'counted-as-note': 'A file whose encoding could not be told, counted in the encoding chosen. The console program does not read it, so there is no nine-line report.',
  'keep-both': 'Keep both',
  cleared: (n) => `Cleared ${n} ${n === 1 ? 'file' : 'files'} from the list.`,
  notation: 'Leave ruby and notes out (｜漢字《かんじ》, 《《傍点》》, ［＃…］: the notation of web-novel sites and Aozora Bunko)',
  'contest-heading': 'Contest target',
  'target-min': 'At least',
  'target-max': 'At most',
  'target-measure': 'Of',
  'measure-characters': 'characters',
  'measure-characters-without-spaces': 'characters without spaces',
  'measure-sheets': 'sheets of manuscript paper (20 × 20)',
  'measure-chosen-sheets': 'sheets of the grid chosen',
  'one-work': 'Count the files of the list as one work (in list order, each file from a new line)',
  'target-invalid': 'Enter a whole number of 0 or more (blank for none).',
  'target-note': 'This browser remembers the target and "one work".',
  target: 'Target',
  unit: (unit, grid, n) => {
    const word = unit === 'characters' ? 'character' : isPaper(grid) ? 'sheet' : 'page';
    return n === '1' ? word : `${word}s`;
  },
  short: (n, u) => `${n} ${u} to go`,
  over: (n, u) => `${n} ${u} over`,
  met: (spare, u) => (spare === null ? 'Target met' : `Target met (${spare} ${u} to spare)`),
  'by-400': 'Sheets by 400 (characters ÷ 400)',
  'n-sheets': (n) => `${n} ${n === '1' ? 'sheet' : 'sheets'}`,
  'about-by-400': 'Sheets by 400: what most character counters call 原稿用紙換算, the characters ÷ 400, rounded up. It ignores line ends, empty lines and hanging' +
      ' punctuation, so it is fewer than the sheets laid out on the grid.',
  'total-one-work': 'The total rows and sheets are the files of the list written in order as one manuscript (each file from a new line).',
};

export const contestWords = {ja, en};
// The contest words in the language of the page's words.
export const contestWordsFor = (say) => (say === words.ja ? ja : en);

// A verdict (contest.judge) in words, its numbers grouped.
export function verdictWords(c, v, group) {
  const n = (x) => group(x);
  const unit = (x) => c.unit(v.unit, v.grid, n(x));
  if (v.met) return c.met(v.spare === null ? null : n(v.spare), v.spare === null ? '' : unit(v.spare));
  return v.short !== undefined ? c.short(n(v.short), unit(v.short)) : c.over(n(v.over), unit(v.over));
}
