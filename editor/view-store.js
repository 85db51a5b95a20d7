// What the page shows around the program's data: the view (page, tab, arm, zoom, background),
// the sidebar's status line, the alert line and the program's warning block. Views read frozen
// copies and change it through the operations below; each tells its topic.
import { T } from './texts.js';
import { notify } from './topics.js';

/** @typedef {{page:'editor'|'library'|'screen'|'settings', tab:'arms'|'layers'|'style', arm:number, zoom:number, background:string}} View */

/** @type {View} */
const view = { page: 'editor', tab: 'arms', arm: -1, zoom: 4, background: 'relief' };
/** @type {{text:string, busy:boolean, state:string}} the sidebar's status line */
const status = { text: T.connecting, busy: true, state: 'connecting' };
/** @typedef {{Text:string, Place:string}} Warning one message of the program's warning block and the page where it is acted on */
/** @type {{preview:string, previewLost:boolean, message:string}} the alert line's parts */
const alert = { preview: '', previewLost: false, message: '' };
/** @type {{list: Warning[]}} the program's warnings, each once, in the program's order */
const warnings = { list: [] };
/**
 * A passing word, such as "added" or "copied": it answers what the player just did and goes with
 * the next page change or action, so that it never speaks of something older. `place` is where it
 * shows: the alert line, or a control's own line.
 * @type {{text:string, place:string}}
 */
const passing = { text: '', place: '' };

/** @returns {Readonly<View>} */
export const viewOf = () => Object.freeze({ ...view });
/** @returns {Readonly<{text:string, busy:boolean, state:string}>} */
export const statusLine = () => Object.freeze({ ...status });
/** The alert line: the preview error, if any, then the last message, each once. @returns {string[]} */
export const alertLines = () => [alert.preview, alert.message, told('alert')].filter((text, i, all) => text && all.indexOf(text) === i);
/** Whether the preview's error came from a lost connection. */
export const previewLost = () => alert.previewLost;

/** Changes parts of the view; another page ends a passing word. @param {Partial<View>} patch */
export function setView(patch) {
  if (patch.page && patch.page !== view.page) pass();
  Object.assign(view, patch);
  notify('view');
}

/** The tab that suits a profile: its arms when it has any on, else its layers. @param {any} p @returns {'arms'|'layers'} */
export function tabFor(p) {
  return p.Arms.some((/** @type {any} */ a) => a.On) ? 'arms' : 'layers';
}

/** Shows a message in the alert line; '' clears it. @param {string} text */
export function say(text) {
  alert.message = text || '';
  notify('alert');
}

/** Says a passing word in a place ('alert', or a control's line). @param {string} text @param {string} [place] */
export function tell(text, place = 'alert') {
  Object.assign(passing, { text, place });
  notify('alert');
}

/** The passing word of a place, or ''. @param {string} place @returns {string} */
export const told = (place) => (passing.place === place ? passing.text : '');

/** Ends the passing word: the player has moved on. */
export function pass() {
  if (!passing.text) return;
  Object.assign(passing, { text: '', place: '' });
  notify('alert');
}

/** Ends a message that is over; the program's warnings stay in their own block meanwhile. */
export const sayWarning = () => say('');
/** Whether the alert line's message is this text. @param {string} text */
export const saying = (text) => alert.message === text;

/** The program's warning block. @returns {ReadonlyArray<Readonly<Warning>>} */
export const warningBlock = () => Object.freeze(warnings.list.map((w) => Object.freeze({ ...w })));

/**
 * Takes the program's warnings from a read (its Warnings list); tells the block when they
 * changed or `again`. The same text is kept once.
 * @param {Warning[]} list @param {boolean} again
 */
export function takeWarning(list, again) {
  const next = (Array.isArray(list) ? list : [])
    .map((w) => ({ Text: String(w.Text || ''), Place: String(w.Place || '') }))
    .filter((w, i, all) => w.Text && all.findIndex((o) => o.Text === w.Text) === i);
  if (JSON.stringify(next) === JSON.stringify(warnings.list) && !again) return;
  warnings.list = next;
  notify('warnings');
}

/** The preview's error, shown until a preview succeeds. @param {string} text @param {boolean} [lost] */
export function setPreviewError(text, lost = false) {
  if (alert.preview === text && alert.previewLost === lost) return;
  alert.preview = text;
  alert.previewLost = lost;
  notify('alert');
}

/** @param {string} text @param {boolean} busy @param {string} state a signal for tools: saved, saving, failed, offline, closed */
export function setStatus(text, busy, state) {
  Object.assign(status, { text, busy, state });
  notify('status');
}
