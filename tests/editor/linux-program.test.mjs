// The editor as the real Linux program serves it, on a private Xvfb with a compositor: a fresh
// start holds combinations that X delivers and warns of nothing about them; every text names
// Linux keys; a settings.json from Windows gets one warning line per console switch, each with
// its button to the settings page, and no sentence that points at the page the player is on.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { ROOT, launch, openSettings } from './harness.mjs';

const PROGRAM = resolve(ROOT, process.env.VELTRANE_LINUX_PROGRAM || 'build/native/linux/veltrane');
const KEPT = ' на Linux переключает консоли, и Велтрейн не получит это сочетание.';
const TRAY_MISSING = 'Значок в области уведомлений недоступен. Чтобы открыть редактор, запустите veltrane ещё раз.';

/** @type {import('playwright-core').Browser} */
let browser;
/** @type {{root:string, env:Object<string,string>, processes:import('node:child_process').ChildProcess[]}} */
const world = { root: '', env: {}, processes: [] };

/** Polls until the probe answers something truthy, for up to `timeout` ms. @template T @param {() => T} probe @param {string} what */
async function until(probe, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const answer = probe();
    if (answer) return answer;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + what);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/** Starts a program of the world; a missing one fails the run. @param {string} command @param {string[]} args */
function start(command, args) {
  const child = spawn(command, args, { env: world.env, stdio: ['ignore', 'ignore', 'pipe'] });
  child.on('error', (error) => { throw error; });
  world.processes.push(child);
  return child;
}

before(async () => {
  assert.ok(existsSync(PROGRAM), `no Linux program at ${PROGRAM} (build the veltrane target)`);
  browser = await launch();
  world.root = mkdtempSync(join(tmpdir(), 'veltrane-linux-editor-'));
  const runtime = join(world.root, 'runtime');
  mkdirSync(runtime, { mode: 0o700 });
  const bin = join(world.root, 'bin');
  mkdirSync(bin);
  // The browser is the test's own: the stand-in only says it was asked.
  writeFileSync(join(bin, 'xdg-open'), '#!/bin/sh\nexit 0\n');
  chmodSync(join(bin, 'xdg-open'), 0o755);
  // A display number no other X server holds.
  let display = 0;
  for (let n = 140; n < 400 && !display; ++n) if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) display = n;
  world.env = {
    PATH: bin + ':' + (process.env.PATH || '/usr/bin:/bin'), HOME: world.root, DISPLAY: `:${display}`,
    XDG_RUNTIME_DIR: runtime, XDG_DATA_HOME: join(world.root, 'data'), XDG_CONFIG_HOME: join(world.root, 'config'),
  };
  start('Xvfb', [`:${display}`, '-screen', '0', '1280x720x24', '-nolisten', 'tcp']);
  await until(() => existsSync(`/tmp/.X11-unix/X${display}`), 'Xvfb');
  start('xcompmgr', []);
});

after(async () => {
  await browser?.close();
  for (const child of world.processes.reverse()) child.kill('SIGTERM');
  rmSync(world.root, { recursive: true, force: true });
});

/** Runs the program, opens its editor in a page and hands it to the body; ends the program after. */
async function withProgram(body) {
  const forward = join(world.env.XDG_RUNTIME_DIR, 'veltrane', 'editor.html');
  rmSync(forward, { force: true });
  const program = start(PROGRAM, []);
  let errors = '';
  program.stderr.on('data', (chunk) => { errors += chunk; });
  const exited = new Promise((done) => program.on('exit', (code) => done(code)));
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  try {
    const page = await until(() => existsSync(forward) && readFileSync(forward, 'utf8').match(/location\.replace\("(http:\/\/127\.0\.0\.1:\d+\/#[A-Za-z0-9_-]+)"\)/), 'the forwarding page');
    const tab = await context.newPage();
    await tab.goto(page[1]);
    await tab.locator('#shot:not([hidden])').waitFor();
    await body(tab);
  } finally {
    await context.close();
    program.kill('SIGTERM');
    assert.equal(await exited, 0, 'the program ended cleanly: ' + errors);
  }
}

