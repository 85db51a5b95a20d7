'use strict';
// Inspector and output card: the control kinds (number field, switch, colour, choice), the
// three tabs of a drawn profile, the delete section and the card "Экран и вывод".
// Shares the page's global scope with app.js.

/**
 * Number typed into a field: a comma counts as the decimal point, a leading minus may also be the
 * typographic one, blanks around are ignored. NaN for anything else.
 * @param {string} text @returns {number}
 */
function readNumber(text) {
  const plain = text.trim().replace(',', '.').replace(/^\u2212/, '-');
  return /^[-+]?(\d+\.?\d*|\.\d+)$/.test(plain) ? Number(plain) : NaN;
}

/**
 * Hint for a typed value that was corrected to `value`, or empty when it was taken as typed.
 * @param {number} typed @param {number} value @param {{low:number, high:number, step:number}} range @returns {string}
 */
function correction(typed, value, range) {
  if (typed === value) return '';
  const shown = (/** @type {number} */ n) => String(n).replace('.', ',');
  if (typed > range.high) return T.highest(shown(range.high));
  if (typed < range.low) return T.lowest(shown(range.low));
  return T.rounded(shown(range.step));
}

/**
 * Label, number box with unit, and slider sharing bounds, step and value. The number box takes a
 * comma or a point as the decimal mark; a typed value that had to be clamped or rounded to the step
 * shows its corrected value at once, with a hint under the slider.
 * @param {string} title @param {{low:number, high:number, step:number, unit:string}} range
 * @param {number} value @param {(v:number) => void} apply @param {() => void} [after] default: edit()
 * @returns {HTMLElement}
 */
