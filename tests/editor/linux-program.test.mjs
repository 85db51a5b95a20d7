// The editor as the real Linux program serves it, on a private Xvfb with a compositor, or on a
// Wayland desktop the compositor stage started (VELTRANE_EDITOR_DESKTOP, below): a fresh start
// holds combinations that X delivers and warns of nothing about them; every text names Linux
// keys; one combination changes on its own and the program's grab follows; a settings.json from
// Windows gets one warning line per console switch, each with its button to the settings page,
// and no sentence that points at the page the player is on; a change in the editor is what the
// screen shows; game rules take native programs' names.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { ROOT, launch, openSettings, settled } from './harness.mjs';

const PROGRAM = resolve(ROOT, process.env.VELTRANE_LINUX_PROGRAM || 'build/native/linux/veltrane');
const STAND_IN = resolve(ROOT, process.env.VELTRANE_X_STAND_IN || 'build/native/tests/linux/x_stand_in');
/**
 * A desktop already running, as the compositor stage gives it: {name, DISPLAY, WAYLAND_DISPLAY,
 * capture} where capture is a command (argv) that prints the screen as the compositor shows it,
 * as a binary PPM. Without it the test runs its own Xvfb with xcompmgr.
 * @type {{name:string, DISPLAY:string, WAYLAND_DISPLAY:string, capture:string[]} | null}
 */
const DESKTOP = process.env.VELTRANE_EDITOR_DESKTOP ? JSON.parse(process.env.VELTRANE_EDITOR_DESKTOP) : null;
const KEPT = ' на Linux переключает консоли, и Велтрейн не получит это сочетание.';
const TRAY_MISSING = 'Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз.';
const WAYLAND = 'Сеанс Wayland: сочетания клавиш доходят до Велтрейна, только пока активно окно X11 (в KDE — ' +
  'сочетания с Ctrl, Alt или Meta), а кнопку прицеливания он видит только над окнами X11. Назначьте ' +
  'сочетания в настройках рабочего стола на команды veltrane --toggle, veltrane --beacon и veltrane --next-profile.';
// The program's own lines on this desktop, in the block's order (no tray watcher runs here).
const OWN_LINES = DESKTOP ? [WAYLAND, TRAY_MISSING] : [TRAY_MISSING];
const SCREEN = { width: 1280, height: 720 };
const PATTERN = [40, 90, 160]; // x_stand_in's pattern colour
const STRIPE = [224, 192, 32]; // and its stripes: 8 pixels wide at every 64th column
const where = DESKTOP ? DESKTOP.name : 'Xvfb';
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

/** @type {import('playwright-core').Browser} */
let browser;
/** @type {{root:string, env:Object<string,string>, capture:string[], processes:import('node:child_process').ChildProcess[]}} */
const world = { root: '', env: {}, capture: [], processes: [] };