const settingsPath = () => join(world.env.XDG_DATA_HOME, 'veltrane', 'settings.json');

test('a fresh start: Linux combinations that hold, Linux words, nothing to warn about them', async () => {
  await withProgram(async (page) => {
    await page.locator('#warnings .warning-text').first().waitFor();
    // No tray watcher runs here: that line is the block's only one.
    assert.deepEqual(await page.locator('#warnings .warning-text').allTextContents(), [TRAY_MISSING]);
    await openSettings(page);
    const rows = page.locator('#keys dd');
    assert.deepEqual(await rows.nth(0).locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'F8']);
    assert.deepEqual(await rows.nth(1).locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'F9']);
    assert.equal(await page.locator('#keys').getByText('сейчас не действует').count(), 0);
    await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
    await page.locator('#keys-hint', { hasText: 'Нажмите сочетание с Ctrl, Alt, Shift или Super. Esc — отмена.' }).waitFor();
    await page.keyboard.press('Control+Alt+F8');
    await page.locator('#keys-hint', { hasText: 'Ctrl + Alt + F8 на Linux переключает консоли: выберите другое сочетание.' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Экран и вывод', exact: true }).click();
    await page.locator('#screen', { hasText: 'В игре нажмите Ctrl + Shift + F9. На 5 секунд появится жёлтое кольцо.' }).waitFor();
    assert.equal(await page.locator('#screen').getByText(/Win|Game Bar|виджет/).count(), 0);
    assert.equal(existsSync(settingsPath()), false, 'a fresh start wrote settings.json');
  });
});

test('a settings.json from Windows: one line per console switch, each with its button, none pointing at the page', async () => {
  mkdirSync(join(world.env.XDG_DATA_HOME, 'veltrane'), { recursive: true });
  writeFileSync(settingsPath(), '{"Version":1,"Toggle":"Ctrl+Alt+F8","Beacon":"Ctrl+Alt+F9","Aim":"","AimButton":"right","Rules":[]}\n');
  await withProgram(async (page) => {
    const lines = page.locator('#warnings .warning-line');
    await lines.filter({ hasText: 'Ctrl+Alt+F8' + KEPT }).waitFor();
    await page.getByRole('button', { name: /^Ещё/ }).click();
    assert.deepEqual(await lines.locator('.warning-text').allTextContents(), ['Ctrl+Alt+F8' + KEPT, 'Ctrl+Alt+F9' + KEPT, TRAY_MISSING]);
    for (const i of [0, 1]) assert.deepEqual(await lines.nth(i).locator('button:not(.fold)').allTextContents(), ['Открыть настройки']);
    assert.equal(await page.locator('#warnings').getByText('в разделе «Настройки»').count(), 0);
    await lines.first().getByRole('button', { name: 'Открыть настройки' }).click();
    await page.locator('#keys dd').first().getByText('сейчас не действует').waitFor();
    assert.equal(await page.getByRole('button', { name: 'Открыть настройки' }).count(), 0, 'no button to the page the player is on');
    // «Сбросить» brings the Linux pair, which holds: the two lines go.
    await page.getByRole('button', { name: 'Сбросить' }).click();
    await page.locator('#keys dd').first().locator('kbd', { hasText: 'Shift' }).waitFor();
    await until(() => JSON.parse(readFileSync(settingsPath(), 'utf8')).Toggle === 'Ctrl+Shift+F8', 'the stored pair');
    await lines.filter({ hasText: KEPT }).first().waitFor({ state: 'detached', timeout: 5000 });
    assert.equal(await page.locator('#keys').getByText('сейчас не действует').count(), 0);
    assert.equal(await page.locator('#keys-hint').textContent(), '');
  });
});
