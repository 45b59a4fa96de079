// How a row of the list is measured: a text file by the core in the workers (measurer.js), pasted
// text and a Word file's body text as text, with nothing detected.
import {WordFailure, wordText} from './docx.js';

// Text, not a file: Unicode already, so nothing is detected; counted as the program counts it
// saved as UTF-8 with a signature.
export const countText = (measurer, text, name, grid) =>
  measurer.measure(new Blob([text]), name, grid, true);

const isWord = (path) => /\.docx$/i.test(path);

// The answer for the entry (protocol.answer's fields, with the label shown for text), measured
// on the grid; parseXml(text) gives a Document or null (the browser's DOMParser on the page: a
// worker has none, so a Word file is read here).
export async function measureEntry(entry, grid, {measurer, parseXml}) {
  if (isWord(entry.path) && !entry.pasted) {
    let text;
    try {
      text = await wordText(entry.file, parseXml);
    } catch (e) {
      return {word: true, kind: e instanceof WordFailure ? `word-${e.kind}` : 'unreadable'};
    }
    if (entry.state !== 'measuring') return {cancelled: true};
    return {...await countText(measurer, text, entry.path, grid), label: 'Word (.docx)', word: true};
  }
  if (!entry.pasted) return measurer.measure(entry.file, entry.path, grid);
  const result = await countText(measurer, entry.file, entry.path, grid);
  return result.fullwidth === undefined ? result : {...result, label: 'pasted', pasted: true};
}
