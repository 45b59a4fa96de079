import assert from 'node:assert/strict';
import test from 'node:test';
import {slicedReader, kSlice, kFirst, kAhead, kLast} from '../../page/js/slice_reader.js';

// A file's bytes behind a fake page: each ask is noted and answered when the test says, or at
// once; a slice listed in `unreadable` comes back as null.
function fakePage(bytes, {unreadable = [], held = false} = {}) {
  const page = {asked: [], pending: []};
  page.ask = (offset, end) => {
    page.asked.push([offset, end]);
    const answer = unreadable.includes(offset) ? null : bytes.subarray(offset, end);
    if (!held) return Promise.resolve(answer);
    return new Promise((resolve) => page.pending.push(() => resolve(answer)));
  };
  return page;
}

// Reads n bytes at offset as the core does, waiting when the reader waits.
async function read(reader, n, offset) {
  const into = new Uint8Array(n);
  const got = await reader((bytes, at) => into.set(bytes, at), n, offset);
  return got < 0 ? got : Buffer.from(into.subarray(0, got));
}

const bytes = Buffer.from(Array.from({length: 100}, (_, k) => k));
const slice = 16;

test('slices of 16 MiB, two asked ahead, after a first of 1 MiB and down to a last of 1 MiB', () => {
  assert.deepEqual([kSlice, kFirst, kAhead, kLast], [16 << 20, 1 << 20, 2, 1 << 20]);
});

test('reads come whole from the slices, across their edges and up to the end', async () => {
  const cases = [[0, 10], [10, 10], [12, 8], [14, 30], [90, 50], [95, 5], [99, 1]];
  for (const [offset, n] of cases) {
    const reader = slicedReader(bytes.length, fakePage(bytes).ask, {slice});
    assert.deepEqual(await read(reader, n, offset), bytes.subarray(offset, offset + n),
                     `${n} at ${offset}`);
  }
});

test('nothing to read at or past the end; nothing asked', async () => {
  for (const size of [0, 100]) {
    const page = fakePage(bytes);
    const reader = slicedReader(size, page.ask, {slice});
    assert.equal(reader(() => assert.fail('put'), 10, size), 0);
    assert.equal(reader(() => assert.fail('put'), 10, size + 5), 0);
    assert.deepEqual(page.asked, []);
  }
});

test('the slices read and the next two are asked for once each; those behind are let go',
     async () => {
  const page = fakePage(bytes);
  const reader = slicedReader(bytes.length, page.ask, {slice});
  await read(reader, 8, 0);
  assert.deepEqual(page.asked, [[0, 16], [16, 32], [32, 48]]);
  await new Promise((resolve) => setImmediate(resolve));
  // Slice 1 has come: served at once, without waiting.
  const into = new Uint8Array(8);
  assert.equal(reader((b, at) => into.set(b, at), 8, 16), 8);
  assert.deepEqual(Buffer.from(into), bytes.subarray(16, 24));
  await read(reader, 8, 24);
  assert.deepEqual(page.asked.map(([offset]) => offset), [0, 16, 32, 48]);
  // Slice 0 was let go: reading it again asks again.
  await read(reader, 4, 0);
  assert.deepEqual(page.asked.map(([offset]) => offset), [0, 16, 32, 48, 0]);
});

test('a read waits for its slices, however they arrive', async () => {
  const page = fakePage(bytes, {held: true});
  const reader = slicedReader(bytes.length, page.ask, {slice});
  const reading = read(reader, 20, 10);  // slices 0 and 1
  // Asked for at once with the two after them; those two need not come first.
  assert.deepEqual(page.asked.map(([offset]) => offset), [0, 16, 32, 48]);
  page.pending[1]();
  page.pending[0]();
  assert.deepEqual(await reading, bytes.subarray(10, 30));
  assert.deepEqual(page.asked.map(([offset]) => offset), [0, 16, 32, 48]);
});

test('a slice the page could not read fails the read', async () => {
  const reader = slicedReader(bytes.length, fakePage(bytes, {unreadable: [16]}).ask, {slice});
  assert.deepEqual(await read(reader, 10, 0), bytes.subarray(0, 10));
  assert.equal(await read(reader, 10, 14), -1);
  assert.equal(await read(reader, 4, 18), -1);
});

