// grid_view.js on the page's own markup (page_dom.js).
import assert from 'node:assert/strict';
import test from 'node:test';
import {page, skip} from './page_dom.js';

test('the grid: a preset, the writer\'s own numbers, or red words and no change', {skip},
     async () => {
  const {document, views} = await page();
  const chosen = [];
  views.grid.showGrid({columns: 42, rows: 17});
  assert.equal(document.getElementById('grid-preset').value, '42x17');
  assert.equal(document.getElementById('grid-own').hidden, true);
  views.grid.showGrid({columns: 7, rows: 9});
  assert.equal(document.getElementById('grid-preset').value, 'custom');
  assert.equal(document.getElementById('grid-own').hidden, false);
  views.grid.onGridChange((grid) => chosen.push(grid));
  const change = (id, value) => {
    document.getElementById(id).value = value;
    document.getElementById(id).dispatchEvent(new Event('change'));
  };
  change('grid-preset', '40x30');
  change('grid-preset', 'custom');
  change('grid-columns', 'x');
  assert.equal(document.getElementById('grid-invalid').hidden, false);
  assert.equal(document.getElementById('grid-rows').getAttribute('aria-invalid'), 'true');
  change('grid-columns', '２５');
  assert.equal(document.getElementById('grid-invalid').hidden, true);
  assert.deepEqual(chosen, [{columns: 40, rows: 30}, {columns: 7, rows: 9}, {columns: 25, rows: 9}]);
});