/** Polls until the probe answers something truthy, for up to `timeout` ms. @template T @param {() => T | Promise<T>} probe @param {string} what */
async function until(probe, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const answer = await probe();
    if (answer) return answer;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/** Starts a program of the world; a missing one fails the run. @param {string} command @param {string[]} args @param {Object<string,string>} [env] more of its environment */
function start(command, args, env = {}) {
  const child = spawn(command, args, { env: { ...world.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  child.on('error', (error) => { throw error; });
  world.processes.push(child);
  return child;
}

before(async () => {
  assert.ok(existsSync(PROGRAM), `no Linux program at ${PROGRAM} (build the veltrane target)`);
  assert.ok(existsSync(STAND_IN), `no X stand-in at ${STAND_IN} (build the x_stand_in target)`);
  browser = await launch();
  world.root = mkdtempSync(join(tmpdir(), 'veltrane-linux-editor-'));
  const runtime = join(world.root, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const bin = join(world.root, 'bin');
  mkdirSync(bin);
  // The browser is the test's own: the stand-in only says it was asked.
  writeFileSync(join(bin, 'xdg-open'), '#!/bin/sh\nexit 0\n');
  chmodSync(join(bin, 'xdg-open'), 0o755);
  world.env = {
    PATH: bin + ':' + (process.env.PATH || '/usr/bin:/bin'), HOME: world.root,
    XDG_RUNTIME_DIR: runtime, XDG_DATA_HOME: join(world.root, 'data'), XDG_CONFIG_HOME: join(world.root, 'config'),
  };
  if (DESKTOP) {
    Object.assign(world.env, { DISPLAY: DESKTOP.DISPLAY, WAYLAND_DISPLAY: DESKTOP.WAYLAND_DISPLAY });
    world.capture = DESKTOP.capture;
  } else {
    // A display number no other X server holds.
    let display = 0;
    for (let n = 140; n < 400 && !display; ++n) if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) display = n;
    world.env.DISPLAY = `:${display}`;
    start('Xvfb', [`:${display}`, '-screen', '0', `${SCREEN.width}x${SCREEN.height}x24`, '-nolisten', 'tcp']);
    await until(() => existsSync(`/tmp/.X11-unix/X${display}`), 'Xvfb');
    start('xcompmgr', []);
    world.capture = ['import', '-display', world.env.DISPLAY, '-window', 'root', '-depth', '8', 'ppm:-'];
  }
  // The game below the crosshair: a full-screen window in a known pattern.
  const game = spawn(STAND_IN, ['pattern', join(world.root, 'clicks.txt')], { env: world.env, stdio: ['ignore', 'pipe', 'ignore'] });
  world.processes.push(game);
  await new Promise((ready, fail) => {
    game.on('error', fail);
    game.stdout.once('data', (line) => (String(line).trim() === 'ready' ? ready() : fail(new Error('the pattern window: ' + line))));
  });
});

after(async () => {
  await browser?.close();
  for (const child of world.processes.reverse()) child.kill('SIGTERM');
  rmSync(world.root, { recursive: true, force: true });
});

/**
 * Runs the program, opens its editor in a page and hands it to the body with the program's
 * address and key; ends the program after.
 * @param {(page: import('playwright-core').Page, host: {origin:string, key:string}, stderr: () => string) => Promise<void>} body
 */
async function withProgram(body, { env = {}, context: contextOptions = {} } = {}) {
  const forward = join(world.env.XDG_RUNTIME_DIR, 'veltrane', 'editor.html');
  rmSync(forward, { force: true });
  const program = start(PROGRAM, [], env);
  let errors = '';
  program.stderr.on('data', (chunk) => { errors += chunk; });
  const exited = new Promise((done) => program.on('exit', (code) => done(code)));
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...contextOptions });
  try {
    const page = await until(() => existsSync(forward) && readFileSync(forward, 'utf8').match(/location\.replace\("((http:\/\/127\.0\.0\.1:\d+)\/#([A-Za-z0-9_-]+))"\)/), 'the forwarding page');
    const tab = await context.newPage();
    await tab.goto(page[1]);
    await tab.locator('#shot:not([hidden])').waitFor();
    await body(tab, { origin: page[2], key: page[3] }, () => errors);
  } finally {
    await context.close();
    program.kill('SIGTERM');
    assert.equal(await exited, 0, 'the program ended cleanly: ' + errors);
  }
}

/** The program's API. @param {{origin:string, key:string}} host @param {string} method @param {string} route @param {any} [body] */
async function api(host, method, route, body) {
  const response = await fetch(`${host.origin}/api/${route}`, {
    method, headers: { 'X-Veltrane-Key': host.key, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  assert.ok(response.ok, `${method} ${route}: ${response.status}`);
  return response;
}

/** A profile as the program draws it: {width, height, rgba} with straight alpha. @param {{origin:string, key:string}} host @param {any} profile */
async function frameOf(host, profile) {
  const png = Buffer.from(await (await api(host, 'POST', 'preview', profile)).arrayBuffer());
  const rgba = spawnSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png, maxBuffer: 1 << 26 });
  assert.equal(rgba.status, 0, 'ImageMagick read the preview: ' + rgba.stderr);
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20), rgba: rgba.stdout };
}

/** The screen as the desktop shows it: {width, height, rgb}, from a binary PPM. */
function screen() {
  const shot = spawnSync(world.capture[0], world.capture.slice(1), { env: world.env, maxBuffer: 1 << 26 });
  assert.equal(shot.status, 0, 'the screen capture: ' + shot.stderr);
  const header = shot.stdout.subarray(0, 64).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, 'the capture is a binary PPM');
  return { width: Number(header[1]), height: Number(header[2]), rgb: shot.stdout.subarray(header[0].length) };
}

/**
 * Pixels where the screen differs from the frame blended over the pattern window at the screen's
 * centre (premultiplied, over), and the pixels the frame lights.
 * @param {{width:number, height:number, rgb:Buffer}} shot @param {{width:number, height:number, rgba:Buffer}} frame
 */
