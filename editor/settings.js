'use strict';
// The player's own settings beside the profiles: the hotkeys with "Изменить" and "Сбросить",
// "start with Windows", hiding while aiming and the per-game profile rules. They live in the
// program's settings.json and go through /api/settings with a revision of their own.
// Shares the page's global scope with app.js.

/** Texts of these controls, kept with the page's table. */
Object.assign(T, {
  keysToggle: 'Показать или скрыть',
  keysBeacon: 'Подсветить на 5 секунд',
  change: 'Изменить',
  pressKeys: 'Нажмите сочетание…',
  captureHint: 'Нажмите новое сочетание: Ctrl, Alt, Shift или Win вместе с клавишей. Esc — отмена.',
  needModifier: 'Нужна хотя бы одна из клавиш Ctrl, Alt, Shift, Win.',
  sameAsOther: 'Это сочетание уже назначено другому действию.',
  unknownKey: 'Эту клавишу назначить нельзя. Выберите другую.',
  resetKeys: 'Сбросить',
  autostart: 'Запускать вместе с Windows',
  autostartOther: (/** @type {string} */ path) => 'Автозапуск настроен для другой копии Велтрейна: ' + path +
    '. Включите переключатель, чтобы запускать эту.',
  aiming: 'Прицеливание',
  aimButton: 'Кнопка мыши',
  games: 'Профили для игр',
  gamesHint: 'Пока программа на переднем плане, показывается выбранный профиль. Активный профиль при этом не меняется.',
  onScreenRule: (/** @type {string} */ name, /** @type {string} */ program) => 'Сейчас на экране «' + name + '»: на переднем плане ' + program + '.',
  onScreenActive: (/** @type {string} */ name) => 'Сейчас на экране активный профиль «' + name + '».',
  rule: (/** @type {string} */ program, /** @type {string} */ name) => program + ' → «' + name + '»',
  broken: ' · профиль удалён, правило не действует',
  removeRule: (/** @type {string} */ program) => 'Удалить правило для ' + program,
  runningPrograms: 'Запущенная программа',
  choosePrograms: 'Выберите из открытых окон…',
  typedProgram: 'Или имя файла',
  ruleProfile: 'Профиль',
  addRule: 'Добавить правило',
  refreshPrograms: 'Обновить список',
  badProgram: 'Укажите имя файла программы, например game.exe.',
  tooManyRules: 'Можно задать до 64 правил.',
  settingsStale: 'Настройки изменились в другом окне. Загружена актуальная версия.',
});

/** @type {{Settings:any, Revision:number, Screen:{Profile:number, Program:string}, Autostart:{Available:boolean, On:boolean, Other:string}}|null} */
let P = null;
/** @type {string[]} programs with visible windows, for a new rule */
let programs = [];
/** @type {'Toggle'|'Beacon'|null} the hotkey waiting for a combination */
let capturing = null;
let keysHint = '';
const MAX_RULES = 64;
const DEFAULT_KEYS = { Toggle: 'Ctrl+Alt+F8', Beacon: 'Ctrl+Alt+F9' };

/** KeyboardEvent.code → the program's key name; keys outside this table cannot be chosen. */
const KEY_NAMES = {
  Space: 'Space', PageUp: 'PageUp', PageDown: 'PageDown', End: 'End', Home: 'Home', Insert: 'Insert',
  Delete: 'Delete', Pause: 'Pause', Tab: 'Tab', Enter: 'Enter', Backspace: 'Backspace', PrintScreen: 'PrintScreen',
  ArrowLeft: 'Left', ArrowUp: 'Up', ArrowRight: 'Right', ArrowDown: 'Down',
  NumpadMultiply: 'Num*', NumpadAdd: 'Num+', NumpadSubtract: 'Num-', NumpadDecimal: 'Num.', NumpadDivide: 'Num/',
  Semicolon: ';', Equal: '=', Comma: ',', Minus: '-', Period: '.', Slash: '/', Backquote: '`',
  BracketLeft: '[', Backslash: '\\', BracketRight: ']', Quote: "'",
};

