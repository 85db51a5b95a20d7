// Faults players met on the settings: a key capture that took keys typed elsewhere, combinations
// that break typing or the system, texts naming an old combination, twin rules, controls that
// claimed a value the program never stored, and focus that left the card.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openEditor, openSettings, runEditor, callAPI, settled } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const settingsFile = (host) => JSON.parse(readFileSync(join(host.dataDir, 'Veltrane', 'settings.json'), 'utf8'));
const toggleButton = (page) => page.getByRole('button', { name: 'Изменить: Показать или скрыть' });
const keysHint = (page) => page.locator('#keys-hint');
const focusedIn = (page, selector) => page.evaluate((s) => Boolean(document.activeElement?.closest(s)), selector);

describe('the key capture', () => {
  test('ends on a click elsewhere, on a page change and after 10 s; typing elsewhere stays typing', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const program = page.getByRole('textbox', { name: 'Или имя файла' });

      await toggleButton(page).click();
      assert.equal(await toggleButton(page).getAttribute('aria-pressed'), 'true');
      await program.click();
      await page.keyboard.type('cs2.exe');
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Control+C');
      await page.keyboard.press('Control+V');
      assert.equal(await program.inputValue(), 'cs2.exe');
      assert.equal(await toggleButton(page).getAttribute('aria-pressed'), 'false');

      await page.getByRole('button', { name: 'Изменить: Подсветить на 5 секунд' }).click();
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.getByRole('searchbox', { name: 'Поиск прицелов' }).click();
      await page.keyboard.type('CSGO');
      assert.equal(await page.getByRole('searchbox', { name: 'Поиск прицелов' }).inputValue(), 'CSGO');

      await page.getByRole('button', { name: 'Настройки' }).click();
      await toggleButton(page).click();
      await page.locator('#keys-hint', { hasText: 'Выбор сочетания отменён.' }).waitFor({ timeout: 12000 });
      assert.equal(await toggleButton(page).getAttribute('aria-pressed'), 'false');
      assert.equal(await focusedIn(page, '.keys-card'), true, 'focus stays on the card when the capture ends');
      await page.keyboard.press('Control+Alt+KeyJ');
      await page.waitForTimeout(300);

      const stored = (await callAPI(host, 'GET', 'settings')).Settings;
      assert.deepEqual([stored.Toggle, stored.Beacon], ['Ctrl+Alt+F8', 'Ctrl+Alt+F9']);
      // The third action, the next profile, has no combination until the player gives it one.
      assert.deepEqual(await page.locator('#keys .combo').allInnerTexts(), ['Ctrl + Alt + F8', 'Ctrl + Alt + F9', 'не назначено', 'не назначено']);
    });
  });

  test('refuses what Windows keeps and what blocks typing, saying why, and keeps the capture on', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      await toggleButton(page).click();
      const cases = [
        ['Shift+KeyA', 'Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Win.'],
        ['Control+KeyV', 'Ctrl + V — привычное сочетание для правки текста: выберите другое.'],
        ['Control+KeyZ', 'Ctrl + Z — привычное сочетание для правки текста: выберите другое.'],
        ['Alt+F4', 'Alt + F4 занято Windows: выберите другое сочетание.'],
        ['Alt+Tab', 'Alt + Tab занято Windows: выберите другое сочетание.'],
        ['Meta+KeyL', 'Win + L занято Windows: выберите другое сочетание.'],
        ['Control+Alt+Delete', 'Ctrl + Alt + Delete занято Windows: выберите другое сочетание.'],
      ];
      for (const [keys, reason] of cases) {
        await page.keyboard.press(keys);
        await keysHint(page).filter({ hasText: reason }).waitFor();
        assert.equal(await toggleButton(page).getAttribute('aria-pressed'), 'true', keys);
      }
      assert.equal((await callAPI(host, 'GET', 'settings')).Settings.Toggle, 'Ctrl+Alt+F8');
      await page.keyboard.press('Control+Shift+KeyK');
      await page.locator('#keys dd', { hasText: 'Shift' }).waitFor();
      assert.equal(settingsFile(host).Toggle, 'Ctrl+Shift+K');
      assert.equal(await keysHint(page).textContent(), '');
    });
  });

  test('"Проверка в игре" names the highlight as it is now; "Сбросить" keeps focus on the card', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      await page.getByRole('button', { name: 'Изменить: Подсветить на 5 секунд' }).click();
      await page.keyboard.press('Control+Alt+F2');
      await page.locator('#keys dd', { hasText: 'F2' }).waitFor();
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByText(/^В игре нажмите Ctrl \+ Alt \+ F2\./).waitFor();
      assert.equal(await page.locator('#screen').innerText().then((t) => t.includes('F9')), false);

      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByRole('button', { name: 'Сбросить' }).click();
      await page.locator('#keys dd', { hasText: 'F9' }).waitFor();
      assert.equal(await page.getByRole('button', { name: 'Сбросить' }).isDisabled(), true);
      assert.equal(await focusedIn(page, '.keys-card'), true, 'focus stays on the card after "Сбросить"');
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByText(/^В игре нажмите Ctrl \+ Alt \+ F9\./).waitFor();
    });
  });
});

