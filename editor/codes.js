// Crosshair codes: the library's field that adds a profile from a code, the Overwatch 2
// values form, the notice of what a code or values could not carry, and the inspector's
// codes of the active profile (CS2, Valorant, Veltrane's own).
import { T } from './texts.js';
import { $, el, btn, focusProfile } from './dom.js';
import { api } from './requests.js';
import { subscribe } from './topics.js';
import { working, selected, activeId, isStopped } from './profile-store.js';
import { takeAndFocus, fullText } from './library.js';
import { tell, told } from './view-store.js';

/** Delay of the codes after the last change, in ms. */
const CODE_DELAY = 200;

/** The codes the inspector shows: the element ids' word and the route under /api/code/. */
const OUT_CODES = ['cs2', 'valorant', 'veltrane'];

/** List of what a code or a profile cannot carry. @param {string[]} items @param {HTMLElement} [list] @returns {HTMLElement} */
function lostList(items, list = el('ul')) {
  list.replaceChildren(...items.map((text) => el('li', '', text)));
  return list;
}

/** The Overwatch 2 form's values as the service reads them. @param {HTMLFormElement} form @returns {object} */
function overwatchValues(form) {
  const values = /** @type {Record<string, any>} */ ({});
  for (const field of /** @type {any} */ (form.elements)) {
    if (!field.name) continue;
    if (field.type === 'checkbox') values[field.name] = field.checked;
    else if (field.type === 'number') values[field.name] = field.value === '' ? null : Number(field.value);
    else values[field.name] = field.value;
  }
  return values;
}

/**
 * One of the inspector's codes of the active profile: asks the service for it after edits
 * and shows it, with what it cannot carry or why there is none.
 * @param {string} kind
 */
function outCode(kind) {
  let id = 0;
  /** the profile and monitor whose code is on show */
  let shown = '';
  /** why the profile has no code, or '' */
  let refusedBecause = '';
  const list = document.getElementById(`${kind}-lost-list`);

  // The line under the code: why there is none, else the passing word of a copy.
  const showNote = () => { $(`${kind}-note`).textContent = refusedBecause || told(kind); };

  const show = (/** @type {string} */ code, /** @type {string} */ reason, /** @type {string[]} */ lost) => {
    $(`${kind}-code`).value = code;
    $(`${kind}-copy`).disabled = isStopped() || !code;
    refusedBecause = reason;
    showNote();
    if (!list) return;
    lostList(lost, list);
    $(`${kind}-lost`).hidden = !lost.length;
  };

  // A profile that has no code shows the program's reason. Failures stay in the section: the
  // preview and the alert line never see them.
  const fetchCode = async () => {
    if (!working() || isStopped()) return;
    const profile = selected();
    const wanted = JSON.stringify(profile) + '\n' + working().Monitor;
    if (wanted === shown) return;
    const mine = ++id;
    try {
      const answer = await api(`code/${kind}`, 'POST', profile);
      if (mine !== id) return;
      shown = wanted;
      show(answer.Code, '', answer.Lost);
    } catch (error) {
      if (mine !== id) return;
      const refusal = /** @type {import('./requests.js').Failure} */ (error);
      shown = refusal.status === 422 ? wanted : ''; // only a refusal of the profile itself stands
      show('', refusal.message, []);
    }
  };

  // Copies to the clipboard, or selects the code for Ctrl + C where the browser does not let the page copy.
  const copy = async () => {
    const field = $(`${kind}-code`);
    if (!field.value) return;
    try {
      await navigator.clipboard.writeText(field.value);
      tell(T.copied, kind);
    } catch {
      field.focus();
      field.select();
      tell(T.copyByHand, kind);
    }
  };
  $(`${kind}-copy`).addEventListener('click', copy);
  subscribe('alert', showNote);

  return {
    fetchCode,
    /** The previous profile's code leaves at once; an answer on its way is the previous profile's. */
    clear() { id++; shown = ''; show('', '', []); },
  };
}

/** Wires the code field, the Overwatch 2 form and the copy buttons, and follows the active profile with its codes. */
export function setupCodes() {
  let adding = false;
  /** @type {any} */
  let codeTimer = null;
  /** the id of the profile whose codes are on show or on their way */
  let codeProfile = 0;
  /** the id of the profile that the import notice speaks of */
  let noticeProfile = 0;
  const outs = OUT_CODES.map(outCode);

  const showNotice = (/** @type {string[]} */ lost, /** @type {string} */ heading = T.codeLost) => {
    const box = $('code-notice');
    box.replaceChildren();
    noticeProfile = lost.length ? activeId() : 0;
    if (!lost.length) return;
    const notice = el('div', 'notice');
    const hide = btn(T.hideNotice, 'quiet', () => { showNotice([]); focusProfile(); });
    notice.append(el('p', '', heading), lostList(lost), hide);
    box.append(notice);
  };

  // A good answer is taken as a preset is (an identical profile is selected, else a copy added
  // within the profile limit); a refused one says why beside its form and changes nothing.
  const addFrom = async (/** @type {string} */ route, /** @type {object} */ body, /** @type {string} */ errorId,
    /** @type {string} */ heading, /** @type {() => void} */ done) => {
    if (!working() || isStopped() || adding) return;
    adding = true;
    const say = (/** @type {string} */ text) => { $(errorId).textContent = text; };
    say('');
    try {
      const answer = await api(route, 'POST', body);
      if (!working() || isStopped()) return;
      if (!takeAndFocus(answer.Profile)) {
        say(fullText());
        return;
      }
      done();
      showNotice(answer.Lost, heading);
    } catch (error) {
      say(/** @type {Error} */ (error).message);
    } finally {
      adding = false;
    }
  };

  const addByCode = () => addFrom('code', { Code: $('code-input').value }, 'code-error', T.codeLost,
    () => { $('code-input').value = ''; });
  const addByValues = () => addFrom('code/overwatch', overwatchValues($('overwatch-form')), 'ow-error',
    T.valuesLost, () => {});

  // Once another profile is active, the notice goes and the previous profile's codes leave at
  // once; edits keep them until the new ones come.
  const schedule = () => {
    if (!working()) return;
    if (noticeProfile && activeId() !== noticeProfile) showNotice([]);
    if (activeId() !== codeProfile) {
      codeProfile = activeId();
      for (const out of outs) out.clear();
    }
    clearTimeout(codeTimer);
    codeTimer = setTimeout(() => { for (const out of outs) out.fetchCode(); }, CODE_DELAY);
  };

  $('code-form').addEventListener('submit', (/** @type {Event} */ e) => { e.preventDefault(); addByCode(); });
  $('overwatch-form').addEventListener('submit', (/** @type {Event} */ e) => { e.preventDefault(); addByValues(); });
  $('nav-editor').addEventListener('click', schedule);
  subscribe('state', schedule);
  subscribe('profile', schedule);
}
