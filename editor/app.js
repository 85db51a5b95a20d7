// The page's entry: starts the first read, then wires the frame (navigation, status line,
// alert line, show/hide button) and each page and dialog. Pages talk only through the stores:
// they send intents to their operations and draw from their notices.
// The opening module comes first: the bundle evaluates modules in the order they are imported,
// and its requests should leave before anything else of the page runs.
import { firstState } from './opening.js';
import { T } from './texts.js';
import { $, el, btn, placeIcons, keepFocus } from './dom.js';
import { subscribe } from './topics.js';
import { sync, action, working, isStopped, isOffline, unsaved, POLL_PERIOD } from './profile-store.js';
import { readPlayer, loadPrograms } from './player-store.js';
import { loadLimits, programLimits } from './limits-store.js';
import { viewOf, setView, statusLine, alertLines, warningBlock, pass } from './view-store.js';
import { setupStage } from './stage.js';
import { setupProfiles } from './profiles.js';
import { setupCrosshairForm } from './crosshair.js';
import { setupNaming } from './naming.js';
import { setupLibrary } from './library.js';
import { setupCodes } from './codes.js';
import { setupImport } from './png.js';
import { setupScreen } from './screen.js';
import { setupSettings } from './settings.js';

/** Shows the chosen page and marks its entry in the navigation. */
function showPage() {
  const { page } = viewOf();
  $('library').hidden = page !== 'library';
  $('settings').hidden = page !== 'settings';
  $('workspace').hidden = page === 'library' || page === 'settings';
  $('inspector').hidden = page !== 'editor';
  $('output').hidden = page !== 'screen';
  for (const button of document.querySelectorAll('.nav')) {
    const chosen = button.dataset.page === page;
    button.classList.toggle('chosen', chosen);
    if (chosen) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  $('title').textContent = T.titles[page];
}

/** The show/hide button from Visible; without a good read it claims nothing. */
function showVisible() {
  const S = working();
  const known = Boolean(S) && !isOffline() && !isStopped();
  const on = known && S.Visible;
  const button = $('visible');
  $('visible-text').textContent = !known ? T.visibleUnknown : on ? T.visibleOn : T.visibleOff;
  button.classList.toggle('off', !on);
  if (known) button.setAttribute('aria-pressed', String(on));
  else button.removeAttribute('aria-pressed');
  button.disabled = !known;
}

/** The sidebar status; its data-state ("saved", "saving", "failed", "offline", "closed") is for tools that wait on it. */
function showStatus() {
  const { text, busy, state } = statusLine();
  $('status').textContent = text;
  $('status').dataset.state = state;
  $('status-dot').classList.toggle('busy', busy);
  $('status-dot').classList.toggle('dead', state === 'closed');
}

function showAlert() {
  const lines = alertLines();
  const line = $('alert');
  line.textContent = lines.join('\n');
  line.hidden = !lines.length;
}

/** A longer warning block shows this many lines until the player opens it; one on a narrow window. */
const WARNINGS_SHOWN = 2;
const NARROW = '(max-width: 660px)';

/** Opens a page; the settings page also asks for the running programs. @param {string} page */
function goTo(page) {
  setView({ page: /** @type {any} */ (page) });
  if (page === 'settings') loadPrograms();
}

/**
 * How to run the program's actions from the desktop's own shortcuts: each action's command,
 * with a button that copies it, and where GNOME and KDE take a shortcut of one's own.
 * @param {string} id @param {string} said what the last copy said @param {(command: string, code: HTMLElement) => void} copy
 */
function shortcutsHelp(id, said, copy) {
  const panel = el('div', 'warning-help');
  panel.id = id;
  panel.append(el('p', '', T.shortcutsIntro));
  const commands = el('ul', 'commands');
  for (const { Word: word, Label: label } of programLimits()?.Actions || []) {
    const command = 'veltrane --' + word;
    const code = el('code', '', command);
    const item = el('li');
    const button = btn(T.copyCommand, 'quiet small', () => copy(command, code));
    button.dataset.key = 'copy:' + command;
    button.setAttribute('aria-label', T.copyCommandLabel(command));
    item.append(code, ' — ' + label + ' ', button);
    commands.append(item);
  }
  panel.append(commands, ...T.shortcutsDesktops.map((text) => el('p', '', text)));
  const note = el('p', 'help-note', said);
  note.setAttribute('role', 'status');
  panel.append(note);
  return panel;
}

/**
 * The program's warnings, one per line, each with its way to mend it: a button to the page
 * where it is mended (none on that page itself), or help that opens in place; a long block
 * folds to its first lines. Without a connection they may be over, so the alert line's word
 * stands alone.
 */
function setupWarnings() {
  let open = false;
  /** @type {Object<string, boolean>} */
  const helpOpen = {};
  let said = '';
  const copy = async (/** @type {string} */ command, /** @type {HTMLElement} */ code) => {
    try {
      await navigator.clipboard.writeText(command);
      said = T.commandCopied(command);
      draw();
    } catch {
      said = T.commandByHand(command);
      draw();
      // Selected after the redraw, in the command the redraw made.
      const again = [...document.querySelectorAll('#warnings code')].find((c) => c.textContent === command) || code;
      getSelection()?.selectAllChildren(again);
    }
  };
  const draw = () => {
    const block = $('warnings');
    const list = isOffline() || isStopped() ? [] : warningBlock();
    block.hidden = !list.length;
    const { page } = viewOf();
    const shown = matchMedia(NARROW).matches ? 1 : WARNINGS_SHOWN;
    const folded = list.length > shown && !open;
    const lines = el('ul', 'warning-lines');
    list.forEach(({ Text: text, Place: place }, i) => {
      const line = el('li', 'warning-line');
      line.hidden = folded && i >= shown;
      line.append(el('span', 'warning-text', text));
      const go = /** @type {Object<string, string>} */ (T.warningGo)[place];
      if (go && place !== page) line.append(btn(go, 'quiet small', () => goTo(place)));
      const help = /** @type {Object<string, string>} */ (T.warningHelp)[place];
      if (help) {
        const id = 'warning-help-' + place;
        const toggle = btn(help, 'quiet small', () => { helpOpen[place] = !helpOpen[place]; said = ''; draw(); });
        toggle.setAttribute('aria-expanded', String(Boolean(helpOpen[place])));
        line.append(toggle);
        if (helpOpen[place]) {
          toggle.setAttribute('aria-controls', id);
          line.append(shortcutsHelp(id, said, copy));
        }
      }
      lines.append(line);
    });
    // Focus stays on the control that had it (the help's toggle, a copy button) across a redraw.
    keepFocus(block, () => {
      block.replaceChildren(lines);
      if (list.length > shown) {
        // At the end of the last line in sight, so that folding costs no row of its own.
        const fold = btn(open ? T.warningsFewer : T.warningsMore(list.length - shown), 'quiet small fold', () => { open = !open; draw(); });
        fold.dataset.key = 'fold';
        fold.setAttribute('aria-expanded', String(open));
        lines.children[open ? list.length - 1 : shown - 1].append(fold);
      }
    });
  };
  for (const topic of ['warnings', 'view', 'status', 'stopped', 'limits']) subscribe(topic, draw);
  matchMedia(NARROW).addEventListener('change', draw);
  draw();
}

/**
 * On a narrow window the bar stays on top and the preview under it: the preview sits below the
 * bar however tall it wraps, and a control brought into view (focus, scrolling to it) lands
 * below both.
 */
function followBarHeight() {
  const bar = /** @type {HTMLElement} */ (document.querySelector('.sidebar'));
  const preview = /** @type {HTMLElement} */ (document.querySelector('.preview-card'));
  const root = document.documentElement.style;
  const set = () => {
    root.setProperty('--bar-height', bar.offsetHeight + 'px');
    root.setProperty('--preview-height', preview.offsetHeight + 'px');
  };
  const watch = new ResizeObserver(set);
  watch.observe(bar);
  watch.observe(preview);
  set();
}

/** Keys that only move focus or hold a modifier: no action that would end a passing word. */
const QUIET_KEYS = new Set(['Tab', 'Shift', 'Control', 'Alt', 'Meta', 'CapsLock']);

/**
 * The next action ends a passing word. The listeners run before the control's own, so the
 * word that this action brings is the one that stays.
 */
function passOnAction() {
  for (const type of ['click', 'input', 'change']) document.addEventListener(type, pass, true);
  document.addEventListener('keydown', (e) => { if (!QUIET_KEYS.has(e.key)) pass(); }, true);
}

/** The program has closed: every control of the page is disabled; controls built later are born disabled. */
function disableAll() {
  for (const dialog of document.querySelectorAll('dialog[open]')) dialog.close();
  for (const control of document.querySelectorAll('button, input, select')) control.disabled = true;
}

function start() {
  sync(true); // first: the state and then the first preview are on their way while the page sets up
  setupStage();
  subscribe('view', showPage);
  subscribe('visible', showVisible);
  subscribe('status', showStatus);
  subscribe('alert', showAlert);
  setupWarnings();
  followBarHeight();
  subscribe('stopped', disableAll);
  passOnAction();
  subscribe('saved', () => readPlayer()); // the game rules follow renames
  setupProfiles();
  setupCrosshairForm();
  setupNaming();
  setupLibrary();
  setupCodes();
  setupImport();
  setupScreen();
  setupSettings();
  placeIcons(document);
  for (const button of document.querySelectorAll('.nav')) {
    button.addEventListener('click', () => goTo(String(button.dataset.page)));
  }
  $('visible').addEventListener('click', () => action('toggle'));
  window.addEventListener('beforeunload', (e) => {
    if (unsaved()) { e.preventDefault(); e.returnValue = ''; }
  });
  const poll = () => {
    if (document.visibilityState !== 'visible' || isStopped()) return;
    sync();
    readPlayer();
  };
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') sync(); });
  // The rules follow the first preview's request, so they never hold up the first picture.
  firstState.catch(() => {}).then(loadLimits);
  readPlayer();
  showPage();
  showVisible();
  showStatus();
  setInterval(poll, POLL_PERIOD);
}

start();
