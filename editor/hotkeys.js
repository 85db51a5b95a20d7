// The rules of a global hotkey and of a game rule as the page checks them before it asks the
// program: which key a browser code names, which combinations are refused and why, and which
// program names are files. Pure: no page, no state.
import { T } from './texts.js';

/** The program's name of a browser key code, or ''. @param {string} code @param {Object<string, string>} keys @returns {string} */
export function keyName(code, keys) {
  return Object.hasOwn(keys, code) ? keys[code] : '';
}

/**
 * "Ctrl+Alt+F8", or '' (modifiers only), 'modifier' (none), 'unknown'.
 * @param {{code:string, ctrlKey:boolean, altKey:boolean, shiftKey:boolean, metaKey:boolean}} e
 * @param {Object<string, string>} keys the program's key table @returns {string}
 */
export function combination(e, keys) {
  if (/^(Control|Alt|Shift|Meta|OS)(Left|Right)?$/.test(e.code)) return '';
  const mods = [e.ctrlKey && 'Ctrl', e.altKey && 'Alt', e.shiftKey && 'Shift', e.metaKey && 'Win'].filter(Boolean);
  const name = keyName(e.code, keys);
  if (!name) return 'unknown';
  return mods.length ? mods.join('+') + '+' + name : 'modifier';
}

/** A combination as the page shows it: "Ctrl + Alt + F9". @param {string} keys @returns {string} */
export function shownKeys(keys) {
  return String(keys).split(/\+(?=.)/).join(' + ');
}

/**
 * Why a combination cannot be a global hotkey, or '' when it can, as the program words it: the
 * program decides which combinations it refuses and serves them with /api/limits.
 * @param {string} keys canonical "Ctrl+Alt+F8" @param {Object<string, string>} refused @returns {string}
 */
export function refusedKeys(keys, refused) {
  return Object.hasOwn(refused, keys) ? refused[keys] : '';
}

/**
 * A typed program's file name; '' when it is none, 'long' when it is longer than the program takes
 * (counted in UTF-16 units, as the program and Windows count it). Windows programs end in .exe;
 * on Linux a native game's name has none (cs2), and Windows games under Proton keep theirs.
 * @param {string} text @param {number} longest @param {boolean} [linux] @returns {string}
 */
export function programName(text, longest, linux = false) {
  const name = text.trim().split(/[\\/]/).pop() || '';
  if (/[:*?"<>|\u0000-\u001f]/.test(name) || name === '.' || name === '..' || !name) return '';
  if (!linux && !(name.length > 4 && /\.exe$/i.test(name))) return '';
  return name.length <= longest ? name : 'long';
}

/**
 * The rule that already names a program, compared as Windows compares file names (without
 * regard to letter case), or undefined. @param {Array<{Program:string, Profile:string}>} rules
 * @param {string} program @returns {{Program:string, Profile:string}|undefined}
 */
export function ruleFor(rules, program) {
  const wanted = program.toLocaleLowerCase('en');
  return rules.find((rule) => rule.Program.toLocaleLowerCase('en') === wanted);
}
