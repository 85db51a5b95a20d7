// Library page: the built-in presets as cards with category chips and search.
import { T } from './texts.js';
import { $, el, btn, focusProfile } from './dom.js';
import { api } from './requests.js';
import { subscribe } from './topics.js';
import { takeProfile, working, selected } from './profile-store.js';
import { sameProfile } from './helpers.js';
import { programLimits } from './limits-store.js';
import { say, tell, viewOf } from './view-store.js';

const ALL = T.allPresets;

/** Chips: "Все" with the total, then each category in order of its first card with its count. @param {Array<{Category:string}>} entries @returns {Array<{name:string, count:number}>} */
export function categoryCounts(entries) {
  /** @type {Map<string, number>} */
  const counts = new Map();
  for (const entry of entries) counts.set(entry.Category, (counts.get(entry.Category) || 0) + 1);
  return [{ name: ALL, count: entries.length }, ...Array.from(counts, ([name, count]) => ({ name, count }))];
}

/**
 * Cards of the chosen category whose name, a blank and category contain the search text,
 * both lower-cased by Russian rules. @template {{Category:string, Profile:{Name:string}}} E
 * @param {E[]} entries @param {string} chosen @param {string} search @returns {E[]}
 */
export function matchingCards(entries, chosen, search) {
  const needle = search.trim().toLocaleLowerCase('ru');
  return entries.filter((entry) => (chosen === ALL || entry.Category === chosen) &&
    (entry.Profile.Name + ' ' + entry.Category).toLocaleLowerCase('ru').includes(needle));
}

/** Shows the line under the grid, hidden when empty. @param {string} text */
function libraryStatus(text) {
  const line = $('library-status');
  line.textContent = text;
  line.hidden = !text;
}

/** Why a profile cannot be added: the list is full, or the program's limits are not read yet. @returns {string} */
export function fullText() {
  const limits = programLimits();
  return limits ? T.libraryFull(limits.Profiles) : T.loadingLimits;
}

/**
 * Takes a preset (or a code's profile), says whether it was added or already there, and moves
 * focus to it; false when the list is full. @param {any} profile @returns {boolean}
 */
export function takeAndFocus(profile) {
  const there = working() && sameProfile(working().Profiles, profile) >= 0;
  if (!takeProfile(profile)) return false;
  tell(there ? T.profileThere(selected().Name) : T.profileAdded(selected().Name));
  focusProfile(); // the library page is gone, with the control used; focus goes to the profile taken
  return true;
}

/** Wires the page; the cards load once per page load, when the page is first opened. */
export function setupLibrary() {
  /** @type {Array<{Category:string, Profile:any, Thumbnail:string, Width:number}>} cards from /api/library */
  let entries = [];
  let category = ALL;
  let loading = false;
  const chips = $('chips');

  const showFilters = () => {
    chips.replaceChildren();
    for (const { name, count } of categoryCounts(entries)) {
      const chip = btn(name, 'chip' + (name === category ? ' chosen' : ''), () => {
        category = name;
        showFilters();
        showCards();
        chips.querySelector('.chosen').focus();
      });
      chip.append(el('span', 'count', String(count)));
      chip.setAttribute('aria-pressed', String(name === category));
      chips.append(chip);
    }
  };

  const showCards = () => {
    const grid = $('cards');
    grid.replaceChildren();
    const shown = matchingCards(entries, category, $('search').value);
    for (const entry of shown) {
      const picture = el('img');
      picture.src = entry.Thumbnail;
      picture.alt = '';
      picture.width = entry.Width * 2;
      picture.height = entry.Width * 2;
      const thumb = el('span', 'thumb');
      thumb.append(picture);
      // The button's name is the preset's name alone; the category sits beside it in the card,
      // which the button covers, so that a click anywhere on the card takes the preset.
      const button = btn(thumb, 'preset', () => { if (!takeAndFocus(entry.Profile)) say(fullText()); });
      button.setAttribute('aria-label', entry.Profile.Name);
      button.append(el('strong', 'preset-name', entry.Profile.Name));
      const card = el('div', 'preset-card');
      card.append(button, el('small', 'preset-category', entry.Category));
      grid.append(card);
    }
    libraryStatus(shown.length ? '' : T.noPresets);
  };

  const open = async () => {
    if (viewOf().page !== 'library' || loading || entries.length) return;
    libraryStatus(T.loadingLibrary);
    loading = true;
    try {
      entries = await api('library');
    } catch (error) {
      libraryStatus(/** @type {Error} */ (error).message);
      return;
    } finally {
      loading = false;
    }
    showFilters();
    showCards();
  };

  subscribe('view', open);
  $('search').addEventListener('input', () => { if (entries.length) showCards(); });
}
