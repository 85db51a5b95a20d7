// The page "Настройки": the player's own settings in four cards — hotkeys, aiming, game
// profiles and start with Windows. Each card shows its own errors beside the control that
// caused them; a control always shows what is stored, so a change the program refused goes back.
import { T } from './texts.js';
import { $, el, btn, group, keepFocus } from './dom.js';
import { sw, choice, field, rangeOf } from './controls.js';
import { combination, keyParts, winKey, refusedKeys, programName, ruleFor } from './hotkeys.js';
import { subscribe } from './topics.js';
import { working, selected, isStopped } from './profile-store.js';
import {
  playerSettings, runningPrograms, setHotkey, setHotkeys, setAiming, addRule, removeRule, setAutostart, loadPrograms,
} from './player-store.js';
import { programLimits } from './limits-store.js';
import { viewOf } from './view-store.js';
/** A capture that gets no combination ends by itself after this many ms. */
const CAPTURE_LIMIT = 10000;

/** A line under a control for its errors and hints, read out when it changes. @param {string} id @param {string} text */
function noteLine(id, text) {
  const line = el('p', 'field-hint card-error', text);
  line.id = id;
  line.setAttribute('aria-live', 'polite');
  return line;
}

/**
 * Why the list of open programs is empty, or '' when it is not. On Linux a screen without a
 * window manager has no windows to name either. @param {any} player @returns {string}
 */
function emptyListReason(player) {
  if (runningPrograms().length) return '';
  return player && player.System === 'Linux' ? T.noWindowsLinux : T.noWindows;
}

/** The profiles' names as the page holds them, each once. @returns {string[]} */
const profileNames = () => [...new Set(working().Profiles.map((/** @type {any} */ p) => p.Name))];

/**
 * The profile that switching to "another profile while held" starts with: the one chosen before
 * while its profile is still there, else the first that is not on screen already.
 * @param {any} settings @returns {string}
 */
function aimProfileFor(settings) {
  const names = profileNames();
  if (settings.AimProfile && !settings.AimProfileBroken && names.includes(settings.AimProfile)) return settings.AimProfile;
  return names.find((n) => n !== selected().Name) || names[0] || '';
}

/**
 * The choice of the profile shown while aiming, with its hint; a choice whose profile is gone
 * stays in the list, marked, until the player picks another, and says why the everyday one stays.
 * @param {any} settings @param {(name:string) => void} apply @returns {HTMLElement[]}
 */
function aimProfileChoice(settings, apply) {
  const names = profileNames();
  const chosen = settings.AimProfile || '';
  const gone = chosen !== '' && (settings.AimProfileBroken || !names.includes(chosen));
  // The entry of a choice that is gone has a value no name can have: a profile that took its
  // name is still a choice of its own.
  const held = gone ? '\u0000' : chosen;
  /** @type {Array<[string, string]>} */
  const options = names.map((n) => [n, n]);
  if (gone) options.unshift([held, T.aimProfileGone(chosen)]);
  else if (!chosen) options.unshift(['', T.aimProfileNone]);
  const field = choice(T.aimProfile, options, held, (v) => { if (v !== held) apply(v); });
  const lines = [field, el('p', 'field-hint', T.aimProfileHint)];
  if (gone) lines.push(el('p', 'field-hint card-error', T.aimProfileBroken(chosen)));
  return lines;
}

