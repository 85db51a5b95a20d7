// The profiles as being edited: the program's State, its revision, the save under the revision
// check, the live frames, the displays and whether the program is reachable. Views read frozen
// copies (working(), selected()) and change the State only through the operations below, which
// save it 180 ms after the last change and tell 'state' or 'profile' ('saved' once stored).
import { T } from './texts.js';
import { api, failure, liveSender } from './requests.js';
import { firstState } from './opening.js';
import { copy, frozenCopy, sleep, freeName, sameProfile } from './helpers.js';
import { notify } from './topics.js';
import { setView, setStatus, say, sayWarning, saying, takeWarning, previewLost, tabFor } from './view-store.js';
import { programLimits } from './limits-store.js';

const SAVE_DELAY = 180;
export const POLL_PERIOD = 1500;

/**
 * @typedef {{ID:string, Width:number, Height:number, Primary:boolean, Left:number, Top:number}} Display
 */

const store = {
  /** @type {any} the working copy of the program's State */
  S: null,
  /** @type {number[]} an id for each profile of S, in its order: a profile keeps it over edits and moves */
  ids: [],
  nextId: 1,
  /** @type {Map<number, string>} each profile's name as the program last stored it; new profiles have none */
  storedNames: new Map(),
  /** @type {any} the frozen copy handed out until the next change */
  snapshot: null,
  /** @type {Display[]} */
  displays: [],
  revision: 0,
  dirty: false,
  saving: false,
  stopped: false,
  offline: false,
  polling: false,
  readID: 0,
  /** whether the first read, which the opening module started early, was taken */
  openingRead: false,
  /** @type {any} */
  timer: null,
};
const live = liveSender();

// ---------------------------------------------------------------- reading

/** A frozen copy of the working State, or null before the first read. @returns {any} */
export function working() {
  if (!store.S) return null;
  if (!store.snapshot) store.snapshot = frozenCopy(store.S);
  return store.snapshot;
}
/** A frozen copy of the active profile. @returns {any} */
export const selected = () => working().Profiles[working().Active];
/** The active profile's id, which stays the same while it is edited. @returns {number} */
export const activeId = () => store.ids[store.S.Active];
/** @returns {ReadonlyArray<Readonly<Display>>} */
export const knownDisplays = () => store.displays;
export const isStopped = () => store.stopped;
export const isOffline = () => store.offline;
/** Whether a leaving page would lose edits. */
export const unsaved = () => (store.dirty || store.saving) && !store.stopped;
/** The most profiles the program keeps; none more while its rules are not read. */
const mostProfiles = () => programLimits()?.Profiles ?? 0;
/** Whether one more profile fits. */
export const roomForProfile = () => Boolean(store.S) && store.S.Profiles.length < mostProfiles();

// ---------------------------------------------------------------- the State from the program

/** Takes a State the program sent as the working copy, each profile with a new id. @param {any} state */
function replaceWorking(state) {
  store.S = state;
  store.ids = state.Profiles.map(() => store.nextId++);
  store.storedNames = new Map(store.ids.map((id, i) => [id, state.Profiles[i].Name]));
  newCopies();
}

/**
 * Reads the state. A routine read does nothing while another read runs and throws its answer away
 * while edits are pending; a fresh read starts at once and makes any running read void; a forced
 * read is fresh and also replaces the working copy whatever is pending.
 * @param {boolean} [force] @param {boolean} [fresh] @returns {Promise<boolean>} whether the read succeeded
 */
export async function sync(force = false, fresh = force) {
  if (store.stopped || (store.polling && !fresh)) return false;
  const id = ++store.readID;
  store.polling = true;
  const before = store.revision;
  try {
    const reading = store.openingRead ? api('state') : firstState;
    store.openingRead = true;
    const answer = await reading;
    if (store.stopped || id !== store.readID) return false;
    if (!force && (store.dirty || store.saving || store.revision !== before)) return true;
    const first = store.S === null;
    const changed = force || first || answer.Revision !== store.revision;
    if (first) setView({ tab: tabFor(answer.State.Profiles[answer.State.Active]) });
    if (changed) {
      replaceWorking(answer.State);
    } else if (store.S.Visible !== answer.State.Visible) {
      store.S.Visible = answer.State.Visible;
      newCopies();
    }
    const shownDisplays = JSON.stringify(store.displays);
    store.displays = frozenCopy(answer.Displays || []);
    store.revision = answer.Revision;
    const wasOffline = store.offline;
    store.offline = false;
    notify('visible');
    if (changed) notify('state');
    else if (JSON.stringify(store.displays) !== shownDisplays) notify('displays');
    takeWarning(answer.Warning || '', force || wasOffline);
    if (wasOffline && previewLost()) notify('state');
    showSaveState();
    return true;
  } catch (error) {
    if (store.stopped || id !== store.readID) return false;
    lostConnection(/** @type {Error} */ (error).message);
    return false;
  } finally {
    if (id === store.readID) store.polling = false;
  }
}

