// The manuscript view's words, Japanese and English, chosen as the page's are (words.js). No DOM.

const ja = {
  open: '原稿用紙で見る',
  title: '原稿用紙で見る',
  grid: 'マス目',
  paper: '原稿用紙 (20×20)',
  chosen: (g) => `選んだマス目 (${g.columns}×${g.rows})`,
  mode: '書き方',
  vertical: '縦書き',
  horizontal: '横書き',
  previous: '前へ',
  next: '次へ',
  // Manuscript paper is counted in sheets, any other grid in pages.
  unit: (pages) => (pages ? 'ページ' : '枚'),
  at: (n, total, pages) => `${n} / ${total} ${pages ? 'ページ' : '枚'}`,
  go: '移動',
  'go-to': (pages) => `${pages ? 'ページ' : '枚'}目に移動`,
  print: '印刷する',
  'print-from': 'から',
  'print-to': 'まで',
  'print-what': '印刷する範囲',
  close: '閉じる',
  drawing: '並べています…',
  empty: '原稿用紙に置く文字がありません。',
  failed: 'このテキストを並べられませんでした。',
  sheet: (n, total, pages) => `${n} / ${total} ${pages ? 'ページ' : '枚'}`,
  note: '1 マスに 1 文字。半角の文字は 2 つで 1 マス。行の終わりに入らない句読点と閉じかっこは、最後のマスの下(横書きでは右)にぶら下げます。',
};

const en = {
  open: 'See on manuscript paper',
  title: 'On manuscript paper',
  grid: 'Grid',
  paper: 'Manuscript paper (20 × 20)',
  chosen: (g) => `Grid chosen (${g.columns} × ${g.rows})`,
  mode: 'Writing',
  vertical: 'Vertical',
  horizontal: 'Horizontal',
  previous: 'Previous',
  next: 'Next',
  unit: (pages) => (pages ? 'pages' : 'sheets'),
  at: (n, total, pages) => `${n} / ${total} ${pages ? 'pages' : 'sheets'}`,
  go: 'Go',
  'go-to': (pages) => `Go to ${pages ? 'page' : 'sheet'}`,
  print: 'Print',
  'print-from': 'from',
  'print-to': 'to',
  'range-first': true,
  'print-what': 'What to print',
  close: 'Close',
  drawing: 'Laying out…',
  empty: 'There is no character to put on the grid.',
  failed: 'This text could not be laid out.',
  sheet: (n, total, pages) => `${n} / ${total} ${pages ? 'pages' : 'sheets'}`,
  note: 'One character a cell, two half-width characters to a cell. A mark or closing bracket that does not fit at a row\'s end hangs below the last cell (beside it, horizontally).',
};

export const manuscriptWordsFor = (language) =>
  ((language || 'ja').toLowerCase().startsWith('ja') ? ja : en);
export const manuscriptWords = {ja, en};
