import assert from 'node:assert/strict';
import test from 'node:test';
import {loadGrid, parseGrid, saveGrid} from '../../page/js/grid.js';

test('a grid as typed: whole numbers from 1 to 999, full-width figures too', () => {
  const cases = [
    [['40', '30'], {columns: 40, rows: 30}], [[' 42 ', '17'], {columns: 42, rows: 17}],
    [['４０', '３０'], {columns: 40, rows: 30}], [['999', '1'], {columns: 999, rows: 1}],
    [[40, 30], {columns: 40, rows: 30}],
    [['0', '20'], null], [['1000', '20'], null], [['20', ''], null], [['2.5', '20'], null],
    [['-20', '20'], null], [['1e2', '20'], null], [['二十', '20'], null],
  ];
  for (const [[columns, rows], expected] of cases) {
    assert.deepEqual(parseGrid(columns, rows), expected, `${columns} × ${rows}`);
  }
});

test('the grid remembered, and forgotten where the storage is refused or holds nonsense', () => {
  const held = new Map();
  const storage = () => ({getItem: (k) => held.get(k) ?? null, setItem: (k, v) => held.set(k, v)});
  assert.deepEqual(loadGrid(storage), {columns: 20, rows: 20});
  saveGrid(storage, {columns: 42, rows: 17});
  assert.deepEqual(loadGrid(storage), {columns: 42, rows: 17});
  held.set('habakazu-grid', '0x5');
  assert.deepEqual(loadGrid(storage), {columns: 20, rows: 20});
  // A page opened from disk or in a private window: even asking for the storage throws.
  const refused = () => { throw new Error('SecurityError'); };
  assert.deepEqual(loadGrid(refused), {columns: 20, rows: 20});
  saveGrid(refused, {columns: 40, rows: 30});
});
