// The editor page's crosshair form: the three tabs of a drawn profile, the panel of an image
// profile and the delete button beside the card's title. Draws from the stores on every change
// of the profiles, with the ranges and forms the program gives; sends every change to the
// profile store.
import { T } from './texts.js';
import { $, el, btn, icon, group, keepFocus, focusProfile } from './dom.js';
import { field, sw, color, choice, rangeOf } from './controls.js';
import { subscribe } from './topics.js';
import { working, selected, isStopped, setProfileField, setProfileFields, setArmsField, removeProfile, selectProfile } from './profile-store.js';
import { playerSettings } from './player-store.js';
import { programLimits } from './limits-store.js';
import { viewOf, setView } from './view-store.js';

/** A change that alters which controls the tab shows: stored, then the tab drawn again. @param {string} path @param {any} value */
const reshape = (path, value) => { setProfileField(path, value); drawParams(); };

/** Asks before the active profile goes; never the last one. */
function deleteProfile() {
  if (working().Profiles.length <= 1) return;
  if (!confirm(T.confirmDelete(selected().Name))) return;
  removeProfile();
  // With the last but one gone the button is disabled; focus goes to the profile that is left.
  if ($('delete-profile').disabled) focusProfile();
}

/**
 * Steps of the form: sliders and arrows move pixels and degrees whole, since a quarter pixel
 * draws half-tone edges; quarters stay for typing and Shift. Percentages are whole.
 */
const PX = { step: 0.25, stride: 1 };
const DEGREES = { step: 0.25, stride: 1 };
const PERCENT = 1;
const TABS = [['arms', 'Лучи'], ['layers', 'Точка и кольцо'], ['style', 'Стиль']];
const ARMS = [['up', 'Верхний луч'], ['right', 'Правый луч'], ['down', 'Нижний луч'], ['left', 'Левый луч']];
/** @type {Array<[string, string, 'ArmLength'|'ArmWidth'|'ArmGap']>} */
const ARM_FIELDS = [['Длина', 'Length', 'ArmLength'], ['Толщина', 'Width', 'ArmWidth'], ['Зазор от центра', 'Gap', 'ArmGap']];
/** Names of the forms the program knows; a form without one shows as the program names it. */
const RING_FORMS = { '': 'Кольцо', pair: 'Две дуги', sectors: 'Четыре сектора', square: 'Квадрат', corners: 'Уголки' };
const ARM_FORMS = { '': 'Полосы', triangle: 'Клинья' };

/** The drop-down entries of the program's forms. @param {ReadonlyArray<string>} forms @param {Object<string, string>} names @returns {Array<[string, string]>} */
const formOptions = (forms, names) => forms.map((form) => [form, Object.hasOwn(names, form) ? names[form] : form]);

/** The program's ranges; the form is drawn once they are known. @returns {any} */
const ranges = () => /** @type {any} */ (programLimits()).Ranges;

/** Fills the inspector card for the active profile. */
export function drawParams() {
  if (!working() || !programLimits()) return;
  const { tab } = viewOf();
  const box = $('params');
  const tabs = $('tabs');
  // The profile's own buttons stand by its name, above the tabs: deleting is no matter of style.
  $('delete-profile').disabled = isStopped() || working().Profiles.length <= 1;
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
  setView({ tab: /** @type {any} */ (value) });
  drawParams();
  if (focus) $('tab-' + value).focus();
}

/**
 * Keys of the tab row: arrows move to the previous or next tab, round the ends; Home and End to the
 * first and last. @param {KeyboardEvent} e
 */
export function tabKeys(e) {
  const focused = /** @type {HTMLElement} */ (e.target).id.replace(/^tab-/, '');
  const at = TABS.findIndex(([value]) => value === focused);
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: TABS.length - 1 }[e.key];
  if (to === undefined) return;
  e.preventDefault();
  chooseTab(TABS[(to + TABS.length) % TABS.length][0], true);
}

/** Tab "Лучи". @param {HTMLElement} box @param {any} p */
function armsTab(box, p) {
  const { arm } = viewOf();
  const pickArm = (/** @type {number} */ i) => { setView({ arm: i }); drawParams(); };
  const pick = group('Выбор луча');
  const row = el('div', 'arm-picker');
  const all = btn('Все', arm === -1 ? 'chosen' : '', () => pickArm(-1), 'Все лучи');
  all.dataset.key = 'arm:-1';
  all.setAttribute('aria-pressed', String(arm === -1));
  row.append(all);
  ARMS.forEach(([glyph, title], i) => {
    const button = btn(icon(glyph), arm === i ? 'chosen' : '', () => pickArm(i), title);
    button.setAttribute('aria-label', title);
    button.setAttribute('aria-pressed', String(arm === i));
    button.dataset.key = 'arm:' + i;
    row.append(button);
  });
  pick.append(row);

  const chosen = arm < 0 ? [0, 1, 2, 3] : [arm];
  const targets = chosen.map((i) => p.Arms[i]);
  const shape = group();
  const on = targets.filter((/** @type {any} */ a) => a.On).length;
  shape.append(sw(arm < 0 ? 'Показывать лучи' : 'Показывать луч', on === targets.length, on > 0 && on < targets.length,
    (value) => setArmsField(chosen, 'On', value)));
  for (const [title, name, bounds] of ARM_FIELDS) {
    const differs = targets.some((/** @type {any} */ a) => a[name] !== targets[0][name]);
    shape.append(field(title + (differs ? T.differs : ''), rangeOf(ranges()[bounds], PX, 'px'), targets[0][name],
      (v) => setArmsField(chosen, name, v)));
  }

  const look = group();
  look.append(color('Цвет лучей', p.Color, (v) => setProfileField('Color', v)));
  look.append(choice('Форма лучей', formOptions(/** @type {any} */ (programLimits()).ArmForms, ARM_FORMS), p.ArmForm, (v) => reshape('ArmForm', v)));
  if (p.ArmForm !== 'triangle') look.append(sw('Скруглить концы', p.Rounded, false, (v) => setProfileField('Rounded', v)));
  box.append(pick, shape, look);
}

