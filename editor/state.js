// The working state of the page and the only module with mutable state of its own: the
// program's State as being edited, its revision, the save under the revision check, the
// player's settings, the view (page, tab, arm, zoom, background) and the lines the page shows.
// Pages draw from it and subscribe to the topics they draw: 'state' (everything), 'visible',
// 'displays', 'player', 'view', 'status', 'alert'.
import { T, MAX_PROFILES } from './texts.js';
import { api, failure, liveSender } from './requests.js';
import { firstState } from './opening.js';
import { copy, sleep, freeName, sameProfile } from './helpers.js';

const SAVE_DELAY = 180;
export const POLL_PERIOD = 1500;

/** @type {any} working copy of the program's State */
let S = null;
/** @type {Array<{ID:string,Width:number,Height:number,Primary:boolean,Left:number,Top:number}>} */
let displays = [];
let revision = 0;
let dirty = false;
let saving = false;
let stopped = false;
let offline = false;
let polling = false;
let readID = 0;
/** whether the first read, which the opening module started early, was taken */
let openingRead = false;
let warning = '';
/** @type {any} */
let timer = null;
/** @type {WeakMap<object, string>} each profile's name as the program last stored it; new profiles have none */
let storedNames = new WeakMap();
/** @type {{page:'editor'|'library'|'screen'|'settings', tab:'arms'|'layers'|'style', arm:number, zoom:number, background:string}} */
const view = { page: 'editor', tab: 'arms', arm: -1, zoom: 4, background: 'relief' };
/** @type {any} the last GET /api/settings */
let player = null;
/** @type {{Keys: Object<string, string>, Refused: Object<string, string>, Rules: number, ProgramLength: number}} the program's own rules, from /api/limits */
let limits = { Keys: {}, Refused: {}, Rules: 0, ProgramLength: 0 };
/** @type {string[]} programs with visible windows */
let programs = [];
/** @type {{text:string, busy:boolean, state:string}} the sidebar's status line */
const status = { text: T.connecting, busy: true, state: 'connecting' };
/** @type {{preview:string, previewLost:boolean, message:string}} the alert line's parts */
const alert = { preview: '', previewLost: false, message: '' };
const live = liveSender();

/** @type {Map<string, Array<{fn:() => void, early:boolean}>>} */
const listeners = new Map();

/**
 * Calls fn whenever a topic changes. Early listeners (the preview) run first, so that the
 * picture's request leaves before the rest of the page is drawn.
 * @param {string} topic @param {() => void} fn @param {boolean} [early]
 */
export function subscribe(topic, fn, early = false) {
  if (!listeners.has(topic)) listeners.set(topic, []);
  const list = /** @type {Array<{fn:() => void, early:boolean}>} */ (listeners.get(topic));
  list.push({ fn, early });
  list.sort((a, b) => Number(b.early) - Number(a.early));
}

/** @param {string} topic */
function notify(topic) {
  const list = listeners.get(topic) || [];
  for (const { fn } of list) fn();
}

// ---------------------------------------------------------------- reading

/** The working copy of the State, or null before the first read. @returns {any} */
export const working = () => S;
/** The active profile of the working state. @returns {any} */
export const selected = () => S.Profiles[S.Active];
export const knownDisplays = () => displays;
export const isStopped = () => stopped;
export const isOffline = () => offline;
export const viewOf = () => ({ ...view });
export const playerSettings = () => player;
export const playerLimits = () => limits;
export const runningPrograms = () => programs;
export const statusLine = () => ({ ...status });
/** The alert line: the preview error, if any, then the last message, each once. @returns {string[]} */
export const alertLines = () => [alert.preview, alert.message].filter((text, i, all) => text && all.indexOf(text) === i);

// ---------------------------------------------------------------- view and lines

/** Changes parts of the view. @param {Partial<typeof view>} patch */
export function setView(patch) {
  Object.assign(view, patch);
  notify('view');
}

/** The tab that suits a profile: its arms when it has any on, else its layers. @param {any} p */
export function tabFor(p) {
  return p.Arms.some((/** @type {any} */ a) => a.On) ? 'arms' : 'layers';
}

/** Shows a message in the alert line; '' clears it. @param {string} text */
export function say(text) {
  alert.message = text || '';
  notify('alert');
}

/** Says the program's warning again, in place of a message that is over. */
export const sayWarning = () => say(warning);
/** Whether the alert line's message is this text. @param {string} text */
export const saying = (text) => alert.message === text;

/** The preview's error, shown until a preview succeeds. @param {string} text @param {boolean} [lost] */
export function setPreviewError(text, lost = false) {
  if (alert.preview === text && alert.previewLost === lost) return;
  alert.preview = text;
  alert.previewLost = lost;
  notify('alert');
}

