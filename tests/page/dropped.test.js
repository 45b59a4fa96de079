import assert from 'node:assert/strict';
import test from 'node:test';
import {droppedFiles, folderFiles} from '../../page/js/dropped.js';

// A dropped file and folder as the browser's FileSystemEntry has them; a folder's reader gives
// its children two at a time, as readEntries may.
const file = (name) => ({isFile: true, isDirectory: false, name, file: (ok) => ok({name})});
const folder = (name, children) => ({
  isFile: false, isDirectory: true, name,
  createReader() {
    let at = 0;
    return {readEntries: (ok) => setTimeout(() => ok(children.slice(at, at += 2)), 0)};
  },
});
const item = (entry) => ({kind: 'file', webkitGetAsEntry: () => entry,
                          getAsFile: () => (entry.isFile ? {name: entry.name} : null)});

test('a drop: its files, then every file under its folders in a writer\'s order, by path', async () => {
  const items = [
    item(folder('作品', [file('第10話.txt'), file('第2話.txt'), folder('下書き', [file('a.txt')]),
                         file('第1話.txt')])),
    item(file('memo.txt')),
    {kind: 'string', getAsFile: () => null},
  ];
  const files = droppedFiles(items);
  // Read at once: nothing is left to read the items after the handler waits.
  items.length = 0;
  assert.deepEqual((await files).map((f) => [f.path, f.file.name]),
                   [['memo.txt', 'memo.txt'], ['作品/下書き/a.txt', 'a.txt'],
                    ['作品/第1話.txt', '第1話.txt'], ['作品/第2話.txt', '第2話.txt'],
                    ['作品/第10話.txt', '第10話.txt']]);
});

test('a folder chosen: its files in the same order, by the paths the browser gives', () => {
  const chosen = ['b/第10話.txt', 'b/第9話.txt', 'a/z.txt', ''].map((path) => (
    {name: path.split('/').at(-1) || 'lone.txt', webkitRelativePath: path}));
  assert.deepEqual(folderFiles(chosen).map((f) => f.path),
                   ['lone.txt', 'a/z.txt', 'b/第9話.txt', 'b/第10話.txt']);
});