/** The program cannot be reached: nothing about its state is known any more. @param {string} text */
function lostConnection(text) {
  store.offline = true;
  notify('visible');
  setStatus(T.offline, true, 'offline');
  say(text);
}

const showSaveState = () => (store.dirty || store.saving ? setStatus(T.saving, true, 'saving') : setStatus(T.saved, false, 'saved'));

// ---------------------------------------------------------------- changes

/**
 * Marks the working copy changed and saves it 180 ms after the last change; a change of the
 * crosshair also goes to the screen at once as a live frame.
 * @param {boolean} repaint whether the active profile's look changed
 */
function edited(repaint) {
  newCopies();
  store.dirty = true;
  setStatus(T.saving, true, 'saving');
  clearTimeout(store.timer);
  store.timer = setTimeout(persist, SAVE_DELAY);
  if (repaint) {
    // The live frame goes out first, before the views redraw: the screen is what a player
    // watches while changing a control, and the program's network thread reads the frame
    // before the preview that would otherwise come in front of it.
    live(store.S.Profiles[store.S.Active]);
    notify('profile');
  }
}

/** Whether the working copy may change now. */
const editable = () => Boolean(store.S) && !store.stopped;

/**
 * The object that holds a field of the active profile and the field's name; the path names an
 * existing field ("Color", "Dot.Size", "Arms.2.Length"), and a value of another type is refused.
 * @param {string} path @param {any} value @returns {[any, string]}
 */
function fieldOf(path, value) {
  const keys = path.split('.');
  const last = /** @type {string} */ (keys.pop());
  let holder = store.S.Profiles[store.S.Active];
  for (const key of keys) holder = holder?.[key];
  if (!holder || !Object.hasOwn(holder, last) || typeof holder[last] !== typeof value) {
    throw new TypeError('no profile field ' + path + ' for ' + typeof value);
  }
  return [holder, last];
}

/**
 * Sets fields of the active profile; the paths as fieldOf takes them.
 * @param {Array<[string, any]>} changes @param {boolean} [repaint] false for a change the picture does not show
 */
export function setProfileFields(changes, repaint = true) {
  if (!editable()) return;
  const places = changes.map(([path, value]) => fieldOf(path, value));
  places.forEach(([holder, key], i) => { holder[key] = changes[i][1]; });
  edited(repaint);
}

/** Sets one field of the active profile. @param {string} path @param {any} value */
export const setProfileField = (path, value) => setProfileFields([[path, value]]);

/** Sets one field of some of the active profile's arms. @param {number[]} arms indices 0–3 @param {string} name @param {any} value */
export const setArmsField = (arms, name, value) => setProfileFields(arms.map((i) => ['Arms.' + i + '.' + name, value]));

/**
 * Sets where and how the crosshair is shown: GameBar, Monitor, X, Y. Nothing of the picture
 * changes, so no live frame goes out. @param {{GameBar?:boolean, Monitor?:string, X?:number, Y?:number}} patch
 */
export function setOutput(patch) {
  if (!editable()) return;
  for (const [name, value] of Object.entries(patch)) {
    if (!['GameBar', 'Monitor', 'X', 'Y'].includes(name) || typeof store.S[name] !== typeof value) throw new TypeError('no output field ' + name);
    store.S[name] = value;
  }
  edited(false);
}

/** The working copy changed: copies handed out from now on show it. */
const newCopies = () => { store.snapshot = null; };

/** A change of the profile list or the active index: everything is drawn again. */
function listChanged() {
  newCopies();
  notify('state');
  edited(true);
}

/** Makes profile i active. @param {number} i */
export function selectProfile(i) {
  if (!editable() || i < 0 || i >= store.S.Profiles.length) return;
  store.S.Active = i;
  listChanged();
}

/**
 * Adds a profile and makes it active; false, with nothing changed, when it would be one more
 * than the program keeps. @param {any} profile its Name is made free @returns {boolean}
 */
function addActive(profile) {
  if (!editable() || !roomForProfile()) return false;
  const added = copy(profile);
  added.Name = freeName(added.Name, store.S.Profiles, /** @type {any} */ (programLimits()).NameLength);
  store.S.Profiles.push(added);
  store.ids.push(store.nextId++);
  store.S.Active = store.S.Profiles.length - 1;
  newCopies();
  return true;
}