/** Wires the page and draws its cards whenever the settings or the profiles change. */
export function setupSettings() {
  /** @type {string|null} the action (its key: "Toggle") waiting for a combination */
  let capturing = null;
  /** @type {any} */
  let captureTimer = null;
  /** the errors of each card, shown until mended */
  const errors = { keys: '', aim: '', games: '', start: '' };
  /** what is typed in the rule's program field, kept over redraws */
  let typed = '';

  const draw = () => {
    const player = playerSettings();
    if (!player || !working() || !programLimits()) return;
    drawKeys(player);
    drawAim(player);
    drawGames(player);
    drawStart(player);
  };

  // ------------------------------------------------------------ hotkeys

  const stopCapture = (/** @type {string} */ hint) => {
    if (!capturing) return;
    capturing = null;
    clearTimeout(captureTimer);
    errors.keys = hint;
    if (playerSettings()) drawKeys(playerSettings());
  };

  const startCapture = (/** @type {string} */ name) => {
    capturing = name;
    errors.keys = T.captureHint(winKey(playerSettings()?.System));
    clearTimeout(captureTimer);
    captureTimer = setTimeout(() => stopCapture(T.captureEnded), CAPTURE_LIMIT);
    drawKeys(playerSettings());
    const button = $('keys').querySelector(`[data-key="change:${name}"]`);
    if (button) button.focus();
  };

  /** A key press on the control that waits; other controls type as usual. @param {KeyboardEvent} e @param {string} name */
  const captureKey = async (e, name) => {
    if (capturing !== name || e.repeat) return;
    if (e.code === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return; // leaves the control, which ends the capture
    e.preventDefault();
    e.stopPropagation();
    if (e.code === 'Escape') return stopCapture('');
    const limits = /** @type {import('./limits-store.js').Limits} */ (programLimits());
    const text = combination(e, limits.Keys);
    if (!text) return;
    const player = playerSettings();
    const others = limits.Actions.filter((a) => a.Key !== name).map((a) => String(player.Settings[a.Key] || '').toLowerCase());
    const hint = text === 'modifier' ? T.needModifier(winKey(player.System)) : text === 'unknown' ? T.unknownKey
      : others.includes(text.toLowerCase()) ? T.sameAsOther : refusedKeys(text, limits.Refused);
    if (hint) {
      errors.keys = hint;
      drawKeys(player);
      return;
    }
    capturing = null;
    clearTimeout(captureTimer);
    errors.keys = '';
    drawKeys(player);
    const written = await setHotkey(name, text);
    errors.keys = written.failed || written.warning;
    drawKeys(/** @type {any} */ (playerSettings()));
  };

  const drawKeys = (/** @type {any} */ player) => {
    const list = $('keys');
    keepFocus(list.parentElement, () => {
      list.replaceChildren();
      const limits = /** @type {import('./limits-store.js').Limits} */ (programLimits());
      for (const { Key: name, Label: label } of limits.Actions) {
        const stored = String(player.Settings[name] || '');
        const shown = el('span', 'combo');
        if (stored) keyParts(stored, player.System).forEach((part, i) => shown.append(i ? ' + ' : '', el('kbd', '', part)));
        else shown.append(el('span', 'hint-text', T.noCombination));
        // What is stored is what holds, unless the system refused it at start.
        if (stored && player.Hotkeys && !player.Hotkeys[name]) shown.append(' ', el('span', 'hint-text', T.notHeld));
        const waiting = capturing === name;
        const change = btn(waiting ? T.pressKeys : T.change, 'quiet small', () => (waiting ? stopCapture('') : startCapture(name)));
        change.dataset.key = 'change:' + name;
        change.setAttribute('aria-label', T.change + ': ' + label);
        change.setAttribute('aria-pressed', String(waiting));
        change.setAttribute('aria-describedby', 'keys-hint');
        change.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => captureKey(e, name));
        // A redraw replaces the control and blurs the old one: only a focus that went elsewhere ends the capture.
        change.addEventListener('blur', () => setTimeout(() => {
          if (capturing === name && !document.activeElement?.matches(`[data-key="change:${name}"]`)) stopCapture('');
        }));
        const keys = el('dd');
        const row = el('div');
        keys.append(shown, change);
        row.append(el('dt', '', label), keys);
        list.append(row);
      }
      const factory = limits.DefaultKeys;
      const reset = btn(T.reset, 'quiet small', async () => {
        capturing = null;
        clearTimeout(captureTimer);
        const written = await setHotkeys(factory);
        errors.keys = written.failed || written.warning;
        drawKeys(playerSettings());
      });
      reset.disabled = isStopped() || limits.Actions.every((a) => (player.Settings[a.Key] || '') === factory[a.Key]);
      $('keys-tools').replaceChildren(reset, noteLine('keys-hint', errors.keys));
    }, true);
  };

  // ------------------------------------------------------------ aiming

  /** the aiming key capture waits for a key */
  let aimCapture = false;
  /** what the capture tells the player, beside the card's errors */
  let aimHint = '';
  /** @type {any} the threshold's save waits for the slider to rest */
  let thresholdTimer = null;
  /** A threshold's save waits this many ms after the last move, so a drag is one write. */
  const THRESHOLD_REST = 400;

  const saveAim = async (/** @type {import('./player-store.js').AimPatch} */ patch) => {
    aimHint = '';
    errors.aim = (await setAiming(patch)).failed;
    drawAim(playerSettings());
  };

  const stopAimCapture = (/** @type {string} */ hint) => {
    aimCapture = false;
    aimHint = hint;
    drawAim(playerSettings());
  };

  /** A key press while the aiming key is captured: any key the program knows, modifiers too. @param {KeyboardEvent} e */
  const captureAimKey = (e) => {
    if (!aimCapture || e.repeat) return;
    if (e.code === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return; // leaves the control, which ends the capture
    e.preventDefault();
    e.stopPropagation();
    if (e.code === 'Escape') return stopAimCapture('');
    const keys = /** @type {import('./limits-store.js').Limits} */ (programLimits()).AimKeys;
    if (!Object.hasOwn(keys, e.code)) return stopAimCapture(T.aimKeyUnknown);
    aimCapture = false;
    saveAim({ AimKey: keys[e.code] });
  };

  /** The key in use and the button that captures another. @param {any} player @returns {HTMLElement} */
  const aimKeyRow = (player) => {
    const row = el('div', 'choice aim-key');
    const shown = el('span', 'combo');
    shown.append(el('kbd', '', String(player.Settings.AimKey || 'Shift')));
    const change = btn(aimCapture ? T.aimKeyWaiting : T.change, 'quiet small', () => {
      aimCapture = !aimCapture;
      aimHint = aimCapture ? T.aimKeyHint : '';
      drawAim(playerSettings());
    });
    change.dataset.key = 'aim-key';
    change.setAttribute('aria-label', (aimCapture ? T.aimKeyWaiting : T.change) + ': ' + T.aimKey);
    change.setAttribute('aria-pressed', String(aimCapture));
    change.setAttribute('aria-describedby', 'aim-error');
    change.addEventListener('keydown', captureAimKey);
    change.addEventListener('blur', () => setTimeout(() => {
      if (aimCapture && !document.activeElement?.matches('[data-key="aim-key"]')) stopAimCapture('');
    }));
    row.append(el('span', 'choice-text', T.aimKey), shown, change);
    return row;
  };

  /** The controller's choices: which control, and for a trigger how far it must go. @param {any} player @returns {HTMLElement[]} */
  const aimPadRows = (player) => {
    const pad = player.Settings.AimPad || 'lt';
    const rows = [choice(T.aimPad, T.aimPads, pad, (v) => saveAim({ AimPad: v }))];
    if (pad === 'lt' || pad === 'rt') {
      const bounds = /** @type {import('./limits-store.js').Limits} */ (programLimits()).AimThreshold;
      rows.push(field(T.aimThreshold, rangeOf(bounds, 1, '%'), Number(player.Settings.AimThreshold ?? 20), (v) => {
        clearTimeout(thresholdTimer);
        thresholdTimer = setTimeout(() => saveAim({ AimThreshold: v }), THRESHOLD_REST);
      }));
    }
    rows.push(el('p', 'field-hint', T.aimPadHint));
    return rows;
  };

  const drawAim = (/** @type {any} */ player) => {
    const box = $('aim');
    keepFocus(box, () => {
      box.replaceChildren();
      const aim = group();
      aim.classList.add('stacked');
      const on = Boolean(player.Settings.Aim);
      const device = player.Settings.AimDevice || 'mouse';
      const mode = choice(T.aimModeTitle, T.aimModes, player.Settings.Aim,
        (v) => saveAim(v === 'profile' ? { Aim: v, AimProfile: aimProfileFor(player.Settings) } : { Aim: v }));
      const source = choice(T.aimDevice, T.aimDevices, device, (v) => {
        aimCapture = false;
        saveAim({ AimDevice: v });
      });
      aim.append(mode);
      if (player.Settings.Aim === 'profile') aim.append(...aimProfileChoice(player.Settings, (v) => saveAim({ AimProfile: v })));
      aim.append(source);
      if (device === 'key') {
        aim.append(aimKeyRow(player));
      } else if (device === 'pad') {
        aim.append(...aimPadRows(player));
      } else {
        const button = choice(T.aimButton, T.aimButtons, player.Settings.AimButton, (v) => saveAim({ AimButton: v }));
        // Files from before the choice hold none: the system's swap is followed, as it was then.
        const side = choice(T.aimSide, T.aimSides, player.Settings.AimButtonMapping || 'logical',
          (v) => saveAim({ AimButtonMapping: v }));
        aim.append(button, side, el('p', 'field-hint', T.aimSideHint));
      }
      // Without hiding, no input counts: the choices wait, greyed, until a mode needs them.
      aim.querySelectorAll('select, input, button').forEach((control) => {
        if (control !== mode.querySelector('select')) /** @type {HTMLInputElement} */ (control).disabled = !on;
      });
      aim.append(noteLine('aim-error', errors.aim ? T.notStored(errors.aim) : aimHint));
      if (player.AimWarning) aim.append(el('p', 'field-hint', player.AimWarning));
      box.append(aim);
    }, true);
  };

  // ------------------------------------------------------------ game profiles

  const drawGames = (/** @type {any} */ player) => {
    const box = $('games');
    const S = working();
    keepFocus(box, () => {
      box.replaceChildren();
      const save = async (/** @type {Promise<{failed:string}>} */ writing, /** @type {boolean} */ adding) => {
        errors.games = (await writing).failed;
        if (adding && !errors.games) typed = '';
        drawGames(playerSettings());
      };
      box.append(el('p', 'hint-text', T.gamesHint));
      const shownProfile = player.Screen.Profile >= 0 && S.Profiles[player.Screen.Profile];
      box.append(el('p', 'screen-status', shownProfile ? T.onRule(shownProfile.Name, player.Screen.Program) : T.onActive(selected().Name)));
      const list = el('ul', 'rules');
      list.setAttribute('aria-label', T.rulesLabel);
      player.Settings.Rules.forEach((/** @type {any} */ rule, /** @type {number} */ i) => {
        const carriers = S.Profiles.filter((/** @type {any} */ p) => p.Name === rule.Profile).length;
        const broken = rule.Broken || carriers === 0;
        const item = el('li', broken ? 'rule broken' : 'rule');
        const note = broken ? T.broken : carriers > 1 ? T.firstOfNames : '';
        item.append(el('span', 'rule-text', rule.Program + ' → «' + rule.Profile + '»' + note));
        const remove = btn('Удалить', 'quiet small', () => save(removeRule(i, rule.Program), false));
        remove.dataset.key = 'remove:' + rule.Program;
        remove.setAttribute('aria-label', 'Удалить правило для ' + rule.Program);
        item.append(remove);
        list.append(item);
      });
      if (player.Settings.Rules.length) box.append(list);

      const running = choice('Запущенная программа', [['', 'Выберите из открытых окон…'], ...runningPrograms().map((n) => [n, n])], '', () => {});
      const pick = running.querySelector('select');
      const refresh = btn(T.refresh, 'quiet small', async () => {
        errors.games = await loadPrograms() || emptyListReason(playerSettings());
        drawGames(playerSettings());
      });
      const runningRow = el('div', 'running-row');
      runningRow.append(running, refresh);
      const typedLabel = el('label', 'choice');
      const input = el('input');
      input.placeholder = player.System === 'Linux' ? 'cs2' : 'game.exe';
      input.value = typed;
      input.dataset.key = 'program';
      input.setAttribute('aria-describedby', 'games-error');
      input.addEventListener('input', () => {
        typed = input.value;
        if (errors.games) {
          errors.games = '';
          $('games-error').textContent = '';
        }
      });
      pick.addEventListener('change', () => { if (pick.value) { input.value = pick.value; typed = pick.value; } });
      typedLabel.append(el('span', 'choice-text', 'Или имя файла'), input);
      // Enter adds the rule, as in the dialogs' name fields.
      input.addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => { if (e.key === 'Enter') { e.preventDefault(); add.click(); } });
      const names = [...new Set(S.Profiles.map((/** @type {any} */ p) => p.Name))];
      const profile = choice('Профиль', names.map((n) => [n, n]), selected().Name, () => {});
      const add = btn('Добавить правило', 'primary', () => {
        const limits = /** @type {import('./limits-store.js').Limits} */ (programLimits());
        const linux = playerSettings().System === 'Linux';
        const program = programName(input.value || pick.value, limits.ProgramLength, linux);
        const fail = (/** @type {string} */ text) => {
          errors.games = text;
          $('games-error').textContent = text;
          input.focus();
        };
        if (!program) return fail(linux ? T.badProgramLinux : T.badProgram);
        if (program === 'long') return fail(T.longProgram(limits.ProgramLength));
        const existing = ruleFor(playerSettings().Settings.Rules, program);
        if (existing) return fail(T.sameProgram(existing.Program, existing.Profile));
        if (playerSettings().Settings.Rules.length >= limits.Rules) return fail(T.tooManyRules(limits.Rules));
        const chosen = profile.querySelector('select').value;
        save(addRule(program, chosen), true);
      });
      box.append(runningRow, typedLabel, noteLine('games-error', errors.games), profile, add);
    }, true);
  };

  // ------------------------------------------------------------ start with the system

  const drawStart = (/** @type {any} */ player) => {
    const box = $('start');
    keepFocus(box, () => {
      box.replaceChildren();
      const a = player.Autostart;
      if (!a.Available) return;
      const linux = player.System === 'Linux';
      box.append(sw(linux ? T.autostartLinux : T.autostart, a.On, false, async (on) => {
        errors.start = await setAutostart(on);
        drawStart(playerSettings());
      }));
      if (a.ElevatedAvailable) {
        box.append(sw(T.autostartElevated, a.Elevated, false, async (elevated) => {
          errors.start = await setAutostart(true, elevated);
          drawStart(playerSettings());
        }), el('p', 'hint-text', T.autostartElevatedHint));
      }
      const disabled = linux ? T.autostartDisabledLinux : T.autostartDisabled;
      const note = a.Disabled ? disabled : !a.On && a.Other && T.autostartOther(a.Other);
      if (note) box.append(el('p', 'hint-text', note));
      box.append(noteLine('start-error', errors.start ? T.notStored(errors.start) : ''));
    }, true);
  };

  subscribe('player', draw);
  subscribe('state', draw);
  subscribe('limits', draw);
  subscribe('view', () => {
    if (viewOf().page !== 'settings') stopCapture('');
  });
  // A click anywhere but on the waiting control ends the capture, even where focus does not move.
  document.addEventListener('pointerdown', (e) => {
    if (capturing && !(/** @type {Element} */ (e.target)).closest?.(`[data-key="change:${capturing}"]`)) stopCapture('');
  }, true);
}
