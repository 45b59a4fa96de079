// The grid a writer counts on besides 20 × 20: the presets' and the writer's own numbers as typed,
// and the one remembered in the browser's storage. No DOM.

// The grid a writer sets: columns × rows a page. 400字詰め原稿用紙 is measured always, so that grid
// chosen adds nothing.
export const manuscriptPaper = {columns: 20, rows: 20};
export const sameGrid = (a, b) => a.columns === b.columns && a.rows === b.rows;
// The grid of the two numbers as typed, or null unless both are whole numbers from 1 to 999
// (full-width figures too: a Japanese input method types them).
export function parseGrid(columns, rows) {
  const number = (text) => {
    const plain = text.replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xfee0));
    return /^\s*[0-9]{1,3}\s*$/.test(plain) ? Number(plain) : 0;
  };
  const grid = {columns: number(String(columns)), rows: number(String(rows))};
  return grid.columns >= 1 && grid.rows >= 1 ? grid : null;
}
// The grid kept in the browser's storage as "40x30", or 20 × 20. A page opened from disk or in a
// private window may be refused the storage: it then forgets.
const gridKey = 'habakazu-grid';
export function loadGrid(storage) {
  try {
    const [columns, rows] = (storage().getItem(gridKey) || '').split('x');
    return parseGrid(columns, rows) || manuscriptPaper;
  } catch {
    return manuscriptPaper;
  }
}
export function saveGrid(storage, grid) {
  try {
    storage().setItem(gridKey, `${grid.columns}x${grid.rows}`);
  } catch {
    // Remembered for this page only.
  }
}
