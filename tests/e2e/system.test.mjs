// The whole system as a user meets it: Veltrane.exe under Wine on a private X display, its
// editor in headless Chromium, the crosshair checked on the X screen against the program's own
// preview, the state checked in profiles.json, the widget Veltrane.GameBar.exe, the tray menu,
// the hotkey and a second launch. Only the browser launcher (xdg-open) is a stand-in.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, makePNG, recordRequests } from '../editor/harness.mjs';
import { PROGRAMS, SCREENS, World, compareFrame, decodePNG, log, until } from './world.mjs';

const WM_HOTKEY = 0x312;
const HIGHLIGHT = [0xff, 0xc6, 0x55];
const WIDGET_MISSING = 'Установите виджет и откройте «Велтрейн» из меню Win + G.';
const WIDGET_HINT = 'Нажмите Win + G → Меню виджетов → Велтрейн.';
const SAVED = 'Сохранено локально';
const OFFSET = { X: 150, Y: -90 };

/** @type {World} */ let world;
/** @type {import('playwright-core').Browser} */ let browser;
/** @type {import('playwright-core').BrowserContext} */ let context;
/** @type {import('playwright-core').Page} */ let page;
/** @type {import('./world.mjs').WineProcess} */ let program;
/** The editor address with its key, as the program handed it to the browser. */
let editorURL = '';
const pageErrors = [];

