import assert from 'node:assert/strict';
import test from 'node:test';
import {latestOnly} from '../../page/js/latest.js';

test('asked while it runs, it runs once more after, however often asked; then idle', async () => {
  const runs = [];
  let finish = null;
  let idle = 0;
  const ask = latestOnly(() => new Promise((resolve) => {
    runs.push(runs.length);
    finish = resolve;
  }), () => ++idle);
  ask();
  ask();
  ask();
  assert.deepEqual([runs, idle], [[0], 0]);
  finish();
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual([runs, idle], [[0, 1], 0]);
  finish();
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.deepEqual([runs, idle], [[0, 1], 1]);
});
