// The page's own markup (page.html) in the page's language: the words put into it, the rules of
// the counts under their numbers, and the folder button only where a folder can be chosen. Also
// each result's rules (about), which file_view.js adds.
import {$, fill, make} from './dom.js';
import {say} from './language.js';
import {words} from './words.js';

// How the numbers beside it are counted, closed until asked: the words' keys, a line each.
export function about(keys, summary = 'about') {
  return make('details', {className: 'about'}, make('summary', {}, say[summary]),
              ...keys.map((key) => fill(make('p'), say[key])));
}
export const aboutMeasures = ['about-characters', 'about-without-spaces', 'about-lines',
                              'about-paragraphs', 'about-manuscript', 'about-grid'];

export function fillMarkup() {
  if (say === words.en) document.documentElement.lang = 'en';
  for (const element of document.querySelectorAll('[data-about]')) {
    element.replaceWith(element.dataset.about === 'measures'
                        ? about(aboutMeasures, 'about-measures')
                        : about(element.dataset.about.split(' ')));
  }
  // Only where the browser can choose a folder: not a phone's, which has the input but no way.
  if (!('webkitdirectory' in document.createElement('input')) ||
      matchMedia('(hover: none) and (pointer: coarse)').matches) {
    $('folder').closest('label').hidden = true;
  }
  for (const element of document.querySelectorAll('[data-text-heading]')) {
    element.dataset.heading = say[element.dataset.textHeading];
  }
  for (const element of document.querySelectorAll('[data-text]')) {
    fill(element, say[element.dataset.text]);
  }
  for (const element of document.querySelectorAll('[data-made-with]')) {
    element.textContent = say['made-with'];
  }
}
