// The page's words, Japanese and English, and the plain words for each kind of failure. No DOM:
// the views take their words from here (language.js), the tests read them as they are.

// A grid of 20 a row is manuscript paper, counted in sheets; any other (文庫 42 × 17, 40 × 30) in
// pages.
export const isPaper = (grid) => grid.columns === 20;
// project()'s, put in when the page is built; shown beside every result, never inside the report.
const version = '@VERSION@';
export const words = {
  ja: {
    lead: 'テキストファイルの文字コードを判定し、{全角文字数}と{半角バイト数}を数えます。',
    private: 'ファイルはこの端末の中だけで読まれ、どこにも送られません。',
    drop: 'テキストファイルや Word 文書 (.docx)、フォルダーをここにドロップするか、選んでください(いくつでも追加できます)。',
    choose: 'ファイルを選ぶ',
    'choose-folder': 'フォルダーを選ぶ',
    cancel: 'すべて中止',
    summary: 'まとめ',
    file: 'ファイル',
    encoding: '文字コード',
    fullwidth: '全角文字数',
    halfwidth: '半角バイト数',
    size: 'ファイルサイズ',
    bytes: (n) => `${n} バイト`,
    total: '合計',
    'total-halfwidth-rule': '各ファイルの和',
    rule: (h) => `= ${h} ÷ 2 {(切り上げ)}`,
    'total-note': '合計の{全角文字数}は、プログラムと同じく、合計の{半角バイト数}を 2 で割って切り上げたものです。そのため' +
        '、各ファイルの{全角文字数}の和とは 1 ずつ違うことがあります。測定できなかったファイルは合計に含みません' +
        '。',
    'copy-tsv': '表をコピー (タブ区切り)',
    'save-csv': 'CSV で保存',
    clear: 'すべて消す',
    'tsv-copied': '表をコピーしました',
    copy: '結果をコピー',
    copied: 'コピーしました',
    remove: '削除',
    'cancel-one': '中止',
    waiting: '待機中',
    measuring: '測定中',
    done: '完了',
    failed: '測定できません',
    cancelled: '中止しました',
    working: (name, k, n) => `測定中: ${name} (${k}/${n})`,
    pass: (pass, percent) => pass === 1 ? `読み込み中 ${percent}%`
        : pass === 2 ? `2 回目の読み込み中 ${percent}% (1 回目の読み込みで数えきれなかったため、文字コードを確かめながら読み直しています)`
        : pass === 3 ? `${pass} 回目の読み込み中 ${percent}% (読めないバイトが何行目にあるかを数えています)`
        : `文字数、行数、原稿用紙の枚数を数えています ${percent}%`,
    announceDone: (name, f, h) => `${name}: 全角文字数 ${f}、半角バイト数 ${h}`,
    announceFailed: (name) => `${name}: 測定できません`,
    announceIdle: (n, f, h, failed = 0) => `${n} ファイルを測定しました${failed ? ` (${failed} ファイルは測定できませんでした)` : ''}。` +
        `合計: 全角文字数 ${f}、半角バイト数 ${h}`,
    why: {
      ascii: '英数字と記号だけのファイルです。日本語の原稿として数えるには、UTF-8 (BOM 付き) で保存し直してください。',
      encoding: (label) => `この文字コード (${label}) は数えられません。テキストエディターで UTF-8 で保存し直してから、もう一度追加してください。`,
      empty: '空のファイル (0 バイト) です。数える文章がありません。保存し忘れていないか、別のファイルを選んでいないか確かめてください。',
      unknown: '文字コードを判定できません。テキストファイルでない (画像、Word の文書、PDF など) か、文字の少ないファイル' +
          'かもしれません。テキストファイルなら、UTF-8 で保存し直してください。',
      bytes: 'ファイルの途中に、その文字コードでは読めないバイトがあります。ファイルが途中で切れているか、別の文字' +
          'コードの文章が混ざっているかもしれません。下の行とバイトの位置をテキストエディターで確かめ、UTF-8 で保' +
          '存し直してください。',
      unreadable: 'ファイルを読み込めませんでした。移動、削除、変更されていないか確かめて、もう一度選んでください。',
      memory: 'メモリが足りません。ほかのタブやアプリを閉じてから、もう一度試してください。',
      'long-line': (mib) => `1 行が ${mib} MiB より長いファイルです (改行がないか、CR だけで改行しています)。ページは文字コード` +
          `を判定するために 1 行をまるごとメモリに置くので、1 行 ${mib} MiB までしか数えられません。コンソール版の habakazu なら数えら` +
          'れます。または、テキストエディターで改行 (LF か CR LF) を入れて保存し直してから、もう一度追加してください。',
      'word-protected': 'この Word 文書はパスワードで保護されているか、古い形式 (.doc) のファイルです。Word でパスワードを外し、.docx' +
          ' 形式で保存し直してから、もう一度追加してください。',
      'word-not-zip': 'この .docx ファイルは Word 文書の形式になっていません。Word で開けるか確かめ、開けたら .docx 形式で保存し直してください。',
      'word-no-document': 'この .docx ファイルには Word 文書の本文がありません。ほかのアプリのファイルかもしれません。Word で開けるか' +
          '確かめてください。',
      'word-broken': 'この Word 文書は壊れているか、途中で切れています。Word で開けるか確かめ、開けたら保存し直してから、もう一' +
          '度追加してください。',
    },
    // What the 文字コード column and a result say of the encoding: the program's label in a
    // writer's words; the report keeps the program's own.
    labels: {'utf-8': 'UTF-8', 'utf-8-sig': 'UTF-8 (BOM 付き)', SHIFT_JIS: 'Shift_JIS', CP932: 'CP932 (Windows)',
             pasted: 'テキスト (Unicode)', 'utf-8-as': 'UTF-8 (指定)', 'SHIFT_JIS-as': 'Shift_JIS (指定)'},
    // A failure in that column, in a few words.
    reason: {
      ascii: '英数字と記号だけ',
      encoding: (label) => `${label} (数えられない文字コード)`,
      empty: '空のファイル',
      unknown: '文字コードが分からない',
      bytes: '読めないバイトがある',
      unreadable: '読み込めない',
      memory: 'メモリ不足',
      'long-line': '1 行が長すぎる',
      'word-protected': 'パスワード保護か古い .doc',
      'word-not-zip': 'Word 文書の形式でない',
      'word-no-document': 'Word 文書の本文がない',
      'word-broken': '壊れた Word 文書',
    },
    about: '数え方',
    'about-fullwidth': '{全角文字数} = {半角バイト数} ÷ 2 {(切り上げ)}。半角の文字は 2 つで 1 文字と数えます。例: 「あいうABCD」は 3 +' +
        ' 4 ÷ 2 = 5 で、7 ではありません。',
    'about-halfwidth': '{半角バイト数}: 全角の文字 (Unicode 12.1.0 の East Asian Width が W、F、A の文字) を 2、ほかの文字を 1 として足したも' +
        'の。改行 (CR、LF) は数えません。',
    'about-size': '{ファイルサイズ}: ファイルのバイト数。同じ文章でも文字コードによって変わります。',
    characters: '文字数',
    'characters-without-spaces': '空白を除く文字数',
    lines: '行数',
    paragraphs: '段落数',
    paper: (g) => (isPaper(g) ? `原稿用紙 (${g.columns}×${g.rows})` : `マス目 (${g.columns}×${g.rows})`),
    sheets: (g) => (isPaper(g) ? `原稿用紙 (${g.columns}×${g.rows}) 枚` : `${g.columns}×${g.rows} ページ`),
    rows: (g) => (isPaper(g) ? `原稿用紙 (${g.columns}×${g.rows}) 行` : `${g.columns}×${g.rows} 行`),
    'sheets-rows': (sheets, rows, g) => `${sheets} ${!g || isPaper(g) ? '枚' : 'ページ'} / ${rows} 行`,
    'about-measures': '文字数、行数、原稿用紙の数え方',
    'total-sheets-note': '合計の原稿用紙の枚数は、各ファイルの枚数の和です。作品はそれぞれ新しい用紙から書き始め、コンテストも' +
        '作品ごとの枚数で数えるためです (行数の合計を 20 で割った数より多くなることがあります)。',
    'grid-label': '原稿用紙 (20×20) のほかに数えるマス目',
    'grid-20x20': 'なし (20×20 のみ)',
    'grid-40x30': '40×30',
    'grid-42x17': '42×17 (文庫)',
    'grid-custom': '自分で決める',
    'grid-columns': '1 行の字数',
    'grid-rows': '1 枚の行数',
    'grid-invalid': '1 から 999 までの整数を入れてください。',
    replaced: (before) => `同じ名前のファイルを置き換えました。前の結果: ${before}`,
    'earlier-done': (f, h) => `全角文字数 ${f}、半角バイト数 ${h}`,
    'earlier-none': '(まだ測定していませんでした)',
    undo: '元に戻す',
    'word-note': 'Word 文書は本文だけを数えます (ふりがなと削除した変更履歴を除きます。脚注、ヘッダー、フッター、コメントは数えません)。',
    'paste-heading': 'テキストを貼り付けて数える',
    'paste-label': 'ここに入力または貼り付けたテキストを、文字コードを判定せずにそのまま数えます。{全角文字数}と{半角バイ' +
        'ト数}は、{UTF-8 (BOM 付き)} で保存したファイルをコンソール版が数えた数と同じです。',
    'pasted-note': '貼り付けたテキストは文字コードを判定せず、そのまま数えます (UTF-8 (BOM 付き) で保存したファイルと同じ数になります)。',
    'paste-empty': 'テキストを入力すると数えます。',
    'paste-add': '一覧に加える',
    pasted: (k) => `貼り付けたテキスト ${k}.txt`,
    'made-with': `habakazu ${version} で測定しました`,
    licences: 'ライセンスと、組み込まれているソフトウェア',
  },
  en: {
    lead: 'Detects the encoding of text files and counts their full-width characters and half-width bytes.',
    private: 'Your files are read on this device only and are sent nowhere.',
    drop: 'Drop text files, Word documents (.docx) or folders here, or choose them (add as many as you like).',
    choose: 'Choose files',
    'choose-folder': 'Choose a folder',
    cancel: 'Cancel all',
    summary: 'Summary',
    file: 'File',
    encoding: 'Encoding',
    fullwidth: 'Full-width characters',
    halfwidth: 'Half-width bytes',
    size: 'File size',
    bytes: (n) => `${n} bytes`,
    total: 'Total',
    'total-halfwidth-rule': 'sum of the files',
    rule: (h) => `= ${h} ÷ 2, {rounded up}`,
    'total-note': 'As in the program, the total full-width characters are the total half-width bytes halved and rounded up, so they may differ by one per file from the s' +
        'um of the files\' full-width counts. Files that could not be measured are left out of the total.',
    'copy-tsv': 'Copy table (tab-separated)',
    'save-csv': 'Save as CSV',
    clear: 'Clear all',
    'tsv-copied': 'Table copied',
    copy: 'Copy report',
    copied: 'Copied',
    remove: 'Remove',
    'cancel-one': 'Cancel',
    waiting: 'Waiting',
    measuring: 'Measuring',
    done: 'Done',
    failed: 'Not measured',
    cancelled: 'Cancelled',
    working: (name, k, n) => `Measuring ${name} (${k} of ${n})`,
    pass: (pass, percent) => pass === 1 ? `Reading, ${percent}%`
        : pass === 2 ? `Second read, ${percent}% (the first read could not settle the counts, so the file is read again, checking its encoding)`
        : pass === 3 ? `Read ${pass}, ${percent}% (finding the line of the unreadable bytes)`
        : `Counting characters, lines and manuscript sheets, ${percent}%`,
    announceDone: (name, f, h) => `${name}: ${f} full-width characters, ${h} half-width bytes`,
    announceFailed: (name) => `${name}: not measured`,
    announceIdle: (n, f, h, failed = 0) => `${n} ${n === 1 ? 'file' : 'files'} measured${failed ? ` (${failed} could not be)` : ''}. ` +
        `Total: ${f} full-width characters, ${h} half-width bytes`,
    why: {
      ascii: 'This file holds only ASCII letters, digits and symbols. To count it as a Japanese manuscript, save it again as UTF-8 with a signature (BOM).',
      encoding: (label) => `This encoding (${label}) cannot be counted. Save the file again as UTF-8 in a text editor, then add it again.`,
      empty: 'The file is empty (0 bytes): there is no text to count. Check that it was saved, and that it is the file you meant.',
      unknown: 'The encoding cannot be told. The file may not be text (a picture, a Word document, a PDF…) or hold too few characters. If it is text, save it again as UTF-8.',
      bytes: 'Part of the file cannot be read in its encoding: it may have been cut short, or text in another encoding mixed in. Look at the line and byte offset be' +
          'low in a text editor, then save the file again as UTF-8.',
      unreadable: 'The file could not be read. Check that it has not been moved, deleted or changed, and choose it again.',
      memory: 'There is not enough memory. Close other tabs or apps and try again.',
      'long-line': (mib) => `A line of this file is longer than ${mib} MiB (it has no line breaks, or breaks lines with CR alone). To ` +
          `tell the encoding, the page holds each line whole in memory, so it counts lines of up to ${mib} MiB only. The console program ` +
          'habakazu counts the file; or put line breaks (LF or CR LF) in with a text editor, save it again, and add it again.',
      'word-protected': 'This Word document is protected by a password, or is in the old .doc format. Remove the password in Word and save it as .docx, then add it again.',
      'word-not-zip': 'This .docx file is not in the form of a Word document. Check that Word opens it, and if it does, save it again as .docx.',
      'word-no-document': 'This .docx file holds no Word document body: it may come from another app. Check that Word opens it.',
      'word-broken': 'This Word document is damaged or cut short. Check that Word opens it, and if it does, save it again, then add it again.',
    },
    labels: {'utf-8': 'UTF-8', 'utf-8-sig': 'UTF-8 (with BOM)', SHIFT_JIS: 'Shift_JIS', CP932: 'CP932 (Windows)',
             pasted: 'Text (Unicode)', 'utf-8-as': 'UTF-8 (as chosen)', 'SHIFT_JIS-as': 'Shift_JIS (as chosen)'},
    reason: {
      ascii: 'ASCII only',
      encoding: (label) => `${label} (an encoding not counted)`,
      empty: 'empty file',
      unknown: 'encoding not told',
      bytes: 'unreadable bytes',
      unreadable: 'could not be read',
      memory: 'out of memory',
      'long-line': 'line too long',
      'word-protected': 'password or old .doc',
      'word-not-zip': 'not a Word document',
      'word-no-document': 'no document body',
      'word-broken': 'damaged Word document',
    },
    about: 'How these are counted',
    'about-fullwidth': 'Full-width characters = half-width bytes ÷ 2, rounded up: two half-width characters count as one. For example, 「あいうABCD」 is 3 + 4 ÷ 2 = 5, not 7.',
    'about-halfwidth': 'Half-width bytes: each full-width character (East Asian Width W, F or A in Unicode 12.1.0) counts 2, any other 1. Line ends (CR, LF) are not counted.',
    'about-size': 'File size: the file\'s bytes; the same text takes more or fewer in another encoding.',
    characters: 'Characters',
    'characters-without-spaces': 'Characters without spaces',
    lines: 'Lines',
    paragraphs: 'Paragraphs',
    paper: (g) => (isPaper(g) ? `Manuscript paper (${g.columns} × ${g.rows})` : `Pages (${g.columns} × ${g.rows})`),
    // No line breaks inside a grid: a narrow heading wraps before it.
    sheets: (g) => `${isPaper(g) ? 'Sheets' : 'Pages'} (${g.columns}\u00a0×\u00a0${g.rows})`,
    rows: ({columns, rows}) => `Rows (${columns}\u00a0×\u00a0${rows})`,
    'sheets-rows': (sheets, rows, g) => `${sheets} ${!g || isPaper(g) ? 'sheet' : 'page'}${sheets === '1' ? '' : 's'} / ${rows} ${rows === '1' ? 'row' : 'rows'}`,
    'about-measures': 'How characters, lines and sheets are counted',
    'total-sheets-note': 'The total sheets are the sum of each file\'s sheets: every work starts on a new sheet, and a contest counts each work\'s sheets (so the total may be m' +
        'ore than the total rows ÷ 20).',
    'grid-label': 'Besides manuscript paper (20 × 20), count on',
    'grid-20x20': 'nothing more (20 × 20 only)',
    'grid-40x30': '40 × 30',
    'grid-42x17': '42 × 17 (bunko)',
    'grid-custom': 'a grid of my own',
    'grid-columns': 'Characters a row',
    'grid-rows': 'Rows a page',
    'grid-invalid': 'Enter whole numbers from 1 to 999.',
    replaced: (before) => `Replaced a file of the same name. Its earlier result: ${before}`,
    'earlier-done': (f, h) => `${f} full-width characters, ${h} half-width bytes`,
    'earlier-none': '(not measured yet)',
    undo: 'Undo',
    'word-note': 'A Word document is counted by its body text (ruby and deleted tracked changes left out; footnotes, headers, footers and comments not counted).',
    'paste-heading': 'Count pasted text',
    'paste-label': 'Text typed or pasted here is counted as it is, with no encoding to detect: its full-width characters and half-width bytes are what the console program' +
        ' counts in the text saved as UTF-8 with a signature (BOM).',
    'pasted-note': 'Pasted text is counted as it is, with no encoding to detect (as the text saved as UTF-8 with a signature would be).',
    'paste-empty': 'Type some text to count it.',
    'paste-add': 'Add to the list',
    pasted: (k) => `pasted text ${k}.txt`,
    'made-with': `Measured with habakazu ${version}`,
    licences: 'Licences, and the software inside this page',
  },
};
// The words for the browser's language: Japanese for Japanese, English for any other.
export function wordsFor(language) {
  return (language || 'ja').toLowerCase().startsWith('ja') ? words.ja : words.en;
}

// Numbers grouped by thousands, as the words' language writes them.
export function grouping(say) {
  const grouped = new Intl.NumberFormat(say === words.ja ? 'ja-JP' : 'en-US');
  return (n) => grouped.format(n);
}

// Which plain words a failure takes, from its kind, the detector's verdict and the file's size.
export function whyKey(say, result, size) {
  if (result.kind === 'encoding') {
    const label = result.label;
    if (label !== undefined) return label === 'ASCII' ? 'ascii' : 'encoding';
    return size === 0 ? 'empty' : 'unknown';
  }
  return result.kind in say.why ? result.kind : 'unreadable';
}
export function why(say, result, size) {
  const key = whyKey(say, result, size);
  if (key === 'long-line') return say.why[key](result.longest / (1024 * 1024));
  return key === 'encoding' ? say.why.encoding(result.label) : say.why[key];
}

// The encoding as a writer reads it, or for a failure why, in a few words.
export function encodingWords(say, result, size) {
  if (result.fullwidth !== undefined) return say.labels[result.label] || result.label;
  const key = whyKey(say, result, size);
  return key === 'encoding' ? say.reason.encoding(result.label) : say.reason[key];
}
