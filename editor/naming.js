// The dialog that names a new copy of the active profile or renames it.
import { T } from './texts.js';
import { $, errorLine, countName } from './dom.js';
import { cut } from './helpers.js';
import { subscribe } from './topics.js';
import { working, selected, isStopped, roomForProfile, addProfile, renameProfile } from './profile-store.js';
import { programLimits } from './limits-store.js';

/** Wires the dialog to the sidebar's "+" and the inspector's pencil. */
export function setupNaming() {
  let adding = false;
  const dialog = $('naming');
  const field = $('naming-name');
  const showCount = countName(field, 'naming-count', () => /** @type {any} */ (programLimits()).NameLength);

  const open = (/** @type {boolean} */ add) => {
    const limits = programLimits();
    if (!working() || !limits || isStopped() || (add && !roomForProfile())) return;
    adding = add;
    const name = selected().Name;
    $('naming-title').textContent = add ? T.newProfile : T.renameProfile;
    // The copy's name keeps room for the suffix and a number after it.
    field.value = add ? cut(name, limits.NameLength - 10) + T.copySuffix : name;
    errorLine('naming-error', '');
    showCount();
    dialog.showModal();
    field.select();
  };

  const save = () => {
    const name = field.value.trim();
    const S = working();
    if (!name) {
      errorLine('naming-error', T.emptyName);
      field.focus();
      return;
    }
    if (S && !adding && name !== selected().Name && S.Profiles.some((/** @type {any} */ p) => p.Name === name)) {
      errorLine('naming-error', T.nameTaken);
      field.focus();
      return;
    }
    dialog.close();
    if (!S || isStopped()) return;
    if (adding) addProfile(name);
    else renameProfile(name);
  };

  $('add').addEventListener('click', () => open(true));
  $('rename').addEventListener('click', () => open(false));
  $('naming-save').addEventListener('click', save);
  $('naming-cancel').addEventListener('click', () => dialog.close());
  // Names are counted in code points, the box in UTF-16 units: the box never lets more through.
  subscribe('limits', () => { field.maxLength = /** @type {any} */ (programLimits()).NameLength; });
  field.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => { if (e.key === 'Enter') { e.preventDefault(); save(); } });
}
