// The list as text to take elsewhere: rows of fields from the list's columns (model.js), then
// tab-separated for the clipboard or CSV for a file. No DOM.
import {listColumns} from './columns.js';

// The headings, a row for each measured file, then the total, with the measures on the grid.
export function tableRows(list, say, grid) {
  const totals = {fullwidth: list.total ? list.total.fullwidth : '', halfwidth: list.halfwidth(),
                  ...list.measureSums()};
  const columns = listColumns(grid);
  // The no-break spaces that keep a heading's grid whole on screen are plain spaces elsewhere, as
  // a formula or a search in a spreadsheet expects.
  return [columns.map((c) => c.heading(say).replace(/\u00a0/g, ' ')),
          ...list.measured().map((e) => columns.map((c) => c.of(e, say))),
          columns.map((c) => c.total(say, totals))];
}

// A field never breaks a row: tabs and line ends become spaces.
export function asTsv(rows) {
  const clean = (field) => String(field).replace(/[\t\r\n]/g, ' ');
  return rows.map((row) => row.map(clean).join('\t')).join('\n') + '\n';
}

// RFC 4180's quoting, CR LF rows, and a signature, which makes spreadsheet programs read the
// file as UTF-8.
export function asCsv(rows) {
  const quote = (field) => (/[",\r\n]/.test(String(field))
      ? `"${String(field).replace(/"/g, '""')}"` : String(field));
  return '\ufeff' + rows.map((row) => row.map(quote).join(',')).join('\r\n') + '\r\n';
}