/** Adds a copy of the active profile under a name (the first free one after it) and makes it active. @param {string} name @returns {boolean} */
export function addProfile(name) {
  if (!addActive({ ...copy(store.S.Profiles[store.S.Active]), Name: name })) return false;
  listChanged();
  return true;
}

/** Renames the active profile. @param {string} name */
export function renameProfile(name) {
  if (!editable()) return;
  store.S.Profiles[store.S.Active].Name = name;
  listChanged();
}

/** Removes the active profile, never the last one; the one after it, or the new last, becomes active. */
export function removeProfile() {
  if (!editable() || store.S.Profiles.length <= 1) return;
  store.S.Profiles.splice(store.S.Active, 1);
  store.ids.splice(store.S.Active, 1);
  store.S.Active = Math.min(store.S.Active, store.S.Profiles.length - 1);
  newCopies();
  setView({ arm: -1 });
  listChanged();
}

/**
 * Selects the profile identical to `profile` or adds a copy of it, and opens it in the editor;
 * false, with nothing changed, when it would be one profile more than the limit. Presets,
 * crosshair codes and imported pictures are taken this way.
 * @param {any} profile @param {boolean} [always] add a copy even when an identical one exists
 * @returns {boolean}
 */
export function takeProfile(profile, always = false) {
  if (!editable()) return false;
  const index = always ? -1 : sameProfile(store.S.Profiles, profile);
  if (index >= 0) store.S.Active = index;
  else if (!addActive(profile)) return false;
  newCopies();
  setView({ page: 'editor', tab: tabFor(store.S.Profiles[store.S.Active]), arm: -1 });
  listChanged();
  return true;
}

// ---------------------------------------------------------------- saving

/**
 * The renames made since the program last stored the names, which its game rules follow; a
 * name that an old file gives twice is renamed once, for the first profile, which rules use.
 * @param {Array<[number, string]>} sent profile ids with the names being sent
 * @param {Map<number, string>} stored @returns {Array<{From:string,To:string}>}
 */
export function renames(sent, stored) {
  /** @type {Map<string, number>} */
  const first = new Map();
  for (const [id] of sent) {
    const name = stored.get(id);
    if (name !== undefined && !first.has(name)) first.set(name, id);
  }
  const out = [];
  for (const [id, name] of sent) {
    const was = stored.get(id);
    if (was !== undefined && was !== name && first.get(was) === id) out.push({ From: was, To: name });
  }
  return out;
}

/** Sends the working state with the revision it was read at. @returns {Promise<void>} */
async function persist() {
  clearTimeout(store.timer);
  store.timer = null;
  if (store.saving || !store.dirty || store.stopped) return;
  store.saving = true;
  store.dirty = false;
  try {
    /** @type {Array<[number, string]>} */
    const sent = store.S.Profiles.map((/** @type {any} */ p, /** @type {number} */ i) => [store.ids[i], p.Name]);
    const body = { State: copy(store.S), Revision: store.revision, Renames: renames(sent, store.storedNames) };
    store.revision = await api('state', 'PUT', body);
    for (const [id, name] of sent) store.storedNames.set(id, name);
    sayWarning();
    notify('saved'); // the game rules follow renames
  } catch (error) {
    const refusal = /** @type {import('./requests.js').Failure} */ (error);
    if (refusal.status === 409) {
      store.dirty = false;
      // The reload has a time limit of its own, so a stale save never blocks the next one for long.
      if (await sync(true)) say(T.stale);
    } else {
      store.dirty = true;
      if (refusal.network || refusal.status === 403) lostConnection(refusal.message);
      else setStatus(T.saveFailed, true, 'failed');
      say(refusal.message);
      store.saving = false;
      return;
    }
  }
  store.saving = false;
  // Saved only once nothing waits: edits made meanwhile go out at once.
  if (store.dirty) await persist();
  else showSaveState();
}

/** Runs a program action after pending edits are saved. @param {'toggle'|'beacon'|'exit'} name @returns {Promise<void>} */
export async function action(name) {
  if (!editable()) return;
  try {
    await persist();
    while (store.saving) await sleep(25);
    if (store.dirty) throw failure(T.saveFirst);
    await api('action', 'POST', { Action: name }, 'none');
    if (name === 'exit') {
      stop();
    } else if (name === 'toggle') {
      await sync(false, true);
    } else {
      say(T.beacon);
      setTimeout(() => { if (!store.stopped && saying(T.beacon)) sayWarning(); }, 5100);
    }
  } catch (error) {
    say(/** @type {Error} */ (error).message);
  }
}

/** The program has closed: stop reading; the page disables its controls on 'stopped'. */
function stop() {
  store.stopped = true;
  clearTimeout(store.timer);
  setStatus(T.closed, false, 'closed');
  say(T.closedAlert);
  notify('stopped');
}
