// Files dropped on the page: anywhere on it, not only on its box, which lights up meanwhile.
import {$} from './dom.js';
import {droppedFiles} from './dropped.js';

// add(files) takes them as the controller adds chosen ones; text dropped into the text box is the
// text box's.
export function onDrop(add) {
  const drop = $('drop');
  const forTheList = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!forTheList(event)) return;
    event.preventDefault();
    drop.classList.add('over');
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) drop.classList.remove('over');
  });
  document.addEventListener('drop', async (event) => {
    drop.classList.remove('over');
    if (!forTheList(event)) return;
    event.preventDefault();
    add(await droppedFiles(event.dataTransfer.items));
  });
}
