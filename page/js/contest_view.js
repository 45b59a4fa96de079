// Contest mode on the page: the setting shown and heard as it changes, and each result's verdict
// against the target (the table's and the total's are summary_view.js's).
import {hasTarget, judge, parseBound} from './contest.js';
import {verdictWords} from './contest_words.js';
import {$} from './dom.js';
import {shown} from './file_view.js';
import {group, say, sayContest} from './language.js';

export function showContest(contest) {
  const bound = (b) => (b === null ? '' : String(b));
  $('target-min').value = bound(contest.min);
  $('target-max').value = bound(contest.max);
  $('target-measure').value = contest.measure;
  $('one-work').checked = contest.oneWork;
}

// The setting as the writer leaves it; a bound that is not a whole number is said in red, and
// the setting stays as it was.
export function onContestChange(chosen) {
  const read = () => {
    const bounds = ['target-min', 'target-max'].map((id) => parseBound($(id).value));
    ['target-min', 'target-max'].forEach((id, k) => {
      $(id).setAttribute('aria-invalid', String(Number.isNaN(bounds[k])));
    });
    const wrong = bounds.some(Number.isNaN);
    $('target-invalid').hidden = !wrong;
    if (wrong) return;
    chosen({min: bounds[0], max: bounds[1], measure: $('target-measure').value,
            oneWork: $('one-work').checked});
  };
  for (const id of ['target-min', 'target-max', 'target-measure', 'one-work']) {
    $(id).addEventListener('change', read);
  }
}

// The verdict of measures on element: its words and data-target-met, or nothing with no target.
export function showVerdict(element, contest, measures, grid) {
  const v = judge(contest, measures, grid);
  element.hidden = v === null;
  element.textContent = v === null ? '' : verdictWords(sayContest, v, group);
  if (v === null) {
    element.removeAttribute('data-target-met');
  } else {
    element.dataset.targetMet = v.met ? 'yes' : 'no';
  }
}

// Each measured file's verdict, below its measures.
export function showVerdicts(list, grid, contest) {
  for (const entry of list.entries) {
    const v = shown.get(entry);
    const element = v && v.body.querySelector('[data-target]');
    if (!element) continue;
    if (entry.state === 'done' && hasTarget(contest)) {
      showVerdict(element, contest, entry.result.measures, entry.result.grid);
    } else {
      showVerdict(element, {...contest, min: null, max: null}, {}, grid);
    }
  }
}

// The note under the table: how the total's sheets are laid out.
export function showTotalNote(contest) {
  $('total-sheets-note').textContent = contest.oneWork ? sayContest['total-one-work'] : say['total-sheets-note'];
}
