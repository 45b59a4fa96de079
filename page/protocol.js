// The messages between the page and its worker, made here for both sides, so that each message
// is written once. The page asks the worker to measure one file at a time; the worker, which may
// not read a File in every engine, asks the page for the file's bytes slice by slice while the
// core reads; the core tells which pass it is in and how far it has read; then it answers in
// fields. The total's full-width count is asked for apart, and answered in turn.
'use strict';

const protocol = {
  // Page to worker. grid: the writer's ({columns, rows}); pasted: the Blob is text, UTF-8, to be
  // counted with no detection.
  measure: (name, size, grid, pasted = false) => ({measure: {name, size, grid, pasted}}),
  // The bytes from offset to end of the file being measured: an ArrayBuffer, or null when the
  // page could not read them.
  slice: (id, bytes) => ({slice: {id, bytes}}),
  fullwidthOf: (halfwidth) => ({halfwidth}),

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
  // answer is {fullwidth, halfwidth, measures}, or {error, kind} (unreadable or memory).
  answer: (json) => ({answer: JSON.parse(json)}),
  fullwidth: (fullwidth) => ({fullwidth}),

  // Which of the above a message is: the name of its one field.
  kind: (message) => Object.keys(message)[0],
};
