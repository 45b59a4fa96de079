// The messages between the page and its worker, made here for both sides, so that each message
// is written once. The page asks the worker to measure one file at a time; the worker, which may
// not read a File in every engine, asks the page for the file's bytes slice by slice while the
// core reads; the core tells which pass it is in and how far it has read; then it answers in
// fields. A file is also counted in parts by counting workers while the worker detects
// (part_dealer.js): the page passes the parts from the worker to them and their answers back (a
// MessagePort between workers would be simpler, but Firefox copies what crosses one, and
// slowly).

export const protocol = {
  // Page to worker. grid: the writer's ({columns, rows}, and notation: true to leave ruby and notes
  // out of the writers' measures); pasted: the Blob is text, UTF-8, to be counted with no
  // detection.
  // as: 'utf-8' or 'SHIFT_JIS' to count the file as that text, strictly, with nothing detected.
  measure: (name, size, grid, pasted = false, as = null) => ({measure: {name, size, grid, pasted, as}}),
  // What a file refused for its encoding most likely is, from its first bytes and the detector's
  // verdict (null when it reached none): answered {refusal} (page_entry_browser.cpp).
  refusal: (name, size, verdict) => ({refusal: {name, size, verdict}}),
  // The bytes from offset to end of the file being measured: an ArrayBuffer, or null when the
  // page could not read them.
  slice: (id, bytes) => ({slice: {id, bytes}}),
  // How many counting workers the worker has.
  counters: (n) => ({counters: n}),

  // Worker to page.
  read: (id, offset, end) => ({read: {id, offset, end}}),
  // pass: 1 for the first read of the file, then 2 and 3 (reading_pass in byte_source.h);
  // fraction: how far that pass has read, 0 to 1.
  progress: (pass, fraction) => ({progress: {pass, fraction}}),
  // The core's answer, JSON: {report, label, fullwidth, halfwidth}, or {error, kind, cause} where
  // kind is unreadable, encoding, bytes or memory and cause a name such as not_found (both from
  // page_entry_browser.cpp), with label for encoding (the detector's verdict, absent when it
  // reached none) and for bytes, and line, offset and bytes (in hex) for bytes. Also measures:
  // {characters, charactersWithoutSpaces, lines, paragraphs, manuscriptRows, manuscriptSheets
  // (20 × 20), chosenRows, chosenSheets (the grid)}, read in a pass of its own (4). Pasted text's
  // answer is {fullwidth, halfwidth, measures}, or {error, kind} (unreadable or memory). Or
  // {kind: 'long-line', longest}: a line longer than the worker holds for the detector, in bytes.
  answer: (json) => ({answer: JSON.parse(json)}),
  // Before the answer: the worker's WebAssembly memory, which never shrinks, has grown to `bytes`
  // for a long line. The page has fresh workers take over once it has the answer.
  grown: (bytes) => ({grown: bytes}),

  // Worker to page: the message for counting worker `to` (0 .. counters − 1). The counting
  // workers' answers go to the worker as they are.
  deal: (to, message) => ({deal: {to, message}}),

  // Worker to a counting worker, about the file numbered `file`: part k starts at `from` in the
  // file, to be counted with the decoder guessed (a number, the core's) on the grid; its bytes
  // follow in pieces (Uint8Array), then its end.
  part: (file, k, from, guess, grid) => ({part: {file, k, from, guess, grid}}),
  piece: (file, bytes) => ({piece: {file, bytes}}),
  partEnd: (file) => ({partEnd: {file}}),
  // Back: n bytes of a piece were counted; the part's measuring (the core's fields, an Array), or
  // null when the guess rejected its bytes.
  taken: (file, n) => ({taken: {file, n}}),
  counted: (file, k, fields) => ({counted: {file, k, fields}}),

  // Page to the manuscript view's worker: the text, a Blob (a File is one: posted, it is a handle,
  // not a copy), then the cells of sheets first..last (from 1) on the grid, its bytes decoded as
  // label (one of the four) names.
  manuscriptText: (blob) => ({manuscriptText: {blob}}),
  manuscriptDraw: (id, label, grid, first, last) =>
    ({manuscriptDraw: {id, label, grid, first, last}}),
  // The worker asks for the text's slices (read, answered slice) where it cannot read the Blob.
  // Back: whether the worker holds the text; the cells (manuscript_browser.cpp's JSON:
  // {sheets, cells: [[sheet, row, column, half, hangs, text, narrow]...]} or {error}).
  manuscriptHeld: (held) => ({manuscriptHeld: held}),
  manuscriptCells: (id, json) => ({manuscriptCells: {id, answer: JSON.parse(json)}}),

  // Which of the above a message is: the name of its one field.
  kind: (message) => Object.keys(message)[0],
};