function field(title, range, value, apply, after = () => edit()) {
  const id = 'setting-' + ++settingCount;
  const base = title.endsWith(T.differs) ? title.slice(0, -T.differs.length) : title;
  const box = el('div', 'field');
  const label = el('label', 'field-label', title);
  label.htmlFor = id;
  const slider = el('input', 'field-slider');
  slider.type = 'range';
  slider.min = String(range.low);
  slider.max = String(range.high);
  slider.step = String(range.step);
  slider.value = String(value);
  slider.id = id;
  slider.dataset.key = 'range:' + base;
  slider.setAttribute('aria-label', title);
  const number = numberBox(title + T.exact, range, value);
  number.dataset.key = 'number:' + base;
  const hint = el('p', 'field-hint');
  hint.id = id + '-hint';
  hint.setAttribute('aria-live', 'polite');
  number.setAttribute('aria-describedby', hint.id);
  /** @param {string} text */
  const say = (text) => { hint.textContent = text; };
  /** @param {number} next a value inside the range, on the step */
  const take = (next) => {
    slider.value = String(next);
    showNumber(number, next);
    if (label.textContent !== base) {
      label.textContent = base;
      slider.setAttribute('aria-label', base);
      number.setAttribute('aria-label', base + T.exact);
    }
    apply(next);
    after();
  };
  slider.addEventListener('input', () => { say(''); take(clampStep(Number(slider.value), range.low, range.high, range.step)); });
  onNumber(number, range, () => Number(slider.value), (next, note) => {
    say(note);
    if (next !== Number(slider.value)) take(next);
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
function numberBox(name, range, value) {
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
function showNumber(number, value) {
  number.value = String(value);
  number.setAttribute('aria-valuenow', String(value));
}

/**
 * Reads a number box when it is committed (change or Enter) or stepped with the arrow keys and
 * hands over the value corrected into the range with the hint that tells why, if it was corrected.
 * Text that is no number restores the current value and says so.
 * @param {HTMLInputElement} number @param {{low:number, high:number, step:number}} range
 * @param {() => number} current @param {(value:number, hint:string) => void} take
 */
function onNumber(number, range, current, take) {
  const commit = () => {
    if (number.value === String(current())) return;
    const typed = readNumber(number.value);
    if (!Number.isFinite(typed)) {
      showNumber(number, current());
      take(current(), T.notNumber);
      return;
    }
    const next = clampStep(typed, range.low, range.high, range.step);
    showNumber(number, next);
    take(next, correction(typed, next, range));
  };
  number.addEventListener('change', commit);
  number.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => {
    if (e.key === 'Enter') commit();
    if (e.key !== 'ArrowUp' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    const next = clampStep(current() + (e.key === 'ArrowUp' ? range.step : -range.step), range.low, range.high, range.step);
    showNumber(number, next);
    take(next, '');
  });
}

/** Labelled sliding switch with an optional mixed state. @param {string} title @param {boolean} on @param {boolean} mixed @param {(on:boolean) => void} apply @returns {HTMLElement} */
function sw(title, on, mixed, apply) {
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

/** Labelled colour picker; stores upper-case #RRGGBB. @param {string} title @param {string} value @param {(v:string) => void} apply @returns {HTMLElement} */
function color(title, value, apply) {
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
    profileList();
    edit();
  });
  label.append(el('span', 'color-text', title), code, input);
  return label;
}

/**
 * Labelled drop-down. @param {string} title @param {Array<[string, string]>} options value, label
 * @param {string} value @param {(v:string) => void} apply @param {() => void} [after] default: edit and redraw the inspector
 * @returns {HTMLElement}
 */
function choice(title, options, value, apply, after = () => { edit(); drawParams(); }) {
  const label = el('label', 'choice');
  const select = el('select');
  select.dataset.key = 'choice:' + title;
  for (const [optionValue, text] of options) {
    const option = el('option', '', text);
    option.value = optionValue;
    select.append(option);
  }
  select.value = value;
  select.addEventListener('change', () => { apply(select.value); after(); });
  label.append(el('span', 'choice-text', title), select);
  return label;
}

/** Section with "Удалить профиль", disabled while only one profile is left. @returns {HTMLElement} */
function deleteProfileButton() {
  const section = group();
  const button = btn('Удалить профиль', 'danger', () => {
    if (!S || S.Profiles.length <= 1) return;
    if (!confirm(T.confirmDelete(selected().Name))) return;
    S.Profiles.splice(S.Active, 1);
    S.Active = Math.min(S.Active, S.Profiles.length - 1);
    arm = -1;
    draw();
    edit();
  });
  button.dataset.key = 'delete';
  if (S.Profiles.length <= 1) button.disabled = true;
  section.append(button);
  return section;
}

// ---------------------------------------------------------------- inspector

const PX = (/** @type {number} */ low, /** @type {number} */ high) => ({ low, high, step: 0.25, unit: 'px' });
const ANGLE = { low: -180, high: 180, step: 0.25, unit: '°' };
const OPACITY = { low: 1, high: 100, step: 1, unit: '%' };
const TABS = [['arms', 'Лучи'], ['layers', 'Слои'], ['style', 'Стиль']];
const ARMS = [['up', 'Верхний луч'], ['right', 'Правый луч'], ['down', 'Нижний луч'], ['left', 'Левый луч']];
const ARM_FIELDS = [['Длина', 'Length', PX(0.25, 80)], ['Толщина', 'Width', PX(0.25, 20)], ['Зазор от центра', 'Gap', PX(0, 64)]];

/** Fills the inspector card for the active profile. */
function drawParams() {
  if (!S) return;
  const box = $('params');
  const tabs = $('tabs');
  keepFocus($('inspector'), () => {
    box.replaceChildren();
    tabs.replaceChildren();
    const p = selected();
    tabs.hidden = Boolean(p.ImageID);
    if (p.ImageID) {
      box.removeAttribute('role');
      box.removeAttribute('aria-labelledby');
      drawImageParams(box);
      return;
    }
    for (const [value, text] of TABS) {
      const chosen = tab === value;
      const button = btn(text, 'tab', () => chooseTab(value, false));
      button.id = 'tab-' + value;
      button.setAttribute('role', 'tab');
      button.setAttribute('aria-selected', String(chosen));
      button.setAttribute('aria-controls', 'params');
      button.tabIndex = chosen ? 0 : -1;
      button.dataset.key = 'tab:' + value;
      tabs.append(button);
    }
    box.setAttribute('role', 'tabpanel');
    box.setAttribute('aria-labelledby', 'tab-' + tab);
    if (tab === 'arms') armsTab(box, p);
    else if (tab === 'layers') layersTab(box, p);
    else styleTab(box, p);
  });
}

/** Opens a tab of the inspector. @param {string} value @param {boolean} focus move focus to it */
function chooseTab(value, focus) {
  tab = /** @type {any} */ (value);
  drawParams();
  if (focus) $('tab-' + value).focus();
}

/**
 * Keys of the tab row: arrows move to the previous or next tab, round the ends; Home and End to the
 * first and last. @param {KeyboardEvent} e
 */
function tabKeys(e) {
  const focused = /** @type {HTMLElement} */ (e.target).id.replace(/^tab-/, '');
  const at = TABS.findIndex(([value]) => value === focused);
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: TABS.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  chooseTab(TABS[(to + TABS.length) % TABS.length][0], true);
}

/** Tab "Лучи". @param {HTMLElement} box @param {any} p */
function armsTab(box, p) {
  const pick = group('Выбор луча');
  const row = el('div', 'arm-picker');
  const all = btn('Все', arm === -1 ? 'chosen' : '', () => { arm = -1; drawParams(); }, 'Все лучи');
  all.dataset.key = 'arm:-1';
  all.setAttribute('aria-pressed', String(arm === -1));
  row.append(all);
  ARMS.forEach(([glyph, title], i) => {
    const button = btn(icon(glyph), arm === i ? 'chosen' : '', () => { arm = i; drawParams(); }, title);
    button.setAttribute('aria-label', title);
    button.setAttribute('aria-pressed', String(arm === i));
    button.dataset.key = 'arm:' + i;
    row.append(button);
  });
  pick.append(row);

  const targets = arm < 0 ? p.Arms : [p.Arms[arm]];
  const shape = group();
  const on = targets.filter((/** @type {any} */ a) => a.On).length;
  shape.append(sw(arm < 0 ? 'Показывать лучи' : 'Показывать луч', on === targets.length, on > 0 && on < targets.length, (value) => {
    for (const a of targets) a.On = value;
    profileList();
    edit();
  }));
  for (const [title, name, range] of ARM_FIELDS) {
    const differs = targets.some((/** @type {any} */ a) => a[name] !== targets[0][name]);
    shape.append(field(title + (differs ? T.differs : ''), range, targets[0][name], (v) => { for (const a of targets) a[name] = v; }));
  }

  const look = group();
  look.append(color('Цвет лучей', p.Color, (v) => { p.Color = v; }));
  look.append(choice('Форма лучей', [['', 'Полосы'], ['triangle', 'Клинья']], p.ArmForm, (v) => { p.ArmForm = v; }));
  if (p.ArmForm !== 'triangle') look.append(sw('Скруглить концы', p.Rounded, false, (v) => { p.Rounded = v; edit(); }));
  box.append(pick, shape, look);
}

/** Tab "Слои": the dot, then the ring. @param {HTMLElement} box @param {any} p */
function layersTab(box, p) {
  const dot = group();
  dot.append(sw('Центральная точка', p.Dot.On, false, (v) => { p.Dot.On = v; profileList(); edit(); }));
  dot.append(choice('Форма точки', [['', 'Круг'], ['square', 'Квадрат']], p.SquareDot ? 'square' : '', (v) => { p.SquareDot = v === 'square'; }));
  dot.append(field('Радиус точки', PX(0.25, 64), p.Dot.Size, (v) => { p.Dot.Size = v; }));
  dot.append(color('Цвет точки', p.Dot.Color, (v) => { p.Dot.Color = v; }));

  const ring = group();
  ring.append(sw('Кольцо', p.Ring.On, false, (v) => { p.Ring.On = v; profileList(); edit(); }));
  ring.append(choice('Форма контура', [['', 'Кольцо'], ['pair', 'Две дуги'], ['sectors', 'Четыре сектора'], ['square', 'Квадрат'], ['corners', 'Уголки']],
    p.RingForm, (v) => { p.RingForm = v; }));
  ring.append(field('Радиус кольца', PX(0.25, 64), p.Ring.Size, (v) => { p.Ring.Size = v; }));
  ring.append(field('Ширина кольца', PX(0.25, 20), p.Ring.Width, (v) => { p.Ring.Width = v; }));
  ring.append(color('Цвет кольца', p.Ring.Color, (v) => { p.Ring.Color = v; }));
  box.append(dot, ring);
}

/** Tab "Стиль". @param {HTMLElement} box @param {any} p */
function styleTab(box, p) {
  const geometry = group('Геометрия');
  geometry.append(field('Поворот', ANGLE, p.Angle, (v) => { p.Angle = v; }));
  geometry.append(field('Непрозрачность', OPACITY, p.Opacity, (v) => { p.Opacity = v; }));
  const outline = group('Обводка');
  outline.append(field('Толщина обводки', PX(0, 6), p.Outline, (v) => { p.Outline = v; }));
  outline.append(color('Цвет обводки', p.OutlineColor, (v) => { p.OutlineColor = v; }));
  box.append(geometry, outline, deleteProfileButton());
}

// ---------------------------------------------------------------- output card

/** Fills the output card "Экран и вывод". */
function drawScreen() {
  if (!S) return;
  const box = $('screen');
  const quiet = () => edit(false);
  keepFocus(box, () => {
    box.replaceChildren();
    const mode = group();
    mode.append(choice('Режим вывода', [['desktop', 'Обычное окно'], ['gamebar', 'Xbox Game Bar']], S.GameBar ? 'gamebar' : 'desktop',
      (v) => { S.GameBar = v === 'gamebar'; }, () => { edit(false); drawScreen(); }));
    box.append(mode);
    if (S.GameBar) {
      mode.append(el('p', 'hint-text', T.gameBarHint));
    } else {
      mode.append(choice('Монитор прицела', monitorOptions(displays, S.Monitor), S.Monitor, (v) => { S.Monitor = v; }, quiet));
      const offset = group('Смещение от центра экрана');
      const pixels = { low: -4096, high: 4096, step: 1, unit: 'px' };
      offset.append(field('По горизонтали', pixels, S.X, (v) => { S.X = v; }, quiet));
      offset.append(field('По вертикали', pixels, S.Y, (v) => { S.Y = v; }, quiet));
      offset.append(btn('Вернуть в центр', 'quiet', () => { S.X = 0; S.Y = 0; edit(false); drawScreen(); }));
      box.append(offset);
    }
    const check = group('Проверка в игре');
    check.append(el('p', 'hint-text', T.beaconHint));
    check.append(btn('Подсветить сейчас', 'primary', () => action('beacon')));
    const end = group();
    end.append(btn('Завершить Велтрейн', 'danger', () => action('exit')));
    drawPlayer(box);
    box.append(check, end);
  });
}

/**
 * Monitor entries: the primary first, one per display, and a disconnected choice that is still set.
 * @param {Array<{ID:string, Width:number, Height:number}>} list @param {string} monitor @returns {Array<[string, string]>}
 */
function monitorOptions(list, monitor) {
  /** @type {Array<[string, string]>} */
  const options = [['', T.primaryMonitor]];
  list.forEach((d, i) => options.push([d.ID, T.monitor(i + 1, d.Width, d.Height)]));
  if (monitor && !list.some((d) => d.ID === monitor)) options.push([monitor, T.disconnected]);
  return options;
}

if (typeof module !== 'undefined') module.exports = { readNumber, correction, monitorOptions };