describe('the game rules card', () => {
  test('a second rule for the same program is refused beside the field, whatever the letter case', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const program = page.getByRole('textbox', { name: 'Или имя файла' });
      const add = page.getByRole('button', { name: 'Добавить правило' });
      const error = page.locator('#games #games-error');
      await program.fill('notepad');
      await add.click();
      await error.filter({ hasText: 'Укажите имя файла программы, например game.exe.' }).waitFor();
      assert.equal(await page.locator('#alert').isHidden(), true, 'the error stands beside the field, not in the alert line');
      await program.fill('game.exe');
      assert.equal(await error.isHidden(), true, 'mended: the error goes');
      await page.getByRole('combobox', { name: 'Профиль' }).selectOption('Орбита');
      await add.click();
      await page.locator('.rule', { hasText: 'game.exe → «Орбита»' }).waitFor();
      for (const twin of ['game.exe', 'GAME.EXE']) {
        await program.fill(twin);
        await add.click();
        await error.filter({ hasText: 'Для game.exe уже есть правило: профиль «Орбита». Удалите его, чтобы задать другое.' }).waitFor();
      }
      assert.deepEqual(settingsFile(host).Rules, [{ Program: 'game.exe', Profile: 'Орбита' }]);
      assert.equal(await page.getByRole('list', { name: 'Правила для игр' }).locator('li').count(), 1);
    });
  });
});

describe('with the program gone', () => {
  test('the autostart switch and the aiming choice go back to what is stored and say so', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const autostart = page.getByRole('checkbox', { name: 'Запускать вместе с Windows' });
      const aiming = page.getByRole('combobox', { name: 'Когда показывать прицел' });
      assert.equal(await autostart.isChecked(), false);
      await callAPI(host, 'POST', 'action', { Action: 'exit' }).catch(() => {});
      await host.exited;
      await autostart.click();
      await page.locator('#start-error', { hasText: 'Не сохранено, показано сохранённое значение.' }).waitFor({ timeout: 10000 });
      assert.equal(await autostart.isChecked(), false);
      await aiming.selectOption('hide');
      await page.locator('#aim-error', { hasText: 'Не сохранено, показано сохранённое значение.' }).waitFor({ timeout: 10000 });
      assert.equal(await aiming.inputValue(), '');
    });
  });
});

describe('live frames while a control is changed', () => {
  /** Moves the length slider through values 10, 11, … as a drag does, one input event a frame. */
  const drag = (page, steps) => page.locator('input[type=range][aria-label^="Длина"]').evaluate((slider, n) => new Promise((done) => {
    let i = 0;
    const step = () => {
      slider.value = String(10 + i);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      if (++i < n) requestAnimationFrame(step);
      else done();
    };
    step();
  }), steps);

  test('a change sends its live frame before the preview of the stage', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      await settled(page);
      // The page's own fetch calls, in the order it makes them.
      await page.evaluate(() => {
        const sent = [];
        const fetched = window.fetch;
        window.fetch = (address, init) => {
          sent.push(`${init?.method ?? 'GET'} ${new URL(address, location.href).pathname}`);
          return fetched(address, init);
        };
        window.sentRequests = sent;
      });
      await drag(page, 1);
      await settled(page);
      const sent = await page.evaluate(() => window.sentRequests);
      assert.deepEqual(sent.slice(0, 2), ['PUT /api/live', 'POST /api/preview'], sent.join(', '));
    });
  });

  test('one frame in flight, the latest one last; a program without the route is not asked again', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      let inFlight = 0;
      let most = 0;
      let answer = 204;
      const frames = [];
      const refused = [];
      await page.route('**/api/live', async (route) => {
        if (answer === 404) {
          refused.push(route.request());
          return route.fulfill({ status: 404, body: 'нет' });
        }
        frames.push(JSON.parse(route.request().postData()).Profile.Arms[0].Length);
        most = Math.max(most, ++inFlight);
        await new Promise((done) => setTimeout(done, 80));
        inFlight--;
        await route.fulfill({ status: 204 });
      });
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      await page.locator('#status[data-state="saved"]').waitFor();
      await page.waitForTimeout(200);
      frames.length = 0;
      await drag(page, 30);
      await page.locator('#status[data-state="saved"]').waitFor();
      await page.waitForTimeout(200);
      assert.equal(most, 1, 'never two frames at once');
      assert.ok(frames.length >= 2 && frames.length < 30, `${frames.length} frames for 30 changes`);
      assert.equal(frames.at(-1), 39, 'the last frame is the last value');

      answer = 404;
      await drag(page, 5);
      await page.locator('#status[data-state="saved"]').waitFor();
      await page.waitForTimeout(200);
      await drag(page, 5);
      await page.locator('#status[data-state="saved"]').waitFor();
      assert.equal(refused.length, 1, 'one refused frame, then none');
    });
  });
});
