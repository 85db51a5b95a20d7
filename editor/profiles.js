// The sidebar's profile list: one button per profile with its swatch; a click makes it active.
import { $, el, btn, icon, keepFocus } from './dom.js';
import { profileGlyph } from './helpers.js';
import { subscribe } from './topics.js';
import { working, isStopped, roomForProfile, selectProfile } from './profile-store.js';
import { setView } from './view-store.js';

/** The coloured sign of a profile's look. @param {any} profile */
function swatch(profile) {
  const glyph = profileGlyph(profile);
  const sign = el('span', 'swatch');
  sign.style.color = glyph.color;
  sign.dataset.glyph = glyph.color + ' ' + glyph.icon;
  sign.append(icon(glyph.icon));
  return sign;
}

/**
 * After an edit of the active profile's look, which comes with every step of a drag: only its
 * sign can have changed, and only that is drawn again.
 */
function drawActiveSign() {
  const S = working();
  const shown = $('profiles').querySelector('[aria-current="true"] .swatch');
  if (!S || !shown) return drawProfiles();
  const sign = swatch(S.Profiles[S.Active]);
  if (sign.dataset.glyph !== /** @type {HTMLElement} */ (shown).dataset.glyph) shown.replaceWith(sign);
}

/** Fills the list; focus stays on the profile that had it. */
function drawProfiles() {
  const S = working();
  if (!S) return;
  const list = $('profiles');
  keepFocus(list, () => {
    list.replaceChildren();
    S.Profiles.forEach((/** @type {any} */ p, /** @type {number} */ i) => {
      const button = btn(swatch(p), 'profile' + (i === S.Active ? ' active' : ''), () => choose(i), p.Name);
      button.append(el('span', 'profile-name', p.Name));
      if (i === S.Active) {
        button.setAttribute('aria-current', 'true');
        button.append(el('span', 'active-dot'));
      }
      button.dataset.key = 'profile:' + i;
      const item = el('li');
      item.append(button);
      list.append(item);
    });
  });
  showActive();
  showRoom();
}

/**
 * Scrolls the list (never the page) so that the active profile is in it: on a narrow window the
 * list is one row that scrolls sideways, on a wide one a column.
 */
function showActive() {
  const list = $('profiles');
  const active = list.querySelector('[aria-current="true"]');
  if (!active) return;
  const outer = list.getBoundingClientRect();
  const inner = active.getBoundingClientRect();
  if (inner.left < outer.left || inner.right > outer.right) list.scrollLeft += inner.left - outer.left - (outer.width - inner.width) / 2;
  if (inner.top < outer.top || inner.bottom > outer.bottom) list.scrollTop += inner.top - outer.top - (outer.height - inner.height) / 2;
}

/** "+" is there while one more profile fits, which is known once the program's limits are read. */
function showRoom() {
  $('add').disabled = isStopped() || !roomForProfile();
}

/** Makes profile i active and opens it in the editor. @param {number} i */
function choose(i) {
  if (!working() || isStopped()) return;
  setView({ page: 'editor', arm: -1 });
  selectProfile(i);
}

export function setupProfiles() {
  subscribe('state', drawProfiles);
  subscribe('profile', drawActiveSign);
  subscribe('limits', showRoom);
}
