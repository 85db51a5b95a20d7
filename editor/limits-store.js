// The program's own rules, read once from GET /api/limits: the key table, the refused and
// default combinations, the bounds of every profile field, the forms, the most profiles,
// rules and name lengths, and the upload limits. Until the answer comes they are unknown
// (null), and the views that need them draw once they arrive ('limits').
import { api } from './requests.js';
import { frozenCopy } from './helpers.js';
import { notify } from './topics.js';

/** How long to wait before asking again after a failed read, in ms. */
const RETRY = 1500;

/**
 * @typedef {{Low:number, High:number}} Bounds
 * @typedef {{Keys:Object<string, string>, AimKeys:Object<string, string>, AimThreshold:Bounds, Refused:Object<string, string>, Rules:number, ProgramLength:number,
 *   DefaultKeys:Object<string, string>, Actions:Array<{Key:string, Label:string, Word:string}>, Profiles:number, NameLength:number,
 *   Ranges:Object<'ArmLength'|'ArmWidth'|'ArmGap'|'LayerSize'|'LayerWidth'|'Angle'|'Outline'|'Opacity'|'ImageSize'|'Anchor'|'Offset', Bounds>,
 *   RingForms:string[], ArmForms:string[], Upload:{Bytes:number, Side:number, Pixels:number}}} Limits
 */

/** @type {{value: Readonly<Limits>|null}} */
const known = { value: null };

/** The program's rules, or null before they are read. @returns {Readonly<Limits>|null} */
export const programLimits = () => known.value;

/** Reads the rules, again later until it succeeds. @returns {Promise<void>} */
export async function loadLimits() {
  try {
    known.value = frozenCopy(await api('limits'));
    notify('limits');
  } catch {
    setTimeout(loadLimits, RETRY);
  }
}