function mismatch(shot, frame) {
  const ox = SCREEN.width / 2 - Math.floor(frame.width / 2), oy = SCREEN.height / 2 - Math.floor(frame.height / 2);
  let bad = 0, lit = 0;
  for (let y = 0; y < frame.height; ++y) {
    for (let x = 0; x < frame.width; ++x) {
      const i = (y * frame.width + x) * 4, a = frame.rgba[i + 3];
      const below = (ox + x) % 64 < 8 ? STRIPE : PATTERN;
      const at = ((oy + y) * shot.width + ox + x) * 3;
      if (a > 0) ++lit;
      for (let c = 0; c < 3; ++c) {
        const want = Math.floor((frame.rgba[i + c] * a + 127) / 255) + Math.floor((below[c] * (255 - a) + 127) / 255);
        if (Math.abs(want - shot.rgb[at + c]) > 2) { ++bad; break; }
      }
    }
  }
  return { bad, lit };
}

/** Waits until the screen shows the frame over the game; the last count otherwise. */
async function onScreen(frame) {
  let last = { bad: -1, lit: 0 };
  const deadline = Date.now() + 8000;
  while (Date.now() < deadline) {
    last = mismatch(screen(), frame);
    if (last.bad === 0 && last.lit > 0) return last;
    await new Promise((done) => setTimeout(done, 200));
  }
  return last;
}

/** Keys typed into the desktop's X server (XTEST), as the program's grab receives them. @param {string} keys */
function typeOnDesktop(keys) {
  const done = spawnSync('xdotool', ['key', keys], { env: world.env });
  assert.equal(done.status, 0, 'xdotool: ' + done.stderr);
}

const settingsPath = () => join(world.env.XDG_DATA_HOME, 'veltrane', 'settings.json');
const stored = () => JSON.parse(readFileSync(settingsPath(), 'utf8'));
const visible = async (host) => (await (await api(host, 'GET', 'state')).json()).State.Visible;

test(`${where}: a fresh start: Linux combinations that hold, Linux words, nothing to warn about them; one changes on its own`, async () => {
  await withProgram(async (page, host) => {
    await page.locator('#warnings .warning-text').first().waitFor();
    const fold = page.getByRole('button', { name: /^Ещё/ });
    if (await fold.count()) await fold.click(); // folded only when long
    assert.deepEqual(await page.locator('#warnings .warning-text').allTextContents(), OWN_LINES);
    await openSettings(page);
    const rows = page.locator('#keys dd');
    assert.deepEqual(await rows.nth(0).locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'F8']);
    assert.deepEqual(await rows.nth(1).locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'F9']);
    assert.equal(await page.locator('#keys').getByText('сейчас не действует').count(), 0);
    await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
    await page.locator('#keys-hint', { hasText: 'Нажмите сочетание с Ctrl, Alt, Shift или Super. Esc — отмена.' }).waitFor();
    await page.keyboard.press('Control+Alt+F8');
    await page.locator('#keys-hint', { hasText: 'Ctrl + Alt + F8 на Linux переключает консоли: выберите другое сочетание.' }).waitFor();
    await page.keyboard.press('Alt+F4');
    await page.locator('#keys-hint', { hasText: 'Alt + F4 занято рабочим столом: выберите другое сочетание.' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Экран и вывод', exact: true }).click();
    await page.locator('#screen', { hasText: 'В игре нажмите Ctrl + Shift + F9. На 5 секунд появится жёлтое кольцо.' }).waitFor();
    assert.equal(await page.locator('#screen').getByText(/Win|Game Bar|виджет/).count(), 0);
    assert.equal(existsSync(settingsPath()), false, 'a fresh start wrote settings.json');

    // From that state one combination changes alone: stored, grabbed, the other untouched.
    await openSettings(page);
    await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
    await page.keyboard.press('Control+Alt+KeyK');
    await rows.first().locator('kbd', { hasText: 'K' }).waitFor();
    assert.deepEqual(await rows.nth(0).locator('kbd').allTextContents(), ['Ctrl', 'Alt', 'K']);
    assert.deepEqual(await rows.nth(1).locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'F9']);
    await until(() => existsSync(settingsPath()) && stored().Toggle === 'Ctrl+Alt+K', 'the stored combination');
    assert.equal(stored().Beacon, 'Ctrl+Shift+F9');
    assert.equal(await page.locator('#keys').getByText('сейчас не действует').count(), 0);
    assert.equal(await visible(host), true);
    typeOnDesktop('ctrl+alt+k');
    await until(async () => (await visible(host)) === false, 'the new combination to hide the crosshair', 5000);
    typeOnDesktop('ctrl+alt+k'); // and to show it again, as the next runs expect it
    await until(async () => (await visible(host)) === true, 'the new combination to show the crosshair', 5000);
  });
});

