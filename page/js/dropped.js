// What was dropped on the page, as files with their paths: a folder gives every file under it, in
// the order a writer numbers them (model.js's pathOrder).
import {pathOrder} from './model.js';

// Every file under a dropped entry (a FileSystemEntry), with its path.
async function walk(entry, path) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    return [{file, path}];
  }
  const reader = entry.createReader();
  const children = [];
  for (;;) {
    const some = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (some.length === 0) break;
    children.push(...some);
  }
  children.sort((a, b) => pathOrder(a.name, b.name));
  const files = [];
  for (const child of children) files.push(...await walk(child, `${path}/${child.name}`));
  return files;
}

// The files of a drop's DataTransferItemList, {file, path} each: the items are read at once,
// since they can be read only before the drop's handler first waits; the folders are walked
// after.
export function droppedFiles(items) {
  const files = [];
  const folders = [];
  for (const item of items) {
    if (item.kind !== 'file') continue;
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    const file = item.getAsFile();
    if (entry && entry.isDirectory) {
      folders.push(entry);
    } else if (file) {
      files.push({file, path: file.name});
    }
  }
  return (async () => {
    for (const folder of folders) files.push(...await walk(folder, folder.name));
    return files;
  })();
}

// The files chosen through the folder input, in the same order, by the paths the browser gives.
export function folderFiles(chosen) {
  const files = [...chosen].sort((a, b) => pathOrder(a.webkitRelativePath, b.webkitRelativePath));
  return files.map((file) => ({file, path: file.webkitRelativePath || file.name}));
}
