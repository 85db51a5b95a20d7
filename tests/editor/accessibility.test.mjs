// axe-core on the editor, library (with its code field) and output pages at two widths: no
// serious or critical finding of the WCAG 2.1 A and AA rules.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { launch, openEditor, runEditor, callAPI, withHostEnv } from './harness.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

/** Serious and critical findings on the page as it stands, one line each. @param {import('playwright-core').Page} page @returns {Promise<string[]>} */
async function findings(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id} (${v.impact}): ${n.target.join(' ')}`));
  });
}

for (const width of [1400, 800]) {
  test(`axe: editor, library, output and settings pages at ${width} px`, async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.locator('#shot:not([hidden])').waitFor();
      const found = {};
      found.editor = await findings(page);
      await page.getByRole('tab', { name: 'Стиль' }).click();
      found.style = await findings(page);
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset').first().waitFor();
      found.library = await findings(page);
      // The code field with a refusal beside it, then an imported code's notice and CS2 code.
      await page.getByRole('textbox', { name: 'Код прицела' }).fill('hello');
      await page.getByRole('textbox', { name: 'Код прицела' }).press('Enter');
      await page.locator('#code-error:not(:empty)').waitFor();
      found.refusedCode = await findings(page);
      await page.getByRole('textbox', { name: 'Код прицела' }).fill('0');
      await page.getByRole('button', { name: 'Добавить по коду' }).click();
      await page.locator('#code-notice li').first().waitFor();
      await page.waitForFunction(() => document.querySelector('#cs2-code').value !== '');
      found.imported = await findings(page);
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      found.screen = await findings(page);
      // The settings page, with an error standing beside the rule field and an aiming profile
      // that was deleted, marked in its choice.
      const player = await callAPI(host, 'GET', 'settings');
      await callAPI(host, 'PUT', 'settings', {
        Settings: { ...player.Settings, Aim: 'profile', AimProfile: 'Снайпер', AimProfileBroken: true }, Revision: player.Revision,
      });
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByRole('combobox', { name: 'Профиль при прицеливании' }).waitFor();
      await page.getByRole('button', { name: 'Добавить правило' }).click();
      await page.locator('#games-error:not(:empty)').waitFor();
      found.settings = await findings(page);
      // The aiming card with each device: a key being captured, a controller's trigger.
      await page.getByRole('combobox', { name: 'Когда показывать прицел' }).selectOption('hide');
      await page.getByRole('combobox', { name: 'Чем прицеливаться' }).selectOption('key');
      await page.getByRole('button', { name: 'Изменить: Клавиша' }).click();
      await page.locator('#aim-error:not(:empty)').waitFor();
      found.aimKey = await findings(page);
      await page.getByRole('combobox', { name: 'Чем прицеливаться' }).selectOption('pad');
      await page.getByRole('slider', { name: 'Курок нажат от' }).waitFor();
      found.aimPad = await findings(page);
      assert.deepEqual(found, { editor: [], style: [], library: [], refusedCode: [], imported: [], screen: [], settings: [],
        aimKey: [], aimPad: [] });
    }, { viewport: { width, height: 900 }, bypassCSP: true }); // the page's policy forbids injected scripts
  });
}

for (const width of [1400, 390]) {
  test(`axe: the warning block, folded and open, and the line of a game rule's profile at ${width} px`, async () => {
    const options = { warning: ['Значок в области уведомлений недоступен.', 'Композитор не запущен.'], settingsWarnings: ['Ctrl+Alt+K занята. Используйте кнопку редактора.'] };
    await withHostEnv({ VELTRANE_HOST_FOREGROUND: 'game.exe' }, () => runEditor(browser, options, async (host, context) => {
      const player = await callAPI(host, 'GET', 'settings');
      player.Settings.Rules = [{ Program: 'game.exe', Profile: 'Орбита' }];
      await callAPI(host, 'PUT', 'settings', { Settings: player.Settings, Revision: player.Revision });
      const page = await openEditor(context, host);
      await page.locator('#shot:not([hidden])').waitFor();
      await page.locator('#screen-notice button').waitFor();
      // Two lines in sight on a wide window, one on a narrow one.
      const more = page.getByRole('button', { name: width > 660 ? 'Ещё 1' : 'Ещё 2' });
      await more.waitFor();
      const found = { folded: await findings(page) };
      await more.click();
      await page.getByRole('button', { name: 'Свернуть' }).waitFor();
      found.open = await findings(page);
      assert.deepEqual(found, { folded: [], open: [] });
    }, { viewport: { width, height: 900 }, bypassCSP: true }));
  });
}
