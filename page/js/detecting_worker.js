// The detecting worker's script: measures one file at a time (detecting.js). Its core is what it
// exports (the bundle's habakazuWorker, page.cmake).
import {detectingWorker} from './detecting.js';
import {startCore} from './worker_core.js';

export const core = startCore();
self.onmessage = detectingWorker(core, (message, transfer) => postMessage(message, transfer));
