// Loads some of the page's scripts (page/*.js) as the build joins them, one after another in one
// scope, with what a test gives in place of the browser's globals; returns the names asked for.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

function load(files, names, globals = {}) {
  const source = files.map((f) => fs.readFileSync(path.join(__dirname, '../../page', f), 'utf8'))
                      .join('\n');
  const run = new Function(...Object.keys(globals), `${source}\nreturn {${names.join(', ')}};`);
  return run(...Object.values(globals));
}

module.exports = {load};
