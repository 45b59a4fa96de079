// The table of the measured files and their total, shown for two or more: it is then their
// summary, and a row's name opens that file's result below it (file_view.js).
import {measureColumns} from './columns.js';
import {$, announce, fill, make} from './dom.js';
import {isOpened, replacedNote, shown, toggleOpened} from './file_view.js';
import {group, say} from './language.js';
import {encodingWords} from './words.js';

function cell(text, className, heading) {
  const td = make('td', {className: className || ''}, text);
  if (heading) td.dataset.heading = heading;
  return td;
}

// The table of the measured files and their total; shown for two or more, it is their summary:
// a row's name opens that file's result below it, the others' stay closed. The measures' columns
// follow the grid.
export function showSummary(list, grid) {
  const measured = list.measured();
  const columns = measureColumns(grid).filter((c) => c.shown);
  const table = $('summary').querySelector('table');
  for (const old of table.querySelectorAll('.measure')) old.remove();
  table.querySelector('thead tr').append(
      ...columns.map((c) => make('th', {scope: 'col', className: 'number measure'}, c.heading(say))));
  const sums = list.measureSums();
  table.querySelector('tfoot tr').append(...columns.map((c) => {
    const td = cell(group(sums[c.key]), 'number measure', c.heading(say));
    td.dataset.value = String(sums[c.key]);
    return td;
  }));
  const body = $('summary').querySelector('tbody');
  body.textContent = '';
  for (const entry of measured) {
    const r = entry.result;
    const v = shown.get(entry);
    v.open = make('button', {type: 'button', className: 'open', textContent: entry.path,
                             'aria-controls': v.section.id, 'aria-expanded': 'false'});
    v.open.addEventListener('click', () => {
      const open = toggleOpened(entry);
      showViews();
      if (open) v.section.scrollIntoView({block: 'nearest'});
    });
    const name = make('td', {}, v.open, ...(entry.earlier ? [replacedNote(entry, v.onUndo)] : []));
    const row = [name, cell(encodingWords(say, r, entry.file.size), '', say.encoding),
                 ...(entry.state === 'done'
                     ? [cell(group(r.fullwidth), 'number', say.fullwidth),
                        cell(group(r.halfwidth), 'number', say.halfwidth)]
                     : [cell('', 'number'), cell('', 'number')])];
    if (entry.state === 'done') {
      row[2].dataset.value = String(r.fullwidth);
      row[3].dataset.value = String(r.halfwidth);
    }
    for (const c of columns) {
      const value = entry.state === 'done' ? r.measures[c.key] : null;
      const td = cell(value === null ? '' : group(value), 'number', value === null ? '' : c.heading(say));
      if (value !== null) td.dataset.value = String(value);
      row.push(td);
    }
    body.append(make('tr', {}, ...row));
  }
  $('summary').hidden = measured.length < 2;
  $('list-buttons').hidden = list.entries.length === 0;
  $('copy-tsv').hidden = $('summary').hidden;
  $('save-csv').hidden = $('summary').hidden;
  showViews();
}

function showViews() {
  const table = !$('summary').hidden;
  for (const [entry, v] of shown) {
    const measured = entry.state === 'done' || entry.state === 'failed';
    v.section.hidden = table && measured && !isOpened(entry);
    if (v.open) v.open.setAttribute('aria-expanded', String(!v.section.hidden));
  }
}

export function showTotal({halfwidth, fullwidth}) {
  $('total-halfwidth').textContent = group(halfwidth);
  $('total-halfwidth').dataset.value = String(halfwidth);
  $('total-fullwidth').textContent = group(fullwidth);
  $('total-fullwidth').dataset.value = String(fullwidth);
  fill($('total-rule'), say.rule(group(halfwidth)));
}

// A batch ends with its total said, a lone file's result stays the last thing said.
export function announceBatch(count) {
  if (count > 1) {
    announce(say.announceIdle(count, $('total-fullwidth').textContent,
                              $('total-halfwidth').textContent));
  }
}
