// Building blocks of the page: elements, buttons, icons, sections, focus kept over a redraw.
import { isStopped } from './profile-store.js';
import { T } from './texts.js';

/** Element by id. @param {string} id @returns {any} */
export function $(id) {
  return document.getElementById(id);
}

/** New element with an optional class and text; a control made after the program closed is disabled. @param {string} tag @param {string} [className] @param {string} [text] @returns {any} */
export function el(tag, className, text) {
  const node = document.createElement(tag);
  // The one place where controls learn that the program has gone: they are born disabled.
  if (isStopped() && (tag === 'button' || tag === 'input' || tag === 'select')) node.disabled = true;
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

/**
 * New button. @param {string|Node} label text or content @param {string} className
 * @param {() => void} onClick @param {string} [title] tooltip @returns {HTMLButtonElement}
 */
export function btn(label, className, onClick, title) {
  const button = el('button', className);
  button.type = 'button';
  if (typeof label === 'string') {
    button.textContent = label;
    button.dataset.key = 'button:' + label; // lets a redraw give focus back to it
  } else {
    button.append(label);
  }
  if (title) button.title = title;
  button.addEventListener('click', onClick);
  return button;
}

const ICONS = {
  image: 'M5 4h14a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2zM21 15l-5-5L5 20M7 9.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0-3 0',
  library: 'M4 4h6v6H4zM14 4h6v6h-6zM4 14h6v6H4zM14 14h6v6h-6z',
  search: 'M5 11a6 6 0 1 0 12 0a6 6 0 1 0-12 0M20 20l-4.2-4.2',
  adjust: 'M4 7h10M18 7h2M4 17h4M12 17h8M14 7a2 2 0 1 0 4 0a2 2 0 1 0-4 0M8 17a2 2 0 1 0 4 0a2 2 0 1 0-4 0',
  monitor: 'M4 4h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM9 20h6M12 16v4',
  plus: 'M12 5v14M5 12h14',
  eye: 'M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12zM9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0',
  scan: 'M4 8V5a1 1 0 0 1 1-1h3M16 4h3a1 1 0 0 1 1 1v3M20 16v3a1 1 0 0 1-1 1h-3M8 20H5a1 1 0 0 1-1-1v-3M12 9v6M9 12h6',
  layers: 'M12 3l9 5-9 5-9-5zM3 13l9 5 9-5',
  keyboard: 'M4 6h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zM7 10h.01M11 10h.01M15 10h.01M8 14h8',
  sliders: 'M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1M13 6a2 2 0 1 0 4 0a2 2 0 1 0-4 0M7 12a2 2 0 1 0 4 0a2 2 0 1 0-4 0M15 18a2 2 0 1 0 4 0a2 2 0 1 0-4 0',
  gear: 'M12 9a3 3 0 1 0 0 6a3 3 0 1 0 0-6M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9l2.1 2.1M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1',
  pencil: 'M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4',
  cross: 'M12 3v6M12 15v6M3 12h6M15 12h6',
  ring: 'M5 12a7 7 0 1 0 14 0a7 7 0 1 0-14 0',
  dot: 'M9.5 12a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0',
  up: 'M12 19V5M6 11l6-6 6 6',
  right: 'M5 12h14M13 6l6 6-6 6',
  down: 'M12 5v14M6 13l6 6 6-6',
  left: 'M19 12H5M11 6l-6 6 6 6',
};

/** Line icon on a 24 × 24 grid in the text colour. @param {string} name @returns {SVGSVGElement} */
export function icon(name) {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('class', 'icon');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS(ns, 'path');
  path.setAttribute('d', ICONS[/** @type {keyof ICONS} */ (name)] || '');
  svg.append(path);
  return svg;
}

/** Replaces every placeholder <i data-icon> under root by its icon. @param {ParentNode} root */
export function placeIcons(root) {
  for (const holder of root.querySelectorAll('i[data-icon]')) holder.replaceWith(icon(holder.getAttribute('data-icon') || ''));
}

/** Section of a card with an optional heading. @param {string} [title] @returns {HTMLElement} */
export function group(title) {
  const section = el('div', 'group');
  if (title) section.append(el('h3', '', title));
  return section;
}

/** Puts focus on the active profile's button in the list. */
export function focusProfile() {
  const button = $('profiles').querySelector('[aria-current="true"]');
  if (button) button.focus();
}

/**
 * Rebuilds a container and gives focus back to the control that had it. When that control is
 * gone or disabled, focus goes to the first control of the container with `stay` (a settings
 * card keeps it, so the player goes on where they were), else to the active profile.
 * @param {HTMLElement} box @param {() => void} build @param {boolean} [stay]
 */
export function keepFocus(box, build, stay = false) {
  const active = /** @type {HTMLElement|null} */ (document.activeElement);
  const inside = Boolean(active && box.contains(active));
  const focusKey = inside && active ? active.dataset.key : undefined;
  build();
  if (!inside) return;
  const again = focusKey && box.querySelector(`[data-key="${CSS.escape(focusKey)}"]`);
  if (again && !again.disabled) return again.focus();
  const first = stay && box.querySelector('button:not([disabled]), input:not([disabled]), select:not([disabled])');
  if (first) first.focus();
  else focusProfile();
}

/**
 * Shows under a name field how much of the longest name it holds, in code points as the program
 * counts them, and follows the typing. @param {HTMLInputElement} input @param {string} lineId
 * @param {() => number} longest the program's longest name
 * @returns {() => void} shows the count again, after the page has set the field's value
 */
export function countName(input, lineId, longest) {
  const show = () => {
    const used = Array.from(input.value).length;
    $(lineId).textContent = used >= longest() ? T.nameFull(longest()) : T.nameCount(used, longest());
  };
  input.addEventListener('input', show);
  return show;
}

/** Shows an error line of a dialog or card, hidden when empty. @param {string} id @param {string} text */
export function errorLine(id, text) {
  const line = $(id);
  line.textContent = text;
  line.hidden = !text;
}
