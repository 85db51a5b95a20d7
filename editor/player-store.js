// The player's own settings as the program stores them (hotkeys, aiming, game rules, start
// with the system) and the programs with visible windows. Views read frozen copies and change
// the settings through the operations below, each a write under the revision check; whatever
// the answer, 'player' is told and the views draw what is stored, so a refused change goes back.
import { T } from './texts.js';
import { api } from './requests.js';
import { frozenCopy } from './helpers.js';
import { notify } from './topics.js';
import { isStopped } from './profile-store.js';

const store = {
  /** @type {any} the last GET /api/settings */
  player: null,
  /** @type {ReadonlyArray<string>} programs with visible windows */
  programs: Object.freeze([]),
};

/** @typedef {{failed:string, warning:string}} Written why a change was not stored, or what the program warns of once it was */

/** A frozen copy of the last GET /api/settings, or null before it. @returns {any} */
export const playerSettings = () => store.player;
export const runningPrograms = () => store.programs;

/** Reads the settings; tells the views on a change, or always when `always`. @param {boolean} [always] */
export async function readPlayer(always = false) {
  if (isStopped()) return;
  try {
    const answer = await api('settings');
    if (!always && JSON.stringify(answer) === JSON.stringify(store.player)) return;
    store.player = frozenCopy(answer);
    notify('player');
  } catch { /* the state's read reports a lost connection */ }
}

/**
 * Changes the latest settings and writes them; again after a 409. Whatever the answer, the views
 * are drawn again from what is stored.
 * @param {(s:any) => void} change applied to a fresh copy of the stored settings @returns {Promise<Written>}
 */
async function savePlayer(change) {
  let reason = T.stale;
  for (let attempt = 0; attempt < 3 && !isStopped(); ++attempt) {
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
  if (!store.player) notify('player');
  return { failed: reason, warning: '' };
}

/** Gives an action (its key: "Toggle") a combination. @param {string} name @param {string} keys "Ctrl+Alt+F8" @returns {Promise<Written>} */
export const setHotkey = (name, keys) => savePlayer((s) => { s[name] = keys; });

/** Gives every action named in `keys` its combination at once. @param {Object<string, string>} keys @returns {Promise<Written>} */
export const setHotkeys = (keys) => savePlayer((s) => { Object.assign(s, keys); });

/**
 * @typedef {{Aim?:string, AimButton?:string, AimButtonMapping?:string, AimProfile?:string, AimDevice?:string,
 *   AimKey?:string, AimPad?:string, AimThreshold?:number}} AimPatch
 */
/**
 * When the crosshair hides for aiming, and with which input: a mouse button (on which side of
 * the system's swap), a key or a controller; and which profile shows while the input is held
 * (a new choice is never broken). @param {AimPatch} patch @returns {Promise<Written>}
 */
export const setAiming = (patch) => savePlayer((s) => {
  for (const [name, value] of Object.entries(patch)) if (value !== undefined) s[name] = value;
  if (patch.AimProfile !== undefined) delete s.AimProfileBroken;
});

/** Adds a game rule. @param {string} program @param {string} profile @returns {Promise<Written>} */
export const addRule = (program, profile) => savePlayer((s) => { s.Rules.push({ Program: program, Profile: profile }); });

/**
 * Removes the game rule shown at `index` for `program`; when the stored list changed meanwhile,
 * the first rule for that program, so the player never loses a rule they did not see.
 * @param {number} index @param {string} program @returns {Promise<Written>}
 */
export const removeRule = (index, program) => savePlayer((s) => {
  const at = s.Rules[index]?.Program === program ? index : s.Rules.findIndex((/** @type {any} */ rule) => rule.Program === program);
  if (at >= 0) s.Rules.splice(at, 1);
});

/**
 * Writes or removes the Run value (or, with `elevated` given, the start with the highest rights
 * instead of it, or back), then reads it.
 * @param {boolean} on @param {boolean} [elevated] @returns {Promise<string>} '' or why not
 */
export async function setAutostart(on, elevated) {
  let reason = '';
  try {
    await api('autostart', 'PUT', elevated === undefined ? { On: on } : { On: on, Elevated: elevated });
  } catch (error) {
    reason = /** @type {Error} */ (error).message;
  }
  await readPlayer(true);
  if (!store.player) notify('player');
  return reason;
}

/** Reads the programs with visible windows. @returns {Promise<string>} '' or why not */
export async function loadPrograms() {
  try {
    store.programs = frozenCopy(await api('programs'));
    notify('player');
    return '';
  } catch (error) {
    return /** @type {Error} */ (error).message;
  }
}
