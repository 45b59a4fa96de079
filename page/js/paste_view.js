// The pasted text's counts, as the text is typed or pasted.
import {$} from './dom.js';
import {showVerdict} from './contest_view.js';
import {group, say} from './language.js';
import {measuresList} from './measures_view.js';
import {why} from './words.js';

// The pasted text's counts: the answer, or nothing yet for an empty text. While the text is
// being counted, its section is busy.
export function showPasteBusy(busy) {
  $('paste').setAttribute('aria-busy', String(busy));
}
export function showPasted(result) {
  const show = (element, visible) => { element.hidden = !visible; };
  const error = document.querySelector('[data-paste-error]');
  const measures = $('paste-measures');
  if (result === null) {
    show($('paste-counts'), false);
    show(measures, false);
    show(error, false);
    $('paste-why').textContent = say['paste-empty'];
    show($('paste-why'), true);
  } else if (result.fullwidth !== undefined) {
    $('paste-fullwidth').textContent = group(result.fullwidth);
    $('paste-fullwidth').dataset.value = String(result.fullwidth);
    $('paste-halfwidth').textContent = group(result.halfwidth);
    $('paste-halfwidth').dataset.value = String(result.halfwidth);
    measures.textContent = '';
    measures.append(measuresList(result.measures, result.grid));
    show($('paste-counts'), true);
    show(measures, true);
    show($('paste-why'), false);
    show(error, false);
  } else if (!result.cancelled) {
    $('paste-why').textContent = why(say, result, 1);
    error.textContent = result.error;
    show($('paste-counts'), false);
    show(measures, false);
    show($('paste-why'), true);
    show(error, true);
  }
}

// The pasted text's verdict against the contest's target, as a file's is: none while there is no
// count (an empty text, a failure) or no target.
export function showPasteVerdict(result, contest) {
  const counted = result?.measures !== undefined;
  showVerdict($('paste-target'), counted ? contest : {...contest, min: null, max: null},
              counted ? result.measures : {}, counted ? result.grid : null);
}