/** The program's name of a key code, or '' for keys it does not take. @param {string} code @returns {string} */
function keyName(code) {
  let m;
  if ((m = /^Key([A-Z])$/.exec(code))) return m[1];
  if ((m = /^Digit([0-9])$/.exec(code))) return m[1];
  if ((m = /^Numpad([0-9])$/.exec(code))) return 'Num' + m[1];
  if ((m = /^F([1-9]|1[0-9]|2[0-4])$/.exec(code))) return code;
  return Object.prototype.hasOwnProperty.call(KEY_NAMES, code) ? /** @type {any} */ (KEY_NAMES)[code] : '';
}

/**
 * The combination of a key press as the program writes it ("Ctrl+Alt+F8"): '' while only
 * modifiers are down, 'modifier' without Ctrl, Alt, Shift or Win, 'unknown' for a key that
 * cannot be registered.
 * @param {{code:string, ctrlKey:boolean, altKey:boolean, shiftKey:boolean, metaKey:boolean}} e @returns {string}
 */
function combination(e) {
  if (/^(Control|Alt|Shift|Meta|OS)(Left|Right)?$/.test(e.code)) return '';
  const mods = [e.ctrlKey && 'Ctrl', e.altKey && 'Alt', e.shiftKey && 'Shift', e.metaKey && 'Win'].filter(Boolean);
  const name = keyName(e.code);
  if (!name) return 'unknown';
  if (!mods.length) return 'modifier';
  return mods.join('+') + '+' + name;
}

/** Reads the settings; redraws what shows them when they changed. @returns {Promise<void>} */
async function readPlayer() {
  if (stopped) return;
  try {
    const answer = await api('settings');
    const changed = JSON.stringify(answer) !== JSON.stringify(P);
    P = answer;
    if (changed) {
      drawKeys();
      drawScreen();
    }
  } catch (error) {
    // The state's own read reports a lost connection; nothing to add here.
  }
}

/**
 * Changes the settings on the latest copy and writes them under its revision; a write that
 * crossed another (a rename that moved rules, another tab) is tried again on the newer copy.
 * @param {(settings:any) => void} change @returns {Promise<boolean>}
 */
async function savePlayer(change) {
  for (let attempt = 0; attempt < 3 && !stopped; ++attempt) {
    try {
      const current = await api('settings');
      const settings = copy(current.Settings);
      change(settings);
      await api('settings', 'PUT', { Settings: settings, Revision: current.Revision });
      await readPlayer();
      return true;
    } catch (error) {
      const refusal = /** @type {Failure} */ (error);
      if (refusal.status === 409) continue;
      alertText(refusal.message);
      return false;
    }
  }
  await readPlayer();
  alertText(T.settingsStale);
  return false;
}

// ---------------------------------------------------------------- hotkeys card

/** Fills the card "Горячие клавиши" with the combinations, "Изменить" and "Сбросить". */
function drawKeys() {
  const list = $('keys');
  const tools = $('keys-tools');
  if (!P) return;
  keepFocus(list.parentElement || list, () => {
    list.replaceChildren();
    tools.replaceChildren();
    for (const [name, title] of /** @type {Array<['Toggle'|'Beacon', string]>} */ ([['Toggle', T.keysToggle], ['Beacon', T.keysBeacon]])) {
      const row = el('div', 'key-row');
      const keys = el('dd');
      String(P.Settings[name]).split(/\+(?=.)/).forEach((part, i) => {
        if (i) keys.append(' + ');
        keys.append(el('kbd', '', part));
      });
      const waiting = capturing === name;
      const change = btn(waiting ? T.pressKeys : T.change, 'quiet small', () => startCapture(name));
      change.dataset.key = 'change:' + name;
      change.setAttribute('aria-label', T.change + ': ' + title);
      change.setAttribute('aria-pressed', String(waiting));
      change.setAttribute('aria-describedby', 'keys-hint');
      const shown = el('span', 'combination');
      shown.append(...keys.childNodes);
      keys.append(shown, change);
      row.append(el('dt', '', title), keys);
      list.append(row);
    }
    const reset = btn(T.resetKeys, 'quiet small', resetKeys);
    reset.disabled = stopped || (P.Settings.Toggle === DEFAULT_KEYS.Toggle && P.Settings.Beacon === DEFAULT_KEYS.Beacon);
    const hint = el('p', 'field-hint', keysHint);
    hint.id = 'keys-hint';
    hint.setAttribute('aria-live', 'polite');
    tools.append(reset, hint);
  });
}

