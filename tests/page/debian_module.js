// A module that Debian packages for node (node-xmldom, node-jsdom: tools/install-deps --test
// installs them), or null when it is not installed, so that the test using it says it is skipped.
// Debian's node looks in /usr/share/nodejs; another node is told to, as NODE_PATH would.
import {Module, createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const debian = '/usr/share/nodejs';

export function debianModule(name) {
  try {
    return require(name);
  } catch {
    // not where this node looks
  }
  const paths = (process.env.NODE_PATH || '').split(':').filter((p) => p !== '');
  if (!paths.includes(debian)) {
    process.env.NODE_PATH = [...paths, debian].join(':');
    Module._initPaths();
  }
  try {
    return require(name);
  } catch {
    return null;
  }
}
