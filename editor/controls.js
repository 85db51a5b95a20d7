// The controls of the cards: number field with slider, switch, colour, drop-down. Each takes the
// value to show and a function that sends the change to its store; none keeps state of its own.
import { T } from './texts.js';
import { clampStep, stepFrom } from './helpers.js';
import { el } from './dom.js';

/** A fresh id for a control and its hint; ids only need to differ within the page. @returns {string} */
function nextId() {
  return 'setting-' + crypto.getRandomValues(new Uint32Array(2)).join('-');
}

/**
 * Number typed into a field: a comma counts as the decimal point, a leading minus may also be the
 * typographic one, blanks around are ignored. NaN for anything else.
 * @param {string} text @returns {number}
 */
export function readNumber(text) {
  const plain = text.trim().replace(',', '.').replace(/^\u2212/, '-');
  return /^[-+]?(\d+\.?\d*|\.\d+)$/.test(plain) ? Number(plain) : NaN;
}

/**
 * A field's range from the program's bounds, in the field's unit; `scale` shows a fraction as a
 * percentage. `step` is the finest value kept (what a typed value is rounded to, and Shift with
 * an arrow or a drag moves by); `stride` is what a plain arrow or drag moves by, so that sizes
 * move in whole pixels and stay sharp.
 * @param {{Low:number, High:number}} bounds @param {number|{step:number, stride:number}} steps
 * @param {string} unit @param {number} [scale]
 * @returns {{low:number, high:number, step:number, stride:number, unit:string}}
 */
export function rangeOf(bounds, steps, unit, scale = 1) {
  const { step, stride } = typeof steps === 'number' ? { step: steps, stride: steps } : steps;
  return { low: bounds.Low * scale, high: bounds.High * scale, step, stride, unit };
}

/**
 * Where an arrow key takes a value: the next stride, or the next fine step with Shift.
 * @param {number} value @param {KeyboardEvent} e @param {{low:number, high:number, step:number, stride:number}} range
 * @returns {number|null} null for a key that is no arrow
 */
export function arrowStep(value, e, range) {
  const up = { ArrowUp: true, ArrowRight: true, ArrowDown: false, ArrowLeft: false }[e.key];
  if (up === undefined) return null;
  return stepFrom(value, up, e.shiftKey ? range.step : range.stride, range.low, range.high);
}

/** A number as the player reads it, with a decimal comma. @param {number} n @returns {string} */
const shownNumber = (n) => String(n).replace('.', ',');

/**
 * Hint for a typed value that was corrected to `value`, or empty when it was taken as typed.
 * @param {number} typed @param {number} value @param {{low:number, high:number, step:number}} range @returns {string}
 */
export function correction(typed, value, range) {
  if (typed === value) return '';
  if (typed > range.high) return T.highest(shownNumber(range.high));
  if (typed < range.low) return T.lowest(shownNumber(range.low));
  return T.rounded(shownNumber(range.step));
}

/**
 * Label, number box with unit, and slider sharing bounds and value. The number box takes a
 * comma or a point as the decimal mark; a typed value that had to be clamped or rounded to the step
 * shows its corrected value at once, with a hint under the slider. The slider and the arrows move
 * by the stride, with Shift by the fine step; the slider takes any value, so a stored fraction
 * shows as it is until the player moves it.
 * @param {string} title @param {{low:number, high:number, step:number, stride:number, unit:string}} range
 * @param {number} value @param {(v:number) => void} apply @returns {HTMLElement}
 */
export function field(title, range, value, apply) {
  const id = nextId();
  const base = title.endsWith(T.differs) ? title.slice(0, -T.differs.length) : title;
  const box = el('div', 'field');
  const label = el('label', 'field-label', title);
  label.htmlFor = id;
  const slider = el('input', 'field-slider');
  slider.type = 'range';
  slider.min = String(range.low);
  slider.max = String(range.high);
  slider.step = 'any';
  slider.value = String(value);
  slider.id = id;
  slider.dataset.key = 'range:' + base;
  slider.setAttribute('aria-label', title);
  const measure = (/** @type {number} */ n) => shownNumber(n) + ' ' + range.unit;
  if (range.stride !== range.step) slider.title = T.fineStep(measure(range.stride), measure(range.step));
  const number = numberBox(title + T.exact, range, value);
  number.dataset.key = 'number:' + base;
  const hint = el('p', 'field-hint');
  hint.id = id + '-hint';
  hint.setAttribute('aria-live', 'polite');
  number.setAttribute('aria-describedby', hint.id);
  /** @param {string} text */
  const say = (text) => { hint.textContent = text; };
  /** @param {number} next a value inside the range, on the step @param {boolean} [typing] the box keeps the text being typed */
  const take = (next, typing = false) => {
    slider.value = String(next);
    if (typing) number.setAttribute('aria-valuenow', String(next));
    else showNumber(number, next);
    if (label.textContent !== base) {
      label.textContent = base;
      slider.setAttribute('aria-label', base);
      number.setAttribute('aria-label', base + T.exact);
    }
    apply(next);
  };
  // A drag says nothing of Shift; the pointer does, so the drag with Shift held moves finely.
  let fine = false;
  const holdShift = (/** @type {PointerEvent} */ e) => { fine = e.shiftKey; };
  slider.addEventListener('pointerdown', holdShift);
  slider.addEventListener('pointermove', holdShift);
  slider.addEventListener('input', () => {
    say('');
    take(clampStep(Number(slider.value), range.low, range.high, fine ? range.step : range.stride));
  });
  slider.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => {
    const next = arrowStep(Number(slider.value), e, range);
    if (next === null) return;
    e.preventDefault();
    say('');
    take(next);
  });
  onNumber(number, range, () => Number(slider.value), (next, note, typing) => {
    say(note);
    if (next !== Number(slider.value)) take(next, typing);
  });
  const row = el('div', 'field-row');
  const entry = el('span', 'field-entry');
  entry.append(number, el('span', 'unit', range.unit));
  row.append(label, entry);
  box.append(row, slider, hint);
  return box;
}