/** Calls the program's API with the key. @param {string} method @param {string} route @param {any} [body] @returns {Promise<Response>} */
async function api(method, route, body) {
  const url = new URL(editorURL);
  const response = await fetch(`${url.origin}/api/${route}`, {
    method, headers: { 'X-Veltrane-Key': url.hash.slice(1) }, body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${route}: ${response.status} ${(await response.text()).trim()}`);
  return response;
}

/** @returns {Promise<{State:any, Displays:any[], Revision:number, Warning:string}>} */
async function readState() { return (await api('GET', 'state')).json(); }

/** The program's own rendering of a profile. @returns {Promise<import('./world.mjs').Frame>} */
async function preview(profile) {
  return decodePNG(Buffer.from(await (await api('POST', 'preview', profile)).arrayBuffer()));
}

/** Where the overlay puts the aim point: the chosen monitor's centre (else the primary's) plus the offset. */
function aimPoint(state, displays) {
  const monitor = displays.find((d) => d.ID === state.Monitor) ?? displays.find((d) => d.Primary);
  return { x: monitor.Left + monitor.Width / 2 + state.X, y: monitor.Top + monitor.Height / 2 + state.Y };
}

/** The State of the editor's last state write, as it sent it. */
let lastSent = null;

/** Waits until the editor says every edit is saved (the status element's own signal). */
function settled() {
  return page.locator('#status[data-state="saved"]', { hasText: SAVED }).waitFor();
}

/** After the editor settled: profiles.json, the program's state and the editor's last write agree. @returns {Promise<any>} */
async function expectSavedState() {
  await settled();
  assert.ok(lastSent, 'the editor has sent a state');
  // The program keeps its own Visible (the hotkey's); everything else is the editor's.
  const editor = { ...lastSent, Visible: (await readState()).State.Visible };
  // One line and a line feed, serialised exactly as the editor serialises its copy.
  const text = await until('profiles.json to hold the editor\'s state', () => {
    const saved = existsSync(world.profilesPath) ? readFileSync(world.profilesPath, 'utf8') : '';
    return saved === JSON.stringify(editor) + '\n' && saved;
  }, 5000);
  assert.deepEqual((await readState()).State, JSON.parse(text));
  return JSON.parse(text);
}

/**
 * Waits until the screen shows the frame premultiplied over the black root window with its aim
 * point at (x, y), then keeps a capture in the artifacts.
 */
async function expectFrameAt(name, frame, x, y) {
  let result = { bad: -1, lit: 0 };
  try {
    await until(`the crosshair "${name}" at ${x}, ${y}`, () => {
      result = compareFrame(world.capture(), frame, x, y);
      return result.bad === 0 && result.lit > 0;
    }, 6000, 150);
  } catch (error) {
    world.snapshot(`${name}-mismatch`);
    throw new Error(`${name}: ${result.bad} of ${frame.width * frame.height} pixels differ (${result.lit} lit)`, { cause: error });
  }
  world.snapshot(name);
}

/** The active profile of the saved state, as the program renders it, on screen where the overlay puts it. */
async function expectCrosshair(name, state) {
  const { Displays } = await readState();
  const frame = await preview(state.Profiles[state.Active]);
  const at = aimPoint(state, Displays);
  await expectFrameAt(name, frame, at.x, at.y);
  return { frame, at };
}

/** Waits until nothing is drawn around a point. */
async function expectBlank(name, x, y, half = 40) {
  await until(`nothing on screen around ${x}, ${y} (${name})`, () => world.capture().blank(x, y, half), 6000, 150);
  world.snapshot(name);
}

async function navigate(name) { await page.getByRole('button', { name, exact: true }).click(); }

/** The sidebar's show/hide text once the editor has read the program's state. @param {string} text */
function visibleText(text) { return page.locator('#visible-text', { hasText: text }).waitFor({ timeout: 6000 }); }

/** X windows that are mapped now, with their geometry. @returns {{WINDOW:number, X:number, Y:number, WIDTH:number, HEIGHT:number}[]} */
function visibleWindows() {
  const windows = [];
  for (const id of world.xdotool('search', '--onlyvisible', '--name', '').trim().split('\n')) {
    try {
      const lines = world.xdotool('getwindowgeometry', '--shell', id).trim().split('\n');
      windows.push(Object.fromEntries(lines.map((line) => line.split('=')).map(([k, v]) => [k, Number(v)])));
    } catch {
      // unmapped meanwhile (a tooltip, say)
    }
  }
  return windows;
}

/**
 * Right-clicks the program's icon in Wine's system tray window and clicks a menu item.
 * @param {number} position the item's place in the menu, from 1
 */
async function trayCommand(position) {
  const trayID = Number(world.xdotool('search', '--name', 'Wine System Tray').trim().split('\n')[0]);
  const tray = visibleWindows().find((w) => w.WINDOW === trayID);
  const x = tray.X + 10; const y = tray.Y + Math.floor(tray.HEIGHT / 2);
  const shown = new Set(visibleWindows().map((w) => w.WINDOW));
  world.xdotool('mousemove', String(x), String(y));
  // Without the X focus Wine's tray window spends the first click on taking it.
  world.xdotool('windowfocus', '--sync', String(tray.WINDOW));
  world.xdotool('click', '3');
  // The menu opens with its corner at the pointer.
  const menu = await until('the tray menu to open', () => visibleWindows()
    .find((w) => !shown.has(w.WINDOW) && Math.abs(w.X - x) <= 4 && Math.abs(w.Y - y) <= 4), 5000);
  world.snapshot('tray-menu');
  // The items, of equal height, fill the menu between thin borders: «Открыть редактор», «Показать /
  // скрыть прицел», «Подсветить на 5 секунд», «Следующий профиль», «Предыдущий профиль», «Запускать вместе
  // с Windows», «Выход».
  const items = 7;
  world.xdotool('mousemove', String(menu.X + Math.floor(menu.WIDTH / 2)), String(menu.Y + Math.round((menu.HEIGHT * (2 * position - 1)) / (2 * items))));
  world.xdotool('click', '1');
  await until('the tray menu to close', () => !visibleWindows().some((w) => w.WINDOW === menu.WINDOW), 5000);
  world.xdotool('mousemove', '0', '0');
}

let failed = false;
/** One step of the scenario; after a failed step the rest are skipped, as they build on it. */
function step(name, body) {
  test(name, { timeout: 120000 }, async (t) => {
    if (failed) {
      t.skip('an earlier step failed');
      return;
    }
    log(name);
    try {
      await body();
    } catch (error) {
      failed = true;
      world?.snapshot('failed');
      await page?.screenshot({ path: world.artifact('failed-editor') }).catch(() => {});
      throw error;
    }
  });
}

describe('Veltrane end to end under Wine', () => {
  before(async () => {
    for (const exe of Object.values(PROGRAMS)) assert.ok(existsSync(exe), `${exe} is not built`);
    world = new World();
    await world.open();
    log(`display ${world.display}, Wine prefix ready in ${world.root}`);
    browser = await launch();
    context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    context.on('page', (opened) => opened.on('pageerror', (error) => pageErrors.push(error.message)));
  });

  after(async () => {
    await program?.kill();
    await context?.close();
    await browser?.close();
    await world?.close();
  });

  step('Veltrane.exe starts, hands the editor to the browser and shows the factory crosshair', async () => {
    program = world.start(PROGRAMS.veltrane);
    await until('the editor address at xdg-open', () => world.urls().length > 0 || !program.running, 30000);
    assert.ok(program.running, `Veltrane.exe ended with ${program.code}`);
    editorURL = world.urls()[0];
    assert.match(editorURL, /^http:\/\/127\.0\.0\.1:\d+\/#[A-Za-z0-9_-]{43}$/);
    page = await context.newPage();
    page.on('request', (r) => {
      if (r.method() === 'PUT' && r.url().endsWith('/api/state')) lastSent = JSON.parse(r.postData()).State;
    });
    await page.goto(editorURL);
    await page.locator('#status', { hasText: SAVED }).waitFor();
    assert.equal(new URL(page.url()).hash, '', 'the key leaves the address bar');
    const { State, Warning, Displays } = await readState();
    assert.equal(Warning, '');
    log(`Wine reports ${Displays.length} monitor(s): ${Displays.map((d) => `${d.ID} ${d.Width}×${d.Height} at ${d.Left},${d.Top}`).join('; ')}`);
    assert.equal(existsSync(world.profilesPath), false, 'the first start writes no state file');
    await expectCrosshair('start', State);
    await page.screenshot({ path: world.artifact('start-editor') });
  });

  step('a preset taken from the library becomes the crosshair', async () => {
    await navigate('Библиотека');
    await page.locator('.preset[aria-label="Классический крест"]').click();
    await page.locator('#title', { hasText: 'Редактор прицела' }).waitFor();
    const state = await expectSavedState();
    assert.equal(state.Profiles[state.Active].Name, 'Классический крест');
    await expectCrosshair('preset', state);
  });

  step('arm length and colour change the crosshair', async () => {
    await page.getByRole('tab', { name: 'Лучи' }).click();
    await page.getByRole('slider', { name: 'Длина', exact: true }).fill('14');
    await page.locator('input[type="color"][data-key="color:Цвет лучей"]').fill('#ff3366');
    const state = await expectSavedState();
    const profile = state.Profiles[state.Active];
    assert.deepEqual(profile.Arms.map((arm) => arm.Length), [14, 14, 14, 14]);
    assert.equal(profile.Color, '#FF3366');
    await expectCrosshair('length-colour', state);
  });

  step('a new profile with a ring', async () => {
    const before = (await readState()).State.Profiles.length;
    await page.getByRole('button', { name: 'Создать копию профиля' }).click();
    await page.getByRole('textbox', { name: 'Название профиля' }).fill('Крест с кольцом');
    await page.getByRole('button', { name: 'Сохранить' }).click();
    await page.locator('.profile.active', { hasText: 'Крест с кольцом' }).waitFor();
    await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
    await page.getByRole('checkbox', { name: 'Кольцо' }).check();
    const state = await expectSavedState();
    assert.equal(state.Profiles.length, before + 1);
    assert.equal(state.Active, before);
    assert.deepEqual([state.Profiles[before].Name, state.Profiles[before].Ring.On], ['Крест с кольцом', true]);
    await expectCrosshair('new-profile', state);
  });

  step('a PNG file imported and chosen becomes the crosshair', async () => {
    // A 28 × 20 target: an orange ring with soft edges and a half-transparent cyan bar.
    const picture = makePNG(28, 20, (x, y) => {
      const d = Math.hypot(x - 13.5, y - 9.5);
      if (Math.abs(d - 7) < 1) return [255, 140, 20, 255];
      if (Math.abs(d - 7) < 2) return [255, 140, 20, 110];
      if (y === 9 || y === 10) return [40, 220, 255, 150];
      return [0, 0, 0, 0];
    });
    const file = join(world.root, 'Мишень.png');
    writeFileSync(file, picture);
    await navigate('Библиотека');
    await page.locator('#import-file').setInputFiles(file);
    const dialog = page.getByRole('dialog', { name: 'Прицел из PNG' });
    await dialog.waitFor();
    assert.equal(await page.locator('#import-name').inputValue(), 'Мишень');
    assert.equal(await page.locator('#import-size').inputValue(), '28');
    await page.getByRole('button', { name: 'Добавить прицел' }).click();
    await dialog.waitFor({ state: 'hidden' });
    let state = await expectSavedState();
    const imported = state.Active;
    assert.equal(state.Profiles[imported].Name, 'Мишень');
    const image = join(world.local, 'Veltrane/images', `${state.Profiles[imported].ImageID}.png`);
    assert.ok(existsSync(image), `${image} is stored`);
    // Another profile first, then the picture again, from the profile list.
    await page.locator('.profile', { hasText: 'Классический крест' }).click();
    state = await expectSavedState();
    await expectCrosshair('other-profile', state);
    await page.locator('.profile', { hasText: 'Мишень' }).click();
    await page.getByText('PNG-изображение').waitFor();
    state = await expectSavedState();
    assert.equal(state.Active, imported);
    await expectCrosshair('png', state);
  });

  step('an offset moves the crosshair by exactly that many pixels', async () => {
    const before = world.capture();
    const { Displays } = await readState();
    const old = aimPoint((await readState()).State, Displays);
    await navigate('Экран и вывод');
    for (const [name, value] of [['По горизонтали', OFFSET.X], ['По вертикали', OFFSET.Y]]) {
      const box = page.getByRole('spinbutton', { name: `${name} · точное значение` });
      await box.fill(String(value));
      await box.press('Enter');
    }
    const state = await expectSavedState();
    assert.deepEqual([state.X, state.Y], [OFFSET.X, OFFSET.Y]);
    const { frame, at } = await expectCrosshair('offset', state);
    assert.deepEqual([at.x - old.x, at.y - old.y], [OFFSET.X, OFFSET.Y]);
    const after = world.capture();
    const half = frame.width / 2;
    for (let y = -half; y < half; y++) {
      for (let x = -half; x < half; x++) {
        assert.deepEqual(after.at(at.x + x, at.y + y), before.at(old.x + x, old.y + y), `pixel ${x}, ${y} moved as it was`);
      }
    }
    assert.ok(after.blank(old.x, old.y, half), 'nothing is left at the old place');
  });

  step('the monitor choice lists the displays and moves the crosshair', async () => {
    const { Displays } = await readState();
    const monitor = page.getByRole('combobox', { name: 'Монитор прицела' });
    const labels = Displays.map((d, i) => `Экран ${i + 1} · ${d.Width} × ${d.Height}`);
    assert.deepEqual(await monitor.locator('option').allTextContents(), ['Основной монитор', ...labels]);
    // The world sets up two X screens; both must reach the program as monitors.
    assert.deepEqual(Displays.map((d) => [d.Width, d.Height]), SCREENS.map((s) => [s.width, s.height]));
    assert.deepEqual(Displays.map((d) => d.Primary), [true, false]);
    const second = Displays.find((d) => !d.Primary);
    await monitor.selectOption(second.ID);
    let state = await expectSavedState();
    assert.equal(state.Monitor, second.ID);
    const { at } = await expectCrosshair('second-monitor', state);
    assert.deepEqual([at.x, at.y], [second.Left + second.Width / 2 + OFFSET.X, second.Top + second.Height / 2 + OFFSET.Y]);
    await monitor.selectOption('');
    state = await expectSavedState();
    assert.equal(state.Monitor, '');
    await expectCrosshair('primary-monitor', state);
  });

  step('show and hide from the editor button', async () => {
    const state = (await readState()).State;
    const { x, y } = aimPoint(state, (await readState()).Displays);
    await page.locator('#visible').click();
    await visibleText('Прицел скрыт');
    assert.equal(await page.locator('#visible').getAttribute('aria-pressed'), 'false');
    await expectBlank('hidden-by-button', x, y);
    await until('Visible false in profiles.json', () => world.readProfiles().Visible === false, 3000);
    await page.locator('#visible').click();
    await visibleText('Прицел включён');
    await until('Visible true in profiles.json', () => world.readProfiles().Visible === true, 3000);
    await expectCrosshair('shown-by-button', state);
  });

  step('show and hide with the hotkey (WM_HOTKEY 1)', async () => {
    const state = (await readState()).State;
    const { x, y } = aimPoint(state, (await readState()).Displays);
    world.post(WM_HOTKEY, 1);
    await expectBlank('hidden-by-hotkey', x, y);
    await until('Visible false in profiles.json', () => world.readProfiles().Visible === false, 3000);
    await visibleText('Прицел скрыт');
    world.post(WM_HOTKEY, 1);
    await expectCrosshair('shown-by-hotkey', state);
    assert.equal(world.readProfiles().Visible, true);
    await visibleText('Прицел включён');
  });

  step('the tray menu opens the editor, hides and shows the crosshair', async () => {
    const state = (await readState()).State;
    const { x, y } = aimPoint(state, (await readState()).Displays);
    const opened = world.urls().length;
    await trayCommand(1);
    assert.equal(await until('"Открыть редактор" to reach the browser', () => world.urls()[opened], 5000), editorURL);
    await trayCommand(2);
    await expectBlank('hidden-by-tray', x, y);
    await until('Visible false in profiles.json', () => world.readProfiles().Visible === false, 3000);
    await visibleText('Прицел скрыт');
    await trayCommand(2);
    await expectCrosshair('shown-by-tray', state);
    await visibleText('Прицел включён');
  });

  step('"Подсветить сейчас" shows the amber ring for five seconds', async () => {
    const state = (await readState()).State;
    const { x, y } = aimPoint(state, (await readState()).Displays);
    await navigate('Экран и вывод');
    const clicked = Date.now();
    await page.getByRole('button', { name: 'Подсветить сейчас' }).click();
    await page.locator('#alert', { hasText: 'Центр экрана подсвечен на 5 секунд.' }).waitFor();
    const onRing = [[x + 40, y], [x - 41, y], [x, y + 40], [x, y - 41]];
    // Seen at all within its five seconds, however slow the captures are.
    await until('the amber ring of radius 40', () => {
      const screen = world.capture();
      return onRing.every(([px, py]) => screen.at(px, py).every((c, k) => Math.abs(c - HIGHLIGHT[k]) <= 2));
    }, 4500, 100);
    world.snapshot('highlight');
    const shown = Date.now();
    // The first capture without the ring is timed from its start and from its end: the screen
    // is read somewhere between the two, and a loaded machine can make that a long while.
    let gone = 0;
    let goneBy = 0;
    await until('the ring to go', () => {
      const before = Date.now();
      const screen = world.capture();
      if (onRing.every(([px, py]) => screen.at(px, py).every((c) => c === 0))) [gone, goneBy] = [before, Date.now()];
      return gone > 0;
    }, 30000, 200);
    // It starts after the click and lasts five seconds: not gone before five (it went by that
    // capture's end), gone within seven (that capture began at most one pause and one capture
    // after it went: the two seconds are for those on a loaded machine).
    assert.ok(goneBy - clicked >= 5000, `the ring was gone ${goneBy - clicked} ms after the click`);
    assert.ok(gone - clicked <= 7000, `the ring went ${gone - clicked} ms after the click`);
    log(`the ring was seen for ${((Date.now() - shown) / 1000).toFixed(1)} s after it appeared`);
    await expectCrosshair('after-highlight', state);
  });

  step('Game Bar mode: the overlay goes, the widget shows the same pixels', async () => {
    const state = (await readState()).State;
    const { Displays } = await readState();
    const overlay = aimPoint(state, Displays);
    await navigate('Экран и вывод');
    await page.getByRole('combobox', { name: 'Режим вывода' }).selectOption('gamebar');
    await page.getByText(WIDGET_HINT).waitFor();
    const saved = await expectSavedState();
    assert.equal(saved.GameBar, true);
    await expectBlank('gamebar-without-widget', overlay.x, overlay.y);
    // The widget has never run, so its folder is missing: the editor says what to do.
    await page.locator('#warnings', { hasText: WIDGET_MISSING }).waitFor({ timeout: 6000 });

    const widget = world.start(PROGRAMS.gameBar, 'ms-gamebarwidget://activate', '--extension', 'Reticle', '--launch');
    try {
      await until('reticle.bin', () => existsSync(world.framePath), 10000);
      await until('the warning to clear', async () => (await readState()).Warning === '', 5000);
      await page.locator('#warnings').waitFor({ state: 'hidden', timeout: 6000 });
      // The widget centres itself on its monitor (the primary); the offset is Game Bar's business.
      const primary = Displays.find((d) => d.Primary);
      const frame = await preview(saved.Profiles[saved.Active]);
      await expectFrameAt('gamebar-widget', frame, primary.Left + primary.Width / 2, primary.Top + primary.Height / 2);
      assert.ok(world.capture().blank(overlay.x, overlay.y, frame.width / 2), 'the overlay stays hidden');

      await page.getByRole('combobox', { name: 'Режим вывода' }).selectOption('desktop');
      const back = await expectSavedState();
      assert.equal(back.GameBar, false);
      await until('reticle.bin to be deleted', () => !existsSync(world.framePath), 5000);
      await expectBlank('widget-emptied', primary.Left + primary.Width / 2, primary.Top + primary.Height / 2, frame.width / 2);
      await expectCrosshair('overlay-again', back);
    } finally {
      await widget.kill();
    }
  });

  step('a second Veltrane.exe hands over: the running one opens the editor again', async () => {
    const before = world.urls().length;
    const second = world.start(PROGRAMS.veltrane);
    assert.equal(await second.waitExit(30000), 0, 'the second instance ends with 0');
    const again = await until('the editor to be opened again', () => world.urls()[before], 10000);
    assert.equal(again, editorURL);
    assert.ok(program.running, 'the first instance keeps running');
    const tab = await context.newPage();
    await tab.goto(again);
    await tab.locator('#status', { hasText: SAVED }).waitFor();
    await tab.close();
  });

  step('"Завершить Велтрейн" disables the page and the program exits with 0', async () => {
    const state = (await readState()).State;
    const { x, y } = aimPoint(state, (await readState()).Displays);
    await navigate('Экран и вывод');
    page.once('dialog', (question) => question.accept()); // the editor asks before ending the program
    await page.getByRole('button', { name: 'Завершить Велтрейн' }).click();
    await page.locator('#status', { hasText: 'Приложение закрыто' }).waitFor();
    assert.equal(await page.evaluate(() => [...document.querySelectorAll('button, input, select')].every((c) => c.disabled)), true,
      'every control is disabled');
    assert.equal(await program.waitExit(15000), 0, 'Veltrane.exe exit code');
    assert.equal(existsSync(world.framePath), false, 'reticle.bin is gone');
    await expectBlank('after-exit', x, y);
    const reads = recordRequests(page, 'GET', 'state');
    await page.waitForTimeout(2000);
    assert.equal(reads.length, 0, 'the page stopped reading');
    await page.screenshot({ path: world.artifact('exited-editor') });
    assert.deepEqual(pageErrors, [], 'no uncaught script errors in the editor');
  });
});