// The whole file read as the core reads it, n bytes at a time: each slice asked once, in order.
async function readAll(size, n, options) {
  const page = fakePage(bytes);
  const reader = slicedReader(size, page.ask, options);
  const got = [];
  for (let offset = 0; offset < size; offset += n) got.push(await read(reader, n, offset));
  return {got: Buffer.concat(got), asked: page.asked};
}

test('the first slices grow, each as long as all before it, up to the slice', async () => {
  const cases = [
    {size: 100, first: 2, slice: 16, ends: [2, 4, 8, 16, 32, 48, 64, 80, 96, 100]},
    {size: 100, first: 5, slice: 16, ends: [5, 10, 20, 36, 52, 68, 84, 100]},
    {size: 100, first: 16, slice: 16, ends: [16, 32, 48, 64, 80, 96, 100]},
    {size: 100, first: 64, slice: 16, ends: [16, 32, 48, 64, 80, 96, 100]},
    {size: 6, first: 2, slice: 16, ends: [2, 4, 6]},
    {size: 100, first: 1, slice: 100, ends: [1, 2, 4, 8, 16, 32, 64, 100]},
  ];
  for (const {size, first, slice, ends} of cases) {
    for (const n of [1, 3, 7, 40]) {
      const {got, asked} = await readAll(size, n, {first, slice});
      const what = `${size} bytes, first ${first}, slice ${slice}, reads of ${n}`;
      assert.deepEqual(got, bytes.subarray(0, size), what);
      assert.deepEqual(asked, ends.map((end, k) => [k === 0 ? 0 : ends[k - 1], end]), what);
    }
  }
});

test('a read across the growing slices comes whole, from each slice it spans', async () => {
  for (const [offset, n] of [[0, 16], [1, 2], [3, 6], [7, 30], [15, 85]]) {
    const page = fakePage(bytes);
    const reader = slicedReader(bytes.length, page.ask, {first: 2, slice: 16});
    assert.deepEqual(await read(reader, n, offset), bytes.subarray(offset, offset + n),
                     `${n} at ${offset}`);
  }
});

// In the file's order: what is released may be counted in parts.
test('each slice is released once the reads are past it, and only then, in order', async () => {
  const released = [];
  const page = fakePage(bytes, {unreadable: [32]});
  const reader = slicedReader(bytes.length, page.ask,
                              {slice, release: (b) => released.push([b[0], b.length])});
  const steps = [
    {n: 20, offset: 10, released: []},  // slices 0 and 1, held while read
    {n: 4, offset: 24, released: [[0, 16]]},
    {n: 4, offset: 40, released: [[0, 16]]},  // slice 2 could not be read: nothing let go
    {n: 4, offset: 50, released: [[0, 16], [16, 16]]},  // nor released
    {n: 4, offset: 20, released: [[0, 16], [16, 16]]},  // back: slice 1 read again
    {n: 4, offset: 96, released: [[0, 16], [16, 16], [16, 16], [48, 16], [64, 16], [80, 16]]},
  ];
  for (const step of steps) {
    const got = await read(reader, step.n, step.offset);
    assert.equal(got === -1, step.offset === 40);
    assert.deepEqual(released, step.released, `after ${step.n} at ${step.offset}`);
  }
  reader.letGo();
  assert.deepEqual(released.slice(6), [[96, 4]], 'let go at the end');
});

test('the last slices shrink, each half of what is left, down to the last', async () => {
  const cases = [
    {size: 100, first: 2, slice: 16, last: 2, ends: [2, 4, 8, 16, 32, 48, 64, 80, 90, 95, 97, 99, 100]},
    {size: 64, first: 16, slice: 16, last: 4, ends: [16, 32, 48, 56, 60, 64]},
    {size: 40, first: 16, slice: 16, last: 1, ends: [16, 28, 34, 37, 38, 39, 40]},
    {size: 5, first: 2, slice: 16, last: 2, ends: [2, 4, 5]},
    {size: 100, first: 16, slice: 16, last: 16, ends: [16, 32, 48, 64, 80, 96, 100]},
  ];
  for (const {size, first, slice, last, ends} of cases) {
    for (const n of [1, 7, 40]) {
      const {got, asked} = await readAll(size, n, {first, slice, last});
      const what = `${size} bytes, slice ${slice}, last ${last}, reads of ${n}`;
      assert.deepEqual(got, bytes.subarray(0, size), what);
      assert.deepEqual(asked.map(([, end]) => end), ends, what);
    }
  }
});
