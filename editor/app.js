// The page's entry: starts the first read, then wires the frame (navigation, status line,
// alert line, show/hide button) and each page and dialog. Pages talk only through the stores:
// they send intents to their operations and draw from their notices.
// The opening module comes first: the bundle evaluates modules in the order they are imported,
// and its requests should leave before anything else of the page runs.
import { firstState } from './opening.js';
import { T } from './texts.js';
import { $, placeIcons } from './dom.js';
import { subscribe } from './topics.js';
import { sync, action, working, isStopped, isOffline, unsaved, POLL_PERIOD } from './profile-store.js';
import { readPlayer, loadPrograms } from './player-store.js';
import { loadLimits } from './limits-store.js';
import { viewOf, setView, statusLine, alertLines, pass } from './view-store.js';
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
    button.addEventListener('click', () => {
      const page = button.dataset.page;
      setView({ page });
      if (page === 'settings') loadPrograms();
    });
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
