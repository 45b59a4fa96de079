import assert from 'node:assert/strict';
import test from 'node:test';
import {Measurer} from '../../page/js/measurer.js';
import {protocol} from '../../page/js/protocol.js';

// A worker that does what the test tells it: each message the page posts is noted; the test
// posts the worker's messages with say().
class FakeWorker {
  constructor() {
    this.got = [];
    this.terminated = false;
  }
  postMessage(message) {
    this.got.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  say(message) {
    this.onmessage({data: message});
  }
}

// The workers made, in order, each with whether it counts.
function measurer(counting = 0) {
  const workers = [];
  const heard = [];
  const maker = (counts) => () => {
    workers.push(Object.assign(new FakeWorker(), {counts}));
    return workers.at(-1);
  };
  const m = new Measurer({makeWorker: maker(false), makeCounter: maker(true), counting,
                          onProgress: (progress) => heard.push(progress)});
  return {m, workers, heard};
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

test('a file: the worker is asked to measure it, reads its slices, tells its progress, answers',
     async () => {
  const {m, workers: [worker], heard} = measurer();
  const answered = m.measure(new Blob(['あいう\nabc']), 'a.txt', {columns: 40, rows: 30});
  assert.deepEqual(worker.got, [protocol.measure('a.txt', 13, {columns: 40, rows: 30})]);
  worker.say(protocol.read(1, 3, 11));
  await tick();
  const {slice} = worker.got[1];
  assert.equal(slice.id, 1);
  assert.equal(Buffer.from(slice.bytes).toString(), 'いう\na');
  worker.say(protocol.progress(2, 0.25));
  assert.deepEqual(heard, [{pass: 2, fraction: 0.25}]);
  const json = '{"report":"r\\n","label":"UTF-8","fullwidth":5,"halfwidth":9}';
  worker.say(protocol.answer(json));
  assert.deepEqual(await answered, JSON.parse(json));
});

test('a slice the browser cannot read is answered with null', async () => {
  const {m, workers: [worker]} = measurer();
  const unreadable = {size: 5, slice: () => ({arrayBuffer: () => Promise.reject(new Error('gone'))})};
  m.measure(unreadable, 'gone.txt');
  worker.say(protocol.read(4, 0, 5));
  await tick();
  assert.deepEqual(worker.got[1], protocol.slice(4, null));
});

test('stopped: the file is cancelled; a fresh worker measures the next', async () => {
  const {m, workers} = measurer();
  const file = m.measure(new Blob(['x']), 'x.txt');
  m.stop();
  assert.equal(workers.length, 2);
  assert.ok(workers[0].terminated);
  assert.deepEqual(await file, {cancelled: true});
  // The old worker's late words go nowhere; the new one measures the next file.
  workers[0].say(protocol.answer('{"report":"","label":"UTF-8","fullwidth":9,"halfwidth":9}'));
  const next = m.measure(new Blob(['yy']), 'y.txt');
  assert.deepEqual(workers[1].got, [protocol.measure('y.txt', 2)]);
  workers[1].say(protocol.answer('{"report":"","label":"UTF-8","fullwidth":1,"halfwidth":2}'));
  assert.equal((await next).halfwidth, 2);
});

test('counting workers: what the worker deals them and what they answer pass; stopped, all go',
     () => {
  const {m, workers} = measurer(2);
  assert.deepEqual(workers.map((w) => w.counts), [false, true, true]);
  const [worker, ...counters] = workers;
  assert.deepEqual(worker.got, [protocol.counters(2)]);
  const piece = protocol.piece(1, new Uint8Array(4));
  worker.say(protocol.deal(1, piece));
  assert.deepEqual([counters[0].got, counters[1].got], [[], [piece]]);
  counters[1].say(protocol.taken(1, 4));
  assert.deepEqual(worker.got.at(-1), protocol.taken(1, 4));
  m.stop();
  assert.ok(workers.slice(0, 3).every((w) => w.terminated));
  assert.equal(workers.length, 6);
  assert.deepEqual(workers[3].got, [protocol.counters(2)]);
  // The old counting workers' late words go nowhere.
  counters[0].say(protocol.counted(1, 0, null));
  workers[4].say(protocol.counted(2, 0, null));
  assert.deepEqual(workers[3].got.at(-1), protocol.counted(2, 0, null));
});

test('workers whose memory grew for a long line are replaced before the next file', async () => {
  const {m, workers} = measurer(1);
  const first = m.measure(new Blob(['x']), 'x.txt');
  workers[0].say(protocol.answer('{"kind":"bytes"}'));
  assert.deepEqual(await first, {kind: 'bytes'});
  assert.equal(workers.length, 2, 'a worker that did not grow stays');
  const long = m.measure(new Blob(['y']), 'y.txt');
  workers[0].say(protocol.grown(300 << 20));
  workers[0].say(protocol.answer('{"kind":"long-line","longest":268435456}'));
  assert.deepEqual(await long, {kind: 'long-line', longest: 268435456});
  assert.ok(workers[0].terminated && workers[1].terminated);
  assert.equal(workers.length, 4);
  const next = m.measure(new Blob(['z']), 'z.txt');
  assert.deepEqual(workers[2].got.at(-1), protocol.measure('z.txt', 1));
  workers[2].say(protocol.answer('{"kind":"bytes"}'));
  await next;
  assert.equal(workers.length, 4, 'the fresh ones stay');
});