/** Waits for the next combination pressed in the page. @param {'Toggle'|'Beacon'} name */
function startCapture(name) {
  if (!P || stopped) return;
  capturing = name;
  keysHint = T.captureHint;
  drawKeys();
}

/** Ends the wait, with a hint line or none. @param {string} hint */
function endCapture(hint) {
  capturing = null;
  keysHint = hint;
  drawKeys();
}

/** A key press while a hotkey waits for its combination. @param {KeyboardEvent} e */
function captureKey(e) {
  if (!capturing || e.repeat) return;
  e.preventDefault();
  e.stopPropagation();
  if (e.key === 'Escape' || e.code === 'Escape') return endCapture('');
  const text = combination(e);
  if (!text) return;
  if (text === 'modifier') { keysHint = T.needModifier; drawKeys(); return; }
  if (text === 'unknown') { keysHint = T.unknownKey; drawKeys(); return; }
  const name = capturing;
  const other = name === 'Toggle' ? 'Beacon' : 'Toggle';
  if (P && P.Settings[other].toLowerCase() === text.toLowerCase()) { keysHint = T.sameAsOther; drawKeys(); return; }
  endCapture('');
  savePlayer((s) => { s[name] = text; });
}

function resetKeys() {
  capturing = null;
  keysHint = '';
  savePlayer((s) => { s.Toggle = DEFAULT_KEYS.Toggle; s.Beacon = DEFAULT_KEYS.Beacon; });
}

// ---------------------------------------------------------------- output page

/** The player's sections of the output card, added by drawScreen. @param {HTMLElement} box */
function drawPlayer(box) {
  if (!P) return;
  const quietly = () => {};
  if (P.Autostart.Available) {
    const start = group();
    start.append(sw(T.autostart, P.Autostart.On, false, (on) => setAutostart(on)));
    if (!P.Autostart.On && P.Autostart.Other) start.append(el('p', 'hint-text', T.autostartOther(P.Autostart.Other)));
    box.append(start);
  }
  const aim = group(T.aiming);
  aim.classList.add('stacked');
  aim.append(choice(T.aiming, [['', 'Не прятать'], ['hide', 'Прятать, пока зажата кнопка мыши'], ['show', 'Показывать, только пока зажата кнопка мыши']],
    P.Settings.Aim, (v) => { savePlayer((s) => { s.Aim = v; }); }, quietly));
  aim.append(choice(T.aimButton, [['right', 'правая'], ['middle', 'средняя'], ['x1', 'боковая 1'], ['x2', 'боковая 2']],
    P.Settings.AimButton, (v) => { savePlayer((s) => { s.AimButton = v; }); }, quietly));
  box.append(aim, gamesGroup());
}

