// The counting worker's script: counts the parts of files dealt to it (counting.js). Its core is
// what it exports (the bundle's habakazuWorker, page.cmake).
import {countingWorker} from './counting.js';
import {startCore} from './worker_core.js';

export const core = startCore();
self.onmessage = countingWorker(core, (message) => postMessage(message));
