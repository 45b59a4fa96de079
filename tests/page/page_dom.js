// The page's own markup (page.html) as a browser has it, in a DOM from Debian's jsdom (node-jsdom:
// tools/install-deps --test; without it the tests using it say they are skipped), in Japanese, as
// a Japanese browser shows it; and what the views' tests share.
import fs from 'node:fs';
import {debianModule} from './debian_module.js';

const jsdom = debianModule('jsdom');
export const skip = jsdom ? false : 'node-jsdom is not installed';

// A fresh page, its words put in (markup.js); the views it gives are the modules, which read the
// browser's language as they load.
let views = null;
export async function page() {
  const html = fs.readFileSync(new URL('../../page/page.html', import.meta.url), 'utf8');
  const {window} = new jsdom.JSDOM(html);
  window.matchMedia = () => ({matches: false});
  window.HTMLElement.prototype.scrollIntoView = function () {};
  for (const name of ['document', 'window', 'Event']) globalThis[name] = window[name];
  Object.defineProperty(globalThis, 'navigator', {value: {language: 'ja-JP'}, configurable: true});
  globalThis.matchMedia = window.matchMedia;
  views ??= {
    markup: await import('../../page/js/markup.js'),
    file: await import('../../page/js/file_view.js'),
    summary: await import('../../page/js/summary_view.js'),
    paste: await import('../../page/js/paste_view.js'),
    grid: await import('../../page/js/grid_view.js'),
  };
  views.markup.fillMarkup();
  return {document: window.document, views};
}

export const measures = {characters: 1234, charactersWithoutSpaces: 1200, lines: 30, paragraphs: 12,
                         manuscriptRows: 75, manuscriptSheets: 4, chosenRows: 40, chosenSheets: 2};
export const answer = (halfwidth) => ({report: '\n文字コード =  utf-8\n', label: 'utf-8',
                                       fullwidth: Math.ceil(halfwidth / 2), halfwidth, measures});
const noActions = {onCancel() {}, onRemove() {}, onUndo() {}};
// Files added to the list and shown, each measured with its answer (none: left waiting).
export function shownFiles(views, list, files, grid = {columns: 20, rows: 20}) {
  return files.map(([path, result]) => {
    const {entry, replaced} = list.add({size: 10}, path);
    views.file.showEntry(entry, replaced, noActions);
    if (result) {
      list.begin(entry);
      list.finish(entry, result, grid);
      views.file.showResult(entry);
    }
    return entry;
  });
}