/** Section "Профили для игр": what is on screen, the rules and the form for a new one. @returns {HTMLElement} */
function gamesGroup() {
  const games = group(T.games);
  games.classList.add('stacked');
  games.append(el('p', 'hint-text', T.gamesHint));
  const shown = P && P.Screen.Profile >= 0 && S.Profiles[P.Screen.Profile];
  const status = el('p', 'screen-status', shown ? T.onScreenRule(shown.Name, P.Screen.Program) : T.onScreenActive(selected().Name));
  status.id = 'screen-status';
  games.append(status);
  const list = el('ul', 'rules');
  list.setAttribute('aria-label', T.games);
  /** @type {any[]} */ (P ? P.Settings.Rules : []).forEach((rule, i) => {
    const broken = !S.Profiles.some((/** @type {any} */ p) => p.Name === rule.Profile);
    const item = el('li', 'rule' + (broken ? ' broken' : ''));
    item.append(el('span', 'rule-text', T.rule(rule.Program, rule.Profile) + (broken ? T.broken : '')));
    const remove = btn('Удалить', 'quiet small', () => savePlayer((s) => { s.Rules.splice(i, 1); }));
    remove.dataset.key = 'remove-rule:' + i;
    remove.setAttribute('aria-label', T.removeRule(rule.Program));
    item.append(remove);
    list.append(item);
  });
  games.append(list, newRuleForm());
  return games;
}

/** The form that adds a rule: a running program or a typed file name, and a profile. @returns {HTMLElement} */
function newRuleForm() {
  const form = el('div', 'rule-form');
  const running = choice(T.runningPrograms, [['', T.choosePrograms], ...programs.map((name) => /** @type {[string, string]} */ ([name, name]))],
    '', () => {}, () => {});
  const runningSelect = /** @type {HTMLSelectElement} */ (running.querySelector('select'));
  const typed = el('label', 'choice');
  const input = /** @type {HTMLInputElement} */ (el('input'));
  input.type = 'text';
  input.placeholder = 'game.exe';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.dataset.key = 'input:program';
  typed.append(el('span', 'choice-text', T.typedProgram), input);
  runningSelect.addEventListener('change', () => { if (runningSelect.value) input.value = runningSelect.value; });
  const names = [...new Set(S.Profiles.map((/** @type {any} */ p) => p.Name))];
  const profile = choice(T.ruleProfile, names.map((name) => /** @type {[string, string]} */ ([name, name])), selected().Name, () => {}, () => {});
  const profileSelect = /** @type {HTMLSelectElement} */ (profile.querySelector('select'));
  const add = btn(T.addRule, 'primary', () => {
    const program = programName(input.value || runningSelect.value);
    if (!program) { alertText(T.badProgram); input.focus(); return; }
    if (P && P.Settings.Rules.length >= MAX_RULES) { alertText(T.tooManyRules); return; }
    const chosen = profileSelect.value;
    savePlayer((s) => { s.Rules.push({ Program: program, Profile: chosen }); });
  });
  const refresh = btn(T.refreshPrograms, 'quiet small', () => loadPrograms());
  form.append(running, refresh, typed, profile, add);
  return form;
}

/**
 * A program's file name from what the player typed: folders dropped, ".exe" required.
 * @param {string} text @returns {string} '' when it is not a program file name
 */
function programName(text) {
  const name = text.trim().split(/[\\/]/).pop() || '';
  if (name.length <= 4 || name.length > 260 || !/\.exe$/i.test(name) || /[:*?"<>|]/.test(name)) return '';
  return name;
}

/** Reads the programs with visible windows and redraws the output card. @returns {Promise<void>} */
async function loadPrograms() {
  if (stopped) return;
  try {
    programs = await api('programs');
    drawScreen();
  } catch (error) {
    alertText(/** @type {Error} */ (error).message);
  }
}

/** Writes or removes the Run value. @param {boolean} on */
async function setAutostart(on) {
  try {
    const status = await api('autostart', 'PUT', { On: on });
    if (P) P.Autostart = status;
  } catch (error) {
    alertText(/** @type {Error} */ (error).message);
  }
  await readPlayer();
  drawScreen();
}

/** Starts reading the settings with the page's poll, and the key capture. */
function setupPlayer() {
  document.addEventListener('keydown', captureKey, true);
  const screen = document.querySelector('.nav[data-page="screen"]');
  if (screen) screen.addEventListener('click', () => { loadPrograms(); });
  readPlayer();
  setInterval(() => { if (document.visibilityState === 'visible' && !stopped) readPlayer(); }, POLL_PERIOD);
}

if (typeof module !== 'undefined') module.exports = { keyName, combination, programName };