test(`${where}: a settings.json from Windows: one line per console switch, each with its button, none pointing at the page`, async () => {
  mkdirSync(join(world.env.XDG_DATA_HOME, 'veltrane'), { recursive: true });
  writeFileSync(settingsPath(), '{"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[]}\n');
  await withProgram(async (page) => {
    const lines = page.locator('#warnings .warning-line');
    await lines.filter({ hasText: 'Ctrl+Alt+F8' + KEPT }).waitFor();
    await page.getByRole('button', { name: /^Ещё/ }).click();
    assert.deepEqual(await lines.locator('.warning-text').allTextContents(), ['Ctrl+Alt+F8' + KEPT, 'Ctrl+Alt+F9' + KEPT, ...OWN_LINES]);
    for (const i of [0, 1]) assert.deepEqual(await lines.nth(i).locator('button:not(.fold)').allTextContents(), ['Открыть настройки']);
    assert.equal(await page.locator('#warnings').getByText('в разделе «Настройки»').count(), 0);
    await lines.first().getByRole('button', { name: 'Открыть настройки' }).click();
    await page.locator('#keys dd').first().getByText('сейчас не действует').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Открыть настройки' }).count(), 0, 'no button to the page the player is on');
    // «Сбросить» brings the Linux pair, which holds: the two lines go.
    await page.getByRole('button', { name: 'Сбросить' }).click();
    await page.locator('#keys dd').first().locator('kbd', { hasText: 'Shift' }).waitFor();
    await until(() => stored().Toggle === 'Ctrl+Shift+F8', 'the stored pair');
    await lines.filter({ hasText: KEPT }).first().waitFor({ state: 'detached', timeout: 5000 });
    assert.equal(await page.locator('#keys').getByText('сейчас не действует').count(), 0);
    assert.equal(await page.locator('#keys-hint').textContent(), '');
  });
});

test(`${where}: the screen shows what the editor chose`, async () => {
  await withProgram(async (page, host) => {
    const first = await (await api(host, 'GET', 'state')).json();
    const { bad, lit } = await onScreen(await frameOf(host, first.State.Profiles[first.State.Active]));
    assert.ok(bad === 0 && lit > 0, `${bad} pixels differ from the active profile over the game`);
    // Another profile made active in the sidebar: the screen follows.
    const next = (first.State.Active + 1) % first.State.Profiles.length;
    await page.locator('#profiles .profile').nth(next).click();
    await page.locator('#profiles .profile').nth(next).and(page.locator('[aria-current="true"]')).waitFor();
    await settled(page);
    const after = await (await api(host, 'GET', 'state')).json();
    assert.equal(after.State.Active, next);
    const shown = await onScreen(await frameOf(host, after.State.Profiles[next]));
    assert.ok(shown.bad === 0 && shown.lit > 0, `${shown.bad} pixels differ from the profile chosen in the editor`);
  });
});

test(`${where}: game rules take a native program's name without .exe; «Обновить список» lists or says why not`, async () => {
  // A program with a window of its own, which a window manager lists; Xvfb here has none.
  const xmessage = spawn('xmessage', ['-geometry', '200x80+40+40', 'окно'], { env: world.env, stdio: 'ignore' });
  world.processes.push(xmessage);
  try {
    await withProgram(async (page, host) => {
      await page.getByRole('button', { name: 'Настройки', exact: true }).click();
      const running = page.getByRole('combobox', { name: 'Запущенная программа' });
      if (DESKTOP) {
        // The compositor's window manager lists the window: its program, as a native one is named.
        await until(async () => {
          await page.getByRole('button', { name: 'Обновить список' }).click();
          return (await running.locator('option', { hasText: 'xmessage' }).count()) === 1;
        }, 'xmessage in the list', 10000);
        await running.selectOption('xmessage');
        await page.getByRole('button', { name: 'Добавить правило' }).click();
        await page.locator('.rule', { hasText: /^xmessage → «/ }).waitFor();
      } else {
        await page.getByRole('button', { name: 'Обновить список' }).click();
        await page.locator('#games-error', { hasText: 'Открытых окон программ не найдено: ни одна программа не показывает окно, ' +
          'или в системе нет оконного менеджера. Запустите игру и обновите список или введите имя файла.' }).waitFor();
      }
      const typed = page.getByRole('textbox', { name: 'Или имя файла' });
      assert.equal(await typed.getAttribute('placeholder'), 'cs2');
      await typed.fill('cs2');
      await typed.press('Enter');
      await page.locator('.rule', { hasText: /^cs2 → «/ }).waitFor();
      await until(() => existsSync(settingsPath()) && stored().Rules.some((r) => r.Program === 'cs2'), 'the stored rule');
      assert.deepEqual(stored().Rules.map((r) => r.Program), DESKTOP ? ['xmessage', 'cs2'] : ['cs2']);
      assert.deepEqual((await (await api(host, 'GET', 'settings')).json()).Settings.Rules.map((r) => r.Program),
        DESKTOP ? ['xmessage', 'cs2'] : ['cs2']);
    });
  } finally {
    xmessage.kill('SIGTERM');
  }
});

