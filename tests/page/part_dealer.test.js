import assert from 'node:assert/strict';
import test from 'node:test';
import {partDealer} from '../../page/js/part_dealer.js';
import {protocol} from '../../page/js/protocol.js';

// Counting workers: what the dealer posts to each is noted.
function counting(n) {
  const workers = Array.from({length: n}, () => ({got: []}));
  return {workers, post: (to, message) => workers[to].got.push(message)};
}

// The parts each port was given: [{k, from, bytes (a string)}], in the order given.
function partsAt(port) {
  const parts = [];
  for (const message of port.got) {
    const kind = protocol.kind(message);
    if (kind === 'part') {
      parts.push({k: message.part.k, from: message.part.from, bytes: '', ended: false});
    }
    if (kind === 'piece') parts.at(-1).bytes += Buffer.from(message.piece.bytes).toString('latin1');
    if (kind === 'partEnd') parts.at(-1).ended = true;
  }
  return parts;
}

const grid = {columns: 20, rows: 20};
const slices = (...texts) => texts.map((t) => new Uint8Array(Buffer.from(t, 'latin1')));

// The case's slices dealt to two counting workers, and the parts they were given, in order: each
// checked to hold what the case says, to start where the one before ended, and to have ended.
function dealAll(c, options) {
  const {workers: ports, post} = counting(2);
  const dealer = partDealer(post, 2, 7, 2, grid, options);
  for (const bytes of slices(...c.slices)) assert.equal(dealer.deal(bytes), true, c.name);
  assert.equal(dealer.end(), c.parts.length, c.name);
  const given = [...partsAt(ports[0]), ...partsAt(ports[1])].sort((a, b) => a.k - b.k);
  assert.deepEqual(given.map((p) => p.bytes), c.parts, c.name);
  let from = 0;
  for (const part of given) {
    assert.equal(part.from, from, `${c.name}: part ${part.k} from`);
    assert.equal(part.ended, true, `${c.name}: part ${part.k} ended`);
    from += part.bytes.length;
  }
  return {ports, dealer, given};
}

test('each part but the first starts after the first LF of a slice; the parts go round', () => {
  const cases = [
    {name: 'LFs in every slice', slices: ['ab\ncd', 'ef\ngh\n', 'ij\nkl'],
     parts: ['ab\ncdef\n', 'gh\nij\n', 'kl']},
    {name: 'a slice without a LF goes on', slices: ['a\nb', 'cde', 'f\ng'],
     parts: ['a\nbcdef\n', 'g']},
    {name: 'no LF at all: one part', slices: ['abc', 'def', 'gh'], parts: ['abcdefgh']},
    {name: 'CR at a slice\'s end, LF at the next\'s start', slices: ['ab\r', '\ncd'],
     parts: ['ab\r\n', 'cd']},
    {name: 'a slice that is one LF', slices: ['ab', '\n', 'cd\ne'], parts: ['ab\n', 'cd\n', 'e']},
    {name: 'one slice', slices: ['a\nb\n'], parts: ['a\nb\n']},
  ];
  for (const c of cases) {
    const {ports, dealer, given} = dealAll(c, {most: 1e9});
    const even = given.map((p) => p.k).filter((k) => k % 2 === 0);
    assert.deepEqual(partsAt(ports[0]).map((p) => p.k), even, `${c.name}: the parts go round`);
    const {part} = ports[0].got[0];
    assert.deepEqual([part.file, part.guess, part.grid], [7, 2, grid], c.name);
    assert.equal(dealer.deal(slices('x')[0]), false, `${c.name}: nothing dealt after the end`);
  }
});

test('nothing dealt: no parts', () => {
  const {workers: [port], post} = counting(1);
  assert.equal(partDealer(post, 1, 1, 0, grid, {most: 1}).end(), 0);
  assert.deepEqual(port.got, []);
});

test('the measures are answered by part, whatever the order they come in; other files\' are not',
     async () => {
  const dealer = partDealer(counting(2).post, 2, 3, 0, grid, {most: 1e9});
  for (const bytes of slices('a\n', 'b\n', 'c')) dealer.deal(bytes);
  dealer.end();
  const answered = [dealer.counted(0), dealer.counted(1)];
  dealer.heard(protocol.counted(2, 0, [9]));  // of the file before
  dealer.heard(protocol.counted(3, 1, null));
  dealer.heard(protocol.counted(3, 0, [1, 2]));
  assert.deepEqual(await Promise.all(answered), [[1, 2], null]);
});

test('no more than `most` bytes are out at the counting workers', async () => {
  const dealer = partDealer(counting(1).post, 1, 5, 0, grid, {most: 4});
  let roomy = false;
  await dealer.room();
  dealer.deal(slices('abcd')[0]);
  const room = dealer.room().then(() => { roomy = true; });
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(roomy, false);
  dealer.heard(protocol.taken(4, 4));  // another file's
  await new Promise((resolve) => setTimeout(resolve, 0));
  assert.equal(roomy, false);
  dealer.heard(protocol.taken(5, 1));
  await room;
  assert.equal(roomy, true);
});

test('near the end of the file, the parts are short', () => {
  // In a slice that reaches into the last `end` bytes, a part ends at the first LF that makes it
  // `short` bytes long or longer.
  const cases = [
    {name: 'the last slice cut', size: 19, end: 8, short: 3, slices: ['ab\ncdefg', 'h\nij\nklm\nn\n'],
     parts: ['ab\ncdefgh\n', 'ij\n', 'klm\n', 'n\n']},
    {name: 'a slice short of the last bytes is not', size: 18, end: 6, short: 2,
     slices: ['a\nb\nc\nd\n', 'e\nf\ng\nh\ni\n'], parts: ['a\nb\nc\nd\ne\n', 'f\n', 'g\n', 'h\n', 'i\n']},
    {name: 'no LF far enough: one part', size: 8, end: 8, short: 3, slices: ['a\nbcdefg'],
     parts: ['a\nbcdefg']},
    {name: 'the LF ends the slice: no empty part', size: 6, end: 6, short: 2, slices: ['ab\ncd\n'],
     parts: ['ab\n', 'cd\n']},
  ];
  for (const c of cases) dealAll(c, {most: 1e9, size: c.size, end: c.end, short: c.short});
});
