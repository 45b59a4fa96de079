// The page's words in the browser's language (words.js), and numbers grouped as that language
// writes them: what every view says.
import {grouping, wordsFor} from './words.js';

export const say = wordsFor(navigator.language);
export const group = grouping(say);