/** Tab "Точка и кольцо": the dot, then the ring. @param {HTMLElement} box @param {any} p */
function layersTab(box, p) {
  const size = rangeOf(ranges().LayerSize, PX, 'px');
  const dot = group();
  dot.append(sw('Центральная точка', p.Dot.On, false, (v) => setProfileField('Dot.On', v)));
  dot.append(choice('Форма точки', [['', 'Круг'], ['square', 'Квадрат']], p.SquareDot ? 'square' : '', (v) => reshape('SquareDot', v === 'square')));
  dot.append(field('Радиус точки', size, p.Dot.Size, (v) => setProfileField('Dot.Size', v)));
  dot.append(color('Цвет точки', p.Dot.Color, (v) => setProfileField('Dot.Color', v)));

  const ring = group();
  ring.append(sw('Кольцо', p.Ring.On, false, (v) => setProfileField('Ring.On', v)));
  ring.append(choice('Форма контура', formOptions(/** @type {any} */ (programLimits()).RingForms, RING_FORMS), p.RingForm, (v) => reshape('RingForm', v)));
  ring.append(field('Радиус кольца', size, p.Ring.Size, (v) => setProfileField('Ring.Size', v)));
  ring.append(field('Ширина кольца', rangeOf(ranges().LayerWidth, PX, 'px'), p.Ring.Width, (v) => setProfileField('Ring.Width', v)));
  ring.append(color('Цвет кольца', p.Ring.Color, (v) => setProfileField('Ring.Color', v)));
  box.append(dot, ring);
}

/** Tab "Стиль". @param {HTMLElement} box @param {any} p */
function styleTab(box, p) {
  const geometry = group('Геометрия');
  geometry.append(field('Поворот', rangeOf(ranges().Angle, DEGREES, '°'), p.Angle, (v) => setProfileField('Angle', v)));
  geometry.append(field('Непрозрачность', rangeOf(ranges().Opacity, PERCENT, '%'), p.Opacity, (v) => setProfileField('Opacity', v)));
  const outline = group('Обводка');
  outline.append(field('Толщина обводки', rangeOf(ranges().Outline, PX, 'px'), p.Outline, (v) => setProfileField('Outline', v)));
  outline.append(color('Цвет обводки', p.OutlineColor, (v) => setProfileField('OutlineColor', v)));
  box.append(geometry, outline);
}

/** Inspector panel of an image profile. @param {HTMLElement} box */
function drawImageParams(box) {
  const p = selected();
  const picture = group('PNG-изображение');
  picture.append(field('Длинная сторона', rangeOf(ranges().ImageSize, 1, 'px'), p.ImageSize, (v) => setProfileField('ImageSize', v)));
  picture.append(field('Поворот', rangeOf(ranges().Angle, DEGREES, '°'), p.Angle, (v) => setProfileField('Angle', v)));
  picture.append(field('Непрозрачность', rangeOf(ranges().Opacity, PERCENT, '%'), p.Opacity, (v) => setProfileField('Opacity', v)));
  const anchor = group('Точка привязки');
  // The anchor is a fraction of the picture, shown as a percentage with one decimal.
  const percent = rangeOf(ranges().Anchor, 0.1, '%', 100);
  anchor.append(field('По горизонтали', percent, Math.round(p.AnchorX * 1000) / 10, (v) => setProfileField('AnchorX', v / 100)));
  anchor.append(field('По вертикали', percent, Math.round(p.AnchorY * 1000) / 10, (v) => setProfileField('AnchorY', v / 100)));
  anchor.append(btn('По центру картинки', 'quiet', () => {
    setProfileFields([['AnchorX', 0.5], ['AnchorY', 0.5]]);
    drawParams();
  }));
  box.append(picture, anchor);
}

/**
 * While a game rule puts another profile on the screen, the preview shows the profile being
 * edited and the screen that one: the line over the preview says so and opens that profile.
 */
function drawScreenNotice() {
  const S = working();
  const player = playerSettings();
  const line = $('screen-notice');
  const shown = S && player && player.Screen && player.Screen.Profile >= 0 ? S.Profiles[player.Screen.Profile] : null;
  line.hidden = !shown || player.Screen.Profile === S.Active;
  if (line.hidden) return line.replaceChildren();
  keepFocus(line, () => {
    line.replaceChildren(el('span', '', T.otherOnScreen(shown.Name, player.Screen.Program, selected().Name)));
    const index = player.Screen.Profile;
    line.append(btn(T.editOnScreen(shown.Name), 'quiet small', () => { if (!isStopped()) selectProfile(index); }));
  });
}

/** Wires the tab keys and draws on every change of the state. */
export function setupCrosshairForm() {
  $('tabs').addEventListener('keydown', tabKeys);
  $('delete-profile').addEventListener('click', deleteProfile);
  subscribe('state', drawParams);
  subscribe('limits', drawParams);
  for (const topic of ['state', 'player']) subscribe(topic, drawScreenNotice);
}
