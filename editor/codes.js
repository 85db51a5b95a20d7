'use strict';
// Crosshair codes: the library's field that adds a profile from a game's share code, the
// notice of what the code could not carry, and the inspector's CS2 code of the active
// profile. Shares the page's global scope with app.js.

/** Delay of the CS2 code after the last change, in ms. */
const CODE_DELAY = 200;
let addingCode = false;
let codeID = 0;
/** @type {any} */
let codeTimer = null;
/** @type {string} the profile and monitor whose code is on show */
let shownCode = '';
/** @type {any} the profile whose code is on show or on its way */
let codeProfile = null;
/** @type {any} the profile that the import notice speaks of */
let noticeProfile = null;

/**
 * Sends the code in the field. A good code is taken as a preset is (an identical profile is
 * selected, else a copy added within the 64-profile limit); a refused one says why beside the
 * field and changes nothing.
 */
async function addByCode() {
  if (!S || stopped || addingCode) return;
  addingCode = true;
  codeError('');
  try {
    const answer = await api('code', 'POST', { Code: $('code-input').value });
    if (!S || stopped) return;
    if (!takeProfile(answer.Profile)) {
      codeError(T.libraryFull);
      return;
    }
    $('code-input').value = '';
    showNotice(answer.Lost);
  } catch (error) {
    codeError(/** @type {Error} */ (error).message);
  } finally {
    addingCode = false;
  }
}

/** @param {string} text the line under the code field, read out when it changes */
function codeError(text) {
  $('code-error').textContent = text;
}

/** List of what a code or a profile cannot carry. @param {string[]} items @param {HTMLElement} [list] @returns {HTMLElement} */
function lostList(items, list = el('ul')) {
  list.replaceChildren(...items.map((text) => el('li', '', text)));
  return list;
}

/** Shows, over the inspector, what the imported code could not carry; nothing when it carried everything. @param {string[]} lost */
function showNotice(lost) {
  const box = $('code-notice');
  box.replaceChildren();
  noticeProfile = lost.length ? selected() : null;
  if (!lost.length) return;
  const notice = el('div', 'notice');
  const hide = btn(T.hideNotice, 'quiet', () => { showNotice([]); focusProfile(); });
  notice.append(el('p', '', T.codeLost), lostList(lost), hide);
  box.append(notice);
}

/**
 * Asks for the CS2 code soon; called with every preview. Once another profile is active, the
 * notice goes and the previous profile's code leaves at once; edits keep it until the new one comes.
 */
function scheduleCode() {
  if (noticeProfile && (!S || selected() !== noticeProfile)) showNotice([]);
  if (S && selected() !== codeProfile) {
    codeProfile = selected();
    codeID++; // an answer on its way is the previous profile's
    shownCode = '';
    showCs2('', '', []);
  }
  clearTimeout(codeTimer);
  codeTimer = setTimeout(cs2Code, CODE_DELAY);
}

/**
 * Shows the CS2 code of the active profile for the chosen monitor; a profile that has none shows
 * the program's reason. Failures stay in the section: the preview and the alert line never see them.
 * @returns {Promise<void>}
 */
async function cs2Code() {
  if (!S || stopped) return;
  const profile = selected();
  const wanted = JSON.stringify(profile) + '\n' + S.Monitor;
  if (wanted === shownCode) return;
  const id = ++codeID;
  try {
    const answer = await api('code/cs2', 'POST', profile);
    if (id !== codeID) return;
    shownCode = wanted;
    showCs2(answer.Code, '', answer.Lost);
  } catch (error) {
    if (id !== codeID) return;
    const refusal = /** @type {Failure} */ (error);
    shownCode = refusal.status === 422 ? wanted : ''; // only a refusal of the profile itself stands
    showCs2('', refusal.message, []);
  }
}

/** @param {string} code @param {string} reason @param {string[]} lost */
function showCs2(code, reason, lost) {
  $('cs2-code').value = code;
  $('cs2-copy').disabled = stopped || !code;
  $('cs2-note').textContent = reason;
  lostList(lost, $('cs2-lost-list'));
  $('cs2-lost').hidden = !lost.length;
}

/** Copies the code to the clipboard, or selects it for Ctrl + C where the browser does not let the page copy. */
async function copyCode() {
  const field = $('cs2-code');
  if (!field.value) return;
  try {
    await navigator.clipboard.writeText(field.value);
    $('cs2-note').textContent = T.copied;
  } catch {
    field.focus();
    field.select();
    $('cs2-note').textContent = T.copyByHand;
  }
}

/** Wires the code field and the copy button; the inspector's code is refreshed on the way back to it. */
function setupCodes() {
  $('code-form').addEventListener('submit', (/** @type {Event} */ e) => { e.preventDefault(); addByCode(); });
  $('cs2-copy').addEventListener('click', copyCode);
  $('nav-editor').addEventListener('click', scheduleCode);
}

if (typeof document !== 'undefined') document.addEventListener('DOMContentLoaded', setupCodes);