test(`${where}: a failed autostart switch answers in Russian alone; the system's words go to standard error`, async () => {
  // A file where the autostart folder should be: the entry cannot be written, even by root.
  const config = world.env.XDG_CONFIG_HOME;
  mkdirSync(config, { recursive: true });
  writeFileSync(join(config, 'autostart'), 'not a folder\n');
  try {
    await withProgram(async (page, host, stderr) => {
      await page.getByRole('button', { name: 'Настройки', exact: true }).click();
      const autostart = page.getByRole('checkbox', { name: 'Запускать вместе с системой' });
      await autostart.check();
      await page.getByText('Не сохранено, показано сохранённое значение. Не удалось изменить автозапуск: файл ' +
        join(config, 'autostart', 'veltrane.desktop') + ' не записан. Подробности veltrane пишет в стандартный поток ошибок.',
      { exact: true }).waitFor({ timeout: 5000 });
      assert.equal(await autostart.isChecked(), false);
      const answer = await fetch(`${host.origin}/api/autostart`, {
        method: 'PUT', headers: { 'X-Veltrane-Key': host.key, 'Content-Type': 'application/json' }, body: '{"On":true}',
      });
      assert.equal(answer.status, 500);
      assert.doesNotMatch(await answer.text(), /Not a directory|File exists|open |rename /);
      assert.match(stderr(), /Not a directory|File exists/, 'the system\'s words on standard error');
    });
  } finally {
    rmSync(join(config, 'autostart'), { force: true });
  }
});

test(`${where}: the Wayland line's own action shows how to bind the commands, and copies each`, async () => {
  // On Xvfb the session says it is a Wayland one, as a desktop's login manager says it.
  await withProgram(async (page) => {
    const line = page.locator('#warnings .warning-line').filter({ hasText: WAYLAND });
    const how = line.getByRole('button', { name: 'Как назначить сочетания' });
    await how.waitFor({ timeout: 5000 });
    assert.equal(await how.getAttribute('aria-expanded'), 'false');
    await how.click();
    const help = page.locator('#' + await how.getAttribute('aria-controls'));
    await help.waitFor();
    assert.equal(await how.getAttribute('aria-expanded'), 'true');
    assert.equal(await how.evaluate((button) => button === document.activeElement), true, 'the redrawn toggle keeps the focus');
    assert.deepEqual(await help.locator('code').allTextContents(),
      ['veltrane --toggle', 'veltrane --beacon', 'veltrane --next-profile', 'veltrane --previous-profile']);
    await help.getByText('GNOME: Параметры › Клавиатура › Комбинации клавиш › Дополнительные комбинации › «+»', { exact: false }).waitFor();
    await help.getByText('KDE Plasma: Параметры системы › Комбинации клавиш › «Добавить» › «Команда или сценарий»', { exact: false }).waitFor();
    await help.getByRole('button', { name: 'Скопировать команду veltrane --beacon' }).click();
    await help.getByText('Скопировано: veltrane --beacon', { exact: true }).waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'veltrane --beacon');
    // The block draws again on every change of the status line: the help stays open.
    await page.locator('#profiles .profile').nth(1).click();
    await settled(page);
    assert.equal(await help.isVisible(), true);
    await page.addScriptTag({ path: AXE });
    const found = await page.evaluate(async () => {
      const result = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } });
      return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .flatMap((v) => v.nodes.map((n) => `${v.id} (${v.impact}): ${n.target.join(' ')}`));
    });
    assert.deepEqual(found, []);
    await how.click();
    assert.equal(await how.getAttribute('aria-expanded'), 'false');
    assert.equal(await help.count(), 0);
  }, {
    env: DESKTOP ? {} : { XDG_SESSION_TYPE: 'wayland' },
    context: { bypassCSP: true, permissions: ['clipboard-read', 'clipboard-write'] }, // the page's policy forbids injected scripts
  });
});