/** @param {string} text @param {boolean} busy @param {string} state */
function setStatus(text, busy, state) {
  Object.assign(status, { text, busy, state });
  notify('status');
}

const showSaveState = () => (dirty || saving ? setStatus(T.saving, true, 'saving') : setStatus(T.saved, false, 'saved'));

// ---------------------------------------------------------------- the State

/**
 * Reads the state. A routine read does nothing while another read runs and throws its answer away
 * while edits are pending; a fresh read starts at once and makes any running read void; a forced
 * read is fresh and also replaces the working copy whatever is pending.
 * @param {boolean} [force] @param {boolean} [fresh] @returns {Promise<boolean>} whether the read succeeded
 */
export async function sync(force = false, fresh = force) {
  if (stopped || (polling && !fresh)) return false;
  const id = ++readID;
  polling = true;
  const before = revision;
  try {
    const reading = openingRead ? api('state') : firstState;
    openingRead = true;
    const answer = await reading;
    if (stopped || id !== readID) return false;
    if (!force && (dirty || saving || revision !== before)) return true;
    const first = S === null;
    const changed = force || first || answer.Revision !== revision;
    if (first) view.tab = tabFor(answer.State.Profiles[answer.State.Active]);
    if (changed) {
      S = answer.State;
      storedNames = new WeakMap(S.Profiles.map((/** @type {any} */ p) => [p, p.Name]));
    } else {
      S.Visible = answer.State.Visible;
    }
    const shownDisplays = JSON.stringify(displays);
    displays = answer.Displays || [];
    revision = answer.Revision;
    const wasOffline = offline;
    offline = false;
    notify('visible');
    if (changed) notify('state');
    else if (JSON.stringify(displays) !== shownDisplays) notify('displays');
    const text = answer.Warning || '';
    if (text !== warning || force || wasOffline) {
      warning = text;
      say(text);
    }
    if (wasOffline && alert.previewLost) notify('state');
    showSaveState();
    return true;
  } catch (error) {
    if (stopped || id !== readID) return false;
    lostConnection(/** @type {Error} */ (error).message);
    return false;
  } finally {
    if (id === readID) polling = false;
  }
}

/** The program cannot be reached: nothing about its state is known any more. @param {string} text */
function lostConnection(text) {
  offline = true;
  notify('visible');
  setStatus(T.offline, true, 'offline');
  say(text);
}

/**
 * Marks the working copy changed and saves it 180 ms after the last change; a change of the
 * crosshair also goes to the screen at once as a live frame.
 * @param {boolean} [repaint] whether the active profile's look changed
 */
export function edit(repaint = true) {
  if (!S || stopped) return;
  dirty = true;
  setStatus(T.saving, true, 'saving');
  clearTimeout(timer);
  timer = setTimeout(persist, SAVE_DELAY);
  if (repaint) {
    // The stage's preview request goes out first: the program answers requests in turn.
    notify('profile');
    live(selected());
  }
}

/** Replaces the working copy's profile list or active index and redraws everything. @param {(s:any) => void} change */
export function change(change) {
  if (!S || stopped) return;
  change(S);
  notify('state');
  edit();
}

/**
 * Selects the profile identical to `profile` or adds a copy of it, and opens it in the editor;
 * false, with nothing changed, when it would be one profile more than the limit. Presets,
 * crosshair codes and imported pictures are taken this way.
 * @param {any} profile @param {boolean} [always] add a copy even when an identical one exists
 * @returns {boolean}
 */
export function takeProfile(profile, always = false) {
  if (!S || stopped) return false;
  let index = always ? -1 : sameProfile(S.Profiles, profile);
  if (index < 0) {
    if (S.Profiles.length >= MAX_PROFILES) return false;
    const taken = copy(profile);
    taken.Name = freeName(taken.Name, S.Profiles);
    S.Profiles.push(taken);
    index = S.Profiles.length - 1;
  }
  S.Active = index;
  Object.assign(view, { page: 'editor', tab: tabFor(S.Profiles[index]), arm: -1 });
  notify('view');
  notify('state');
  edit();
  return true;
}

/**
 * The renames made since the program last stored the names, which its game rules follow; a
 * name that an old file gives twice is renamed once, for the first profile, which rules use.
 * @param {Array<[object, string]>} sent profiles with the names being sent
 * @param {WeakMap<object, string>} stored @returns {Array<{From:string,To:string}>}
 */
export function renames(sent, stored) {
  /** @type {Map<string, object>} */
  const first = new Map();
  for (const [p] of sent) {
    const name = stored.get(p);
    if (name !== undefined && !first.has(name)) first.set(name, p);
  }
  const out = [];
  for (const [p, name] of sent) {
    const was = stored.get(p);
    if (was !== undefined && was !== name && first.get(was) === p) out.push({ From: was, To: name });
  }
  return out;
}

