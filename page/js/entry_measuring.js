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
  if (!entry.pasted) return measureFile(entry, grid, measurer);
  const result = await countText(measurer, entry.file, entry.path, grid);
  return result.fullwidth === undefined ? result : {...result, label: 'pasted', pasted: true};
}

// Verdicts of Japanese text in an encoding not measured here.
const otherJapanese = /^(EUC-JP|ISO-2022-JP)$/i;

// A text file; counted as the text the writer chose (entry.countAs) once they have. Refused for
// its encoding, a file says what it most likely is (refusal), and one that is valid UTF-8 or
// Shift_JIS read strictly says so (countAs), so that it can be counted as that text.
async function measureFile(entry, grid, measurer) {
  if (entry.countAs) {
    const counted = await measurer.measure(entry.file, entry.path, grid, false, entry.countAs);
    return counted.fullwidth === undefined ? counted : {...counted, label: `${entry.countAs}-as`};
  }
  const measured = await measurer.measure(entry.file, entry.path, grid);
  if (measured.kind !== 'encoding' || entry.file.size === 0) return measured;
  // What it most likely is, from its first bytes, as the console program tells it: a document of
  // another program is no text to count as any.
  const {refusal, cancelled} = await measurer.refusal(entry.file, entry.path, measured.label ?? null);
  if (cancelled) return {cancelled};
  const result = refusal ? {...measured, refusal} : measured;
  if (refusal && refusal !== 'too-short') return result;
  // Japanese text in an encoding not measured here often reads strictly as Shift_JIS (EUC-JP's
  // bytes as half-width kana) or UTF-8 (ISO-2022-JP's escapes as ASCII), but its counts would be
  // of other characters: it is converted, not counted as another text.
  if (otherJapanese.test(measured.label ?? '')) return result;
  for (const as of ['utf-8', 'SHIFT_JIS']) {
    const counted = await measurer.measure(entry.file, entry.path, grid, false, as);
    if (counted.cancelled) return counted;
    if (counted.fullwidth !== undefined) return {...result, countAs: as};
  }
  return result;
}
