// The page's side of the worker: a worker and the Blob it measures. The worker asks for the bytes
// slice by slice: this thread can read a File in every engine, a worker cannot when the page was
// opened from disk. Beside it, counting workers count the file in parts while it detects
// (part_dealer.js): what it deals them and what they answer passes through here. No DOM: the tests
// give it fake workers.
import {protocol} from './protocol.js';

export class Measurer {
  // makeWorker() gives a new detecting worker, makeCounter() a new counting worker;
  // onProgress({pass, fraction}) hears the core's progress; counting: how many counting workers.
  constructor({makeWorker, makeCounter = null, onProgress = () => {}, counting = 0}) {
    this.makeWorker = makeWorker;
    this.makeCounter = makeCounter;
    this.onProgress = onProgress;
    this.counting = counting;
    this.start();
  }
  start() {
    const worker = this.makeWorker();
    this.worker = worker;
    this.counters = Array.from({length: this.counting}, () => {
      const counter = this.makeCounter();
      counter.onmessage = (event) => worker.postMessage(event.data);
      return counter;
    });
    if (this.counting > 0) worker.postMessage(protocol.counters(this.counting));
    this.waiter = null;  // for the file's answer
    this.grown = false;  // the worker's memory, for a long line
    worker.onmessage = (event) => {
      const data = event.data;
      switch (protocol.kind(data)) {
        case 'read': {
          const {id, offset, end} = data.read;
          const answer = (bytes) => worker.postMessage(protocol.slice(id, bytes), bytes ? [bytes] : []);
          this.blob.slice(offset, end).arrayBuffer().then(answer, () => answer(null));
          break;
        }
        case 'deal': {
          const {to, message} = data.deal;
          const bytes = message.piece?.bytes;
          this.counters[to].postMessage(message, bytes ? [bytes.buffer] : []);
          break;
        }
        case 'progress':
          this.onProgress(data.progress);
          break;
        case 'grown':
          this.grown = true;
          break;
        case 'answer': {
          const resolve = this.waiter;
          this.waiter = null;
          // Before the next file is asked for: only a worker's end gives its memory back.
          if (this.grown) this.renew();
          if (resolve) resolve(data.answer);
          break;
        }
      }
    };
  }
  // The core's answer's fields (protocol.answer), or {cancelled: true} when stop() came first.
  // grid, pasted and as as protocol.measure takes them.
  measure(blob, name, grid, pasted = false, as = null) {
    this.blob = blob;
    return new Promise((resolve) => {
      this.waiter = resolve;
      this.worker.postMessage(protocol.measure(name, blob.size, grid, pasted, as));
    });
  }
  // What a file refused for its encoding most likely is (protocol.refusal): {refusal}, or
  // {cancelled: true}.
  refusal(blob, name, verdict) {
    this.blob = blob;
    return new Promise((resolve) => {
      this.waiter = resolve;
      this.worker.postMessage(protocol.refusal(name, blob.size, verdict));
    });
  }
  // The workers are busy inside the core and cannot be told to stop: fresh ones take over.
  stop() {
    const resolve = this.waiter;
    this.renew();
    if (resolve) resolve({cancelled: true});
  }
  renew() {
    this.worker.terminate();
    for (const counter of this.counters) counter.terminate();
    this.start();
  }
}
