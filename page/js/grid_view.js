// The grid setting: the grid chosen shown, and the writer's choice heard as it changes; beside it,
// whether ruby and notes are left out.
import {$} from './dom.js';
import {parseGrid} from './grid.js';

// The grid setting: a preset, or the writer's own numbers, which are taken once both are whole
// numbers within bounds and said to be wrong otherwise.
export function showGrid(grid, notation = false) {
  $('notation').checked = notation;
  const value = `${grid.columns}x${grid.rows}`;
  const preset = [...$('grid-preset').options].some((o) => o.value === value);
  $('grid-preset').value = preset ? value : 'custom';
  $('grid-columns').value = String(grid.columns);
  $('grid-rows').value = String(grid.rows);
  $('grid-own').hidden = preset;
}
export function onGridChange(chosen, notationChosen = () => {}) {
  $('notation').addEventListener('change', () => notationChosen($('notation').checked));
  const own = () => {
    const grid = parseGrid($('grid-columns').value, $('grid-rows').value);
    $('grid-invalid').hidden = grid !== null;
    for (const id of ['grid-columns', 'grid-rows']) $(id).setAttribute('aria-invalid', String(grid === null));
    if (grid) chosen(grid);
  };
  $('grid-preset').addEventListener('change', () => {
    const value = $('grid-preset').value;
    $('grid-own').hidden = value !== 'custom';
    if (value === 'custom') {
      own();
      return;
    }
    const [columns, rows] = value.split('x');
    $('grid-invalid').hidden = true;
    chosen(parseGrid(columns, rows));
  });
  for (const id of ['grid-columns', 'grid-rows']) $(id).addEventListener('change', own);
}