/**
 * Text box in the role of a spin button, so that a comma can be typed as the decimal mark.
 * @param {string} name accessible name @param {{low:number, high:number}} range @param {number} value
 * @returns {HTMLInputElement}
 */
export function numberBox(name, range, value) {
  const number = el('input', 'field-number');
  number.type = 'text';
  number.inputMode = 'decimal';
  number.autocomplete = 'off';
  number.spellcheck = false;
  number.setAttribute('role', 'spinbutton');
  number.setAttribute('aria-label', name);
  number.setAttribute('aria-valuemin', String(range.low));
  number.setAttribute('aria-valuemax', String(range.high));
  showNumber(number, value);
  return number;
}

/** @param {HTMLInputElement} number @param {number} value */
export function showNumber(number, value) {
  number.value = String(value);
  number.setAttribute('aria-valuenow', String(value));
}

/**
 * Reads a number box when it is committed (change or Enter) or stepped with the arrow keys and
 * hands over the value corrected into the range with the hint that tells why, if it was corrected.
 * Text that is no number restores the current value and says so. While the player types, a text
 * that is already a number inside the range is handed over at once (`typing`), so the crosshair
 * follows the keys; the box keeps the text, and its correction waits for the commit.
 * @param {HTMLInputElement} number @param {{low:number, high:number, step:number, stride:number}} range
 * @param {() => number} current @param {(value:number, hint:string, typing:boolean) => void} take
 */
export function onNumber(number, range, current, take) {
  const commit = () => {
    if (number.value === String(current())) return;
    const typed = readNumber(number.value);
    if (!Number.isFinite(typed)) {
      showNumber(number, current());
      take(current(), T.notNumber, false);
      return;
    }
    const next = clampStep(typed, range.low, range.high, range.step);
    showNumber(number, next);
    take(next, correction(typed, next, range), false);
  };
  number.addEventListener('input', () => {
    const typed = readNumber(number.value);
    if (!(typed >= range.low && typed <= range.high)) return;
    const next = clampStep(typed, range.low, range.high, range.step);
    if (next !== current()) take(next, '', true);
  });
  number.addEventListener('change', commit);
  number.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => {
    if (e.key === 'Enter') commit();
    if (e.key !== 'ArrowUp' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    const next = /** @type {number} */ (arrowStep(current(), e, range));
    showNumber(number, next);
    take(next, '', false);
  });
}

/** Labelled sliding switch with an optional mixed state. @param {string} title @param {boolean} on @param {boolean} mixed @param {(on:boolean) => void} apply @returns {HTMLElement} */
export function sw(title, on, mixed, apply) {
  const label = el('label', 'switch');
  const input = el('input');
  input.type = 'checkbox';
  input.checked = on;
  input.indeterminate = mixed;
  input.dataset.key = 'switch:' + title;
  input.addEventListener('change', () => apply(input.checked));
  label.append(el('span', 'switch-text', title), input);
  return label;
}

/** Labelled colour picker; gives upper-case #RRGGBB. @param {string} title @param {string} value @param {(v:string) => void} apply @returns {HTMLElement} */
export function color(title, value, apply) {
  const label = el('label', 'color');
  const input = el('input');
  input.type = 'color';
  input.value = value.toLowerCase();
  input.dataset.key = 'color:' + title;
  const code = el('span', 'color-code', value.toUpperCase());
  input.addEventListener('input', () => {
    const next = input.value.toUpperCase();
    code.textContent = next;
    apply(next);
  });
  label.append(el('span', 'color-text', title), code, input);
  return label;
}

/**
 * Labelled drop-down. @param {string} title @param {Array<[string, string]>} options value, label
 * @param {string} value @param {(v:string) => void} apply @returns {HTMLElement}
 */
export function choice(title, options, value, apply) {
  const label = el('label', 'choice');
  const select = el('select');
  select.dataset.key = 'choice:' + title;
  for (const [optionValue, text] of options) {
    const option = el('option', '', text);
    option.value = optionValue;
    select.append(option);
  }
  select.value = value;
  select.addEventListener('change', () => apply(select.value));
  label.append(el('span', 'choice-text', title), select);
  return label;
}

/**
 * Monitor entries: the primary first, one per display, and a disconnected choice that is still set.
 * @param {Array<{ID:string, Width:number, Height:number}>} list @param {string} monitor @returns {Array<[string, string]>}
 */
export function monitorOptions(list, monitor) {
  /** @type {Array<[string, string]>} */
  const options = [['', T.primaryMonitor]];
  list.forEach((d, i) => options.push([d.ID, T.monitor(i + 1, d.Width, d.Height)]));
  if (monitor && !list.some((d) => d.ID === monitor)) options.push([monitor, T.disconnected]);
  return options;
}