/** Sends the working state with the revision it was read at. @returns {Promise<void>} */
async function persist() {
  clearTimeout(timer);
  timer = null;
  if (saving || !dirty || stopped) return;
  saving = true;
  dirty = false;
  try {
    const sent = S.Profiles.map((/** @type {any} */ p) => [p, p.Name]);
    revision = await api('state', 'PUT', { State: copy(S), Revision: revision, Renames: renames(sent, storedNames) });
    for (const [p, name] of sent) storedNames.set(p, name);
    showSaveState();
    say(warning);
    readPlayer(); // the rules follow renames
  } catch (error) {
    const refusal = /** @type {import('./requests.js').Failure} */ (error);
    if (refusal.status === 409) {
      dirty = false;
      // The reload has a time limit of its own, so a stale save never blocks the next one for long.
      if (await sync(true)) say(T.stale);
    } else {
      dirty = true;
      if (refusal.network || refusal.status === 403) lostConnection(refusal.message);
      else setStatus(T.saveFailed, true, 'failed');
      say(refusal.message);
      saving = false;
      return;
    }
  }
  saving = false;
  if (dirty) await persist();
}

/** Runs a program action after pending edits are saved. @param {'toggle'|'beacon'|'exit'} name @returns {Promise<void>} */
export async function action(name) {
  if (!S || stopped) return;
  if (name === 'exit' && !confirm(T.confirmExit)) return;
  try {
    await persist();
    while (saving) await sleep(25);
    if (dirty) throw failure(T.saveFirst);
    await api('action', 'POST', { Action: name }, 'none');
    if (name === 'exit') {
      stop();
    } else if (name === 'toggle') {
      await sync(false, true);
    } else {
      say(T.beacon);
      setTimeout(() => { if (!stopped && saying(T.beacon)) say(warning); }, 5100);
    }
  } catch (error) {
    say(/** @type {Error} */ (error).message);
  }
}

/** Whether a leaving page would lose edits. */
export const unsaved = () => (dirty || saving) && !stopped;

/** The program has closed: stop reading; the page disables its controls on 'stopped'. */
function stop() {
  stopped = true;
  clearTimeout(timer);
  setStatus(T.closed, false, 'closed');
  say(T.closedAlert);
  notify('stopped');
}

// ---------------------------------------------------------------- the player's settings

/** Reads the settings; tells the pages on a change, or always when `always`. @param {boolean} [always] */
export async function readPlayer(always = false) {
  if (stopped) return;
  try {
    const answer = await api('settings');
    if (!always && JSON.stringify(answer) === JSON.stringify(player)) return;
    player = answer;
    notify('player');
  } catch { /* the state's read reports a lost connection */ }
}

/**
 * Changes the latest settings and writes them; again after a 409. Whatever the answer, the pages
 * are drawn again from what is stored, so a refused change goes back.
 * @param {(s:any) => void} change
 * @returns {Promise<{failed:string, warning:string}>} why the change was not stored, or what the program warns of once it was
 */
export async function savePlayer(change) {
  let reason = T.stale;
  for (let attempt = 0; attempt < 3 && !stopped; ++attempt) {
    try {
      const current = await api('settings');
      change(current.Settings);
      const written = await api('settings', 'PUT', { Settings: current.Settings, Revision: current.Revision });
      await readPlayer(true);
      return { failed: '', warning: (written && written.Warning) || '' };
    } catch (error) {
      const refusal = /** @type {import('./requests.js').Failure} */ (error);
      if (refusal.status !== 409) {
        reason = refusal.message;
        break;
      }
    }
  }
  await readPlayer(true);
  if (!player) notify('player');
  return { failed: reason, warning: '' };
}

/** Writes or removes the Run value, then reads it. @param {boolean} on @returns {Promise<string>} '' or why not */
export async function setAutostart(on) {
  let reason = '';
  try {
    await api('autostart', 'PUT', { On: on });
  } catch (error) {
    reason = /** @type {Error} */ (error).message;
  }
  await readPlayer(true);
  if (!player) notify('player');
  return reason;
}

/** Reads the programs with visible windows. @returns {Promise<string>} '' or why not */
export async function loadPrograms() {
  try {
    programs = await api('programs');
    notify('player');
    return '';
  } catch (error) {
    return /** @type {Error} */ (error).message;
  }
}

/** Reads the program's key table and limits, tried again later until it succeeds. */
export async function loadLimits() {
  try {
    limits = await api('limits');
    notify('player');
  } catch {
    setTimeout(loadLimits, POLL_PERIOD);
  }
}
