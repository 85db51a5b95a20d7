// Crosshair codes: the library's field that adds a profile from a game's share code, the
// notice of what the code could not carry, and the inspector's CS2 code of the active profile.
import { T } from './texts.js';
import { $, el, btn, focusProfile } from './dom.js';
import { api } from './requests.js';
import { subscribe } from './topics.js';
import { working, selected, activeId, isStopped } from './profile-store.js';
import { takeAndFocus, fullText } from './library.js';
import { tell, told } from './view-store.js';

/** Delay of the CS2 code after the last change, in ms. */
const CODE_DELAY = 200;

/** List of what a code or a profile cannot carry. @param {string[]} items @param {HTMLElement} [list] @returns {HTMLElement} */
function lostList(items, list = el('ul')) {
  list.replaceChildren(...items.map((text) => el('li', '', text)));
  return list;
}

/** Wires the code field and the copy button, and follows the active profile with its CS2 code. */
export function setupCodes() {
  let adding = false;
  let codeID = 0;
  /** @type {any} */
  let codeTimer = null;
  /** the profile and monitor whose code is on show */
  let shownCode = '';
  /** the id of the profile whose code is on show or on its way */
  let codeProfile = 0;
  /** the id of the profile that the import notice speaks of */
  let noticeProfile = 0;

  const codeError = (/** @type {string} */ text) => { $('code-error').textContent = text; };

  // A good code is taken as a preset is (an identical profile is selected, else a copy added
  // within the profile limit); a refused one says why beside the field and changes nothing.
  const addByCode = async () => {
    if (!working() || isStopped() || adding) return;
    adding = true;
    codeError('');
    try {
      const answer = await api('code', 'POST', { Code: $('code-input').value });
      if (!working() || isStopped()) return;
      if (!takeAndFocus(answer.Profile)) {
        codeError(fullText());
        return;
      }
      $('code-input').value = '';
      showNotice(answer.Lost);
    } catch (error) {
      codeError(/** @type {Error} */ (error).message);
    } finally {
      adding = false;
    }
  };

  const showNotice = (/** @type {string[]} */ lost) => {
    const box = $('code-notice');
    box.replaceChildren();
    noticeProfile = lost.length ? activeId() : 0;
    if (!lost.length) return;
    const notice = el('div', 'notice');
    const hide = btn(T.hideNotice, 'quiet', () => { showNotice([]); focusProfile(); });
    notice.append(el('p', '', T.codeLost), lostList(lost), hide);
    box.append(notice);
  };

  // Once another profile is active, the notice goes and the previous profile's code leaves at
  // once; edits keep it until the new one comes.
  const schedule = () => {
    if (!working()) return;
    if (noticeProfile && activeId() !== noticeProfile) showNotice([]);
    if (activeId() !== codeProfile) {
      codeProfile = activeId();
      codeID++; // an answer on its way is the previous profile's
      shownCode = '';
      showCs2('', '', []);
    }
    clearTimeout(codeTimer);
    codeTimer = setTimeout(cs2Code, CODE_DELAY);
  };

  // A profile that has no code shows the program's reason. Failures stay in the section: the
  // preview and the alert line never see them.
  const cs2Code = async () => {
    if (!working() || isStopped()) return;
    const profile = selected();
    const wanted = JSON.stringify(profile) + '\n' + working().Monitor;
    if (wanted === shownCode) return;
    const id = ++codeID;
    try {
      const answer = await api('code/cs2', 'POST', profile);
      if (id !== codeID) return;
      shownCode = wanted;
      showCs2(answer.Code, '', answer.Lost);
    } catch (error) {
      if (id !== codeID) return;
      const refusal = /** @type {import('./requests.js').Failure} */ (error);
      shownCode = refusal.status === 422 ? wanted : ''; // only a refusal of the profile itself stands
      showCs2('', refusal.message, []);
    }
  };

  /** why the profile has no code, or '' */
  let refusedBecause = '';
  // The line under the code: why there is none, else the passing word of a copy.
  const showNote = () => { $('cs2-note').textContent = refusedBecause || told('cs2'); };

  const showCs2 = (/** @type {string} */ code, /** @type {string} */ reason, /** @type {string[]} */ lost) => {
    $('cs2-code').value = code;
    $('cs2-copy').disabled = isStopped() || !code;
    refusedBecause = reason;
    showNote();
    lostList(lost, $('cs2-lost-list'));
    $('cs2-lost').hidden = !lost.length;
  };

  // Copies to the clipboard, or selects the code for Ctrl + C where the browser does not let the page copy.
  const copyCode = async () => {
    const field = $('cs2-code');
    if (!field.value) return;
    try {
      await navigator.clipboard.writeText(field.value);
      tell(T.copied, 'cs2');
    } catch {
      field.focus();
      field.select();
      tell(T.copyByHand, 'cs2');
    }
  };

  $('code-form').addEventListener('submit', (/** @type {Event} */ e) => { e.preventDefault(); addByCode(); });
  $('cs2-copy').addEventListener('click', copyCode);
  $('nav-editor').addEventListener('click', schedule);
  subscribe('state', schedule);
  subscribe('profile', schedule);
  subscribe('alert', showNote);
}
