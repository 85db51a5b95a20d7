// The editor as a player meets it: centring, typed numbers, lost connections, time limits,
// failed previews, broken pictures, keyboard use and ending the program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { unlinkSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { launch, openEditor, recordRequests, callAPI, makePNG, pngFile, runEditor, uploadPNG, putProfiles, settled } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const alertLine = (page) => page.locator('#alert');
const status = (page) => page.locator('#status');
const shownName = (page) => page.evaluate(() => document.activeElement?.textContent ?? '');

/** The factory profile "Вектор" with other measures. @param {any} base @param {object} changes */
function drawn(base, changes) {
  return { ...structuredClone(base), ...changes };
}

/** The largest drawn crosshair: arms 80 long, gap 64, width 20, outline 6. @param {any} base */
function largest(base) {
  const p = drawn(base, { Name: 'Самый большой', Outline: 6 });
  p.Arms = p.Arms.map((a) => ({ ...a, On: true, Length: 80, Gap: 64, Width: 20 }));
  return p;
}

/** A 40 × 40 PNG whose chunks are all whole and correct but whose compressed pixels stop halfway. */
function cutPixelsPNG() {
  const width = 40;
  const raw = Buffer.alloc((width * 4 + 1) * width, 0x7f);
  for (let y = 0; y < width; y++) raw[y * (width * 4 + 1)] = 0;
  const packed = deflateSync(raw, { level: 0 });
  return pngFile(width, width, 6, packed.subarray(0, packed.length >> 1));
}

describe('the editor as a player meets it', () => {
  test('the preview is centred on the stage at 1×, 2×, 4× and 8×, drawn and picture profiles alike', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const base = (await callAPI(host, 'GET', 'state')).State.Profiles[1];
      const picture = await uploadPNG(host, makePNG(160, 160, (x, y) => (x < 20 || y > 140 ? [255, 40, 40, 255] : [0, 0, 0, 0])));
      await putProfiles(host, [largest(base), { ...picture, Name: 'Картинка 160', ImageSize: 160 }], 0);
      const page = await openEditor(context, host);
      // A picture is shown by its data: address, so the same picture keeps its address: each
      // profile's must differ from the one shown for the profile before it.
      let before = '';
      for (const name of ['Самый большой', 'Картинка 160']) {
        await page.locator('.profile', { hasText: name }).click();
        await page.locator('#stage-name', { hasText: name }).waitFor();
        await page.waitForFunction((old) => document.querySelector('#stage').dataset.preview === 'ready' && (document.querySelector('#shot').getAttribute('src') || old) !== old, before);
        before = await page.locator('#shot').getAttribute('src');
        for (const zoom of [1, 2, 4, 8]) {
          await page.getByRole('button', { name: `${zoom}×` }).click();
          const box = await page.evaluate(() => {
            const shot = document.querySelector('#shot').getBoundingClientRect();
            const stage = document.querySelector('#stage').getBoundingClientRect();
            return { dx: shot.x + shot.width / 2 - (stage.x + stage.width / 2), dy: shot.y + shot.height / 2 - (stage.y + stage.height / 2),
              width: shot.width, natural: document.querySelector('#shot').naturalWidth };
          });
          assert.equal(box.width, box.natural * zoom, `${name} at ${zoom}×: magnified by its width`);
          assert.ok(Math.abs(box.dx) <= 1 && Math.abs(box.dy) <= 1, `${name} at ${zoom}×: centre off by ${box.dx}, ${box.dy}`);
        }
      }
    });
  });

  test('typed numbers: a comma is the decimal point, corrections show at once with a hint, blank names are refused', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      const hintOf = (box) => box.evaluate((input) => document.getElementById(input.getAttribute('aria-describedby')).textContent);
      // [field, typed, shown afterwards, hint]
      const cases = [
        ['Длина', '7,5', '7.5', ''],
        ['Длина', '8,25', '8.25', ''],
        ['Длина', '0,3', '0.25', 'Округлено до шага 0,25.'],
        ['Толщина', '100', '20', 'Наибольшее значение — 20.'],
        ['Толщина', '-1', '0.25', 'Наименьшее значение — 0,25.'],
        ['Толщина', 'много', '0.25', 'Введите число: цифры и запятая или точка.'],
      ];
      for (const [title, typed, shown, hint] of cases) {
        const box = page.getByRole('spinbutton', { name: `${title} · точное значение` });
        await box.fill(typed);
        await box.press('Enter');
        assert.equal(await box.inputValue(), shown, `${title} ← ${typed}`);
        assert.equal(await hintOf(box), hint, `${title} ← ${typed}: hint`);
        assert.equal(await page.getByRole('slider', { name: title }).inputValue(), shown);
      }
      await settled(page);
      const arms = (await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms;
      assert.deepEqual([arms[0].Length, arms[3].Width], [0.25, 0.25]);

      // The arrow keys step the box like a spin button, from 0.25 to the first whole pixel.
      const length = page.getByRole('spinbutton', { name: 'Длина · точное значение' });
      await length.press('ArrowUp');
      assert.equal(await length.inputValue(), '1');

      // Offsets on the output page and the centre of an imported picture read commas too.
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      const offset = page.getByRole('spinbutton', { name: 'По горизонтали · точное значение' });
      await offset.fill('12,4');
      await offset.press('Enter');
      assert.equal(await offset.inputValue(), '12');
      assert.equal(await hintOf(offset), 'Округлено до шага 1.');
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('#import-file').setInputFiles({ name: 'круг.png', mimeType: 'image/png', buffer: makePNG(20, 20, () => [255, 255, 255, 255]) });
      const dialog = page.getByRole('dialog', { name: 'Прицел из PNG' });
      await dialog.waitFor();
      const centreX = page.getByRole('spinbutton', { name: 'Центр X, %' });
      await centreX.fill('12,5');
      await centreX.press('Enter');
      assert.equal(await centreX.inputValue(), '12.5');
      assert.equal(await page.locator('#import-marker').evaluate((m) => m.style.left), '12.5%');
      const size = page.getByRole('spinbutton', { name: 'Размер, px' });
      await size.fill('200');
      await size.press('Enter');
      assert.equal(await size.inputValue(), '160');
      assert.equal(await page.locator('#import-hint').textContent(), 'Наибольшее значение — 160.');
      await page.locator('#import-name').fill('   ');
      await page.getByRole('button', { name: 'Добавить прицел' }).click();
      assert.equal(await page.locator('#import-error').textContent(), 'Введите название: одни пробелы не подойдут.');
      assert.equal(await dialog.isVisible(), true);
      await page.getByRole('button', { name: 'Отмена' }).click();

      // Renaming to blanks keeps the dialog open with a message.
      await page.getByRole('button', { name: 'Редактор' }).click();
      await page.getByRole('button', { name: 'Переименовать профиль' }).click();
      await page.getByRole('textbox', { name: 'Название профиля' }).fill('    ');
      await page.getByRole('button', { name: 'Сохранить' }).click();
      const naming = page.getByRole('dialog', { name: 'Имя профиля' });
      assert.equal(await naming.isVisible(), true);
      assert.equal(await page.locator('#naming-error').textContent(), 'Введите название: одни пробелы не подойдут.');
      await page.keyboard.press('Escape');
      await naming.waitFor({ state: 'hidden' });
      assert.equal(await page.locator('.profile.active').textContent(), 'Вектор');
    }, { locale: 'ru-RU' });
  });

  test('lost connection and a stale key speak Russian, say what is lost, and the status stays in sight', async () => {
    for (const width of [1400, 800, 600]) {
      await runEditor(browser, {}, async (host, context) => {
        const page = await openEditor(context, host);
        assert.equal(await page.locator('#visible-text').textContent(), 'Прицел включён');
        await page.locator('.profile', { hasText: 'Вектор' }).click();
        await host.stop();
        await status(page).filter({ hasText: 'Нет связи' }).waitFor({ timeout: 10000 });
        const text = await alertLine(page).textContent();
        assert.match(text, /Изменения после последнего сохранения не сохранены/);
        assert.match(text, /значка Велтрейна в трее или снова запустите Велтрейн/);
        assert.doesNotMatch(text, /[A-Za-z]{4,}/, 'no browser error text');
        assert.ok(await status(page).isVisible(), `status visible at ${width} px`);
        const box = await status(page).boundingBox();
        assert.ok(box.x >= 0 && box.x + box.width <= width, `status inside the window at ${width} px`);
        assert.notEqual(await page.locator('#visible-text').textContent(), 'Прицел включён');
        assert.equal(await page.locator('#visible').isDisabled(), true);
      }, { viewport: { width, height: 800 } });
    }
    // A key that the program no longer knows: it was started again.
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.route('**/api/state', (route) => route.fulfill({ status: 403, contentType: 'text/plain', body: 'Откройте редактор через Veltrane.exe\n' }));
      await status(page).filter({ hasText: 'Нет связи' }).waitFor({ timeout: 10000 });
      const text = await alertLine(page).textContent();
      assert.match(text, /ключ этой вкладки больше не действует/);
      assert.match(text, /Изменения после последнего сохранения не сохранены/);
    });
  });

  test('requests have a time limit: a hung read neither blocks saves nor hides a failed reload', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      await settled(page);
      // The next state read hangs; another window saves meanwhile, so this page's save meets 409.
      let hung;
      const hanging = new Promise((done) => { hung = done; });
      let holdNext = true;
      await page.route('**/api/state', async (route) => {
        if (route.request().method() === 'GET' && holdNext) {
          holdNext = false;
          hung(Date.now());
          return; // never answered
        }
        await route.continue();
      });
      const heldAt = await hanging;
      const state = await callAPI(host, 'GET', 'state');
      state.State.Profiles[1].Color = '#123456';
      await callAPI(host, 'PUT', 'state', { State: state.State, Revision: state.Revision });
      await page.getByRole('slider', { name: 'Длина' }).fill('30');
      await alertLine(page).filter({ hasText: 'В другом окне изменили профиль. Загружена актуальная версия.' }).waitFor({ timeout: 5000 });
      // A later edit is saved although the first read still hangs.
      await page.getByRole('slider', { name: 'Длина' }).fill('33');
      await settled(page);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms[0].Length, 33);
      // Saved before the hung read reached its 6 s limit: nothing waited for it.
      const savedAfter = Date.now() - heldAt;
      assert.ok(savedAfter < 6000, `saved ${savedAfter} ms after the read hung`);

      // A read that hangs on its own ends as a lost connection, not before its time limit.
      holdNext = true;
      const second = new Promise((done) => { hung = done; });
      const started = await second;
      await status(page).filter({ hasText: 'Нет связи' }).waitFor({ timeout: 20000 });
      const waited = Date.now() - started;
      assert.ok(waited >= 5500 && waited <= 9000, `gave up after ${waited} ms`);
      await status(page).filter({ hasText: 'Сохранено локально' }).waitFor({ timeout: 10000 });

      // A 409 whose reload fails shows the network message, not the reload's success.
      await page.unroute('**/api/state');
      const fresh = await callAPI(host, 'GET', 'state');
      await callAPI(host, 'PUT', 'state', { State: fresh.State, Revision: fresh.Revision });
      await page.route('**/api/state', (route) => (route.request().method() === 'GET' ? route.abort('connectionrefused') : route.continue()));
      await page.getByRole('slider', { name: 'Длина' }).fill('40');
      await status(page).filter({ hasText: 'Нет связи' }).waitFor({ timeout: 10000 });
      const text = await alertLine(page).textContent();
      assert.doesNotMatch(text, /Загружена актуальная версия/);
      assert.match(text, /Нет связи с Велтрейном/);
    });
  });

  test('a failed preview empties the stage and its error stays until a preview succeeds', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const base = (await callAPI(host, 'GET', 'state')).State.Profiles;
      const first = await uploadPNG(host, makePNG(16, 16, () => [255, 0, 0, 255]));
      const second = await uploadPNG(host, makePNG(12, 12, () => [0, 0, 255, 255]));
      await putProfiles(host, [base[1], { ...first, Name: 'Пропавшая' }, { ...second, Name: 'Синяя' }], 2);
      const page = await openEditor(context, host);
      await page.locator('#shot:not([hidden])').waitFor();
      // The cache now holds the second picture; the first one's file goes away.
      unlinkSync(join(host.dataDir, 'Veltrane', 'images', first.ImageID + '.png'));
      await page.locator('.profile', { hasText: 'Пропавшая' }).click();
      const missing = 'Файл PNG профиля недоступен. Импортируйте картинку снова';
      await alertLine(page).filter({ hasText: missing }).waitFor();
      assert.equal(await page.locator('#shot').isHidden(), true);
      assert.equal(await page.locator('#stage-name').textContent(), 'Пропавшая');
      // A save of another change keeps the preview's error in sight.
      await page.getByRole('slider', { name: 'Непрозрачность' }).fill('50');
      await settled(page);
      await page.waitForTimeout(300);
      assert.match(await alertLine(page).textContent(), new RegExp(missing));
      assert.equal(await page.locator('#shot').isHidden(), true);
      // A refused preview (400) of a drawn profile does the same; the next good one clears it.
      await page.route('**/api/preview', (route) => route.fulfill({ status: 400, contentType: 'text/plain', body: 'Проверьте параметры\n' }));
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await alertLine(page).filter({ hasText: 'Проверьте параметры' }).waitFor();
      assert.equal(await page.locator('#shot').isHidden(), true);
      await page.unroute('**/api/preview');
      await page.getByRole('tab', { name: 'Стиль' }).click();
      await page.getByRole('slider', { name: 'Поворот' }).fill('5');
      await page.locator('#shot:not([hidden])').waitFor();
      await settled(page);
      assert.equal(await alertLine(page).isHidden(), true);
    });
  });

  test('import: broken pixels are refused before the dialog, an old refusal does not linger, closing during upload adds nothing', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const uploads = recordRequests(page, 'POST', 'images');
      await page.getByRole('button', { name: 'Библиотека' }).click();
      const picker = page.locator('#import-file');
      const whole = makePNG(40, 40, () => [200, 200, 200, 255]);
      for (const [name, bytes] of [['обрезанный.png', cutPixelsPNG()], ['без-конца.png', whole.subarray(0, whole.length - 30)]]) {
        await picker.setInputFiles({ name, mimeType: 'image/png', buffer: bytes });
        await alertLine(page).filter({ hasText: 'Не удалось прочитать пиксели PNG' }).waitFor();
        assert.equal(await page.locator('#import-dialog').evaluate((d) => d.open), false, name);
        await alertLine(page).evaluate((line) => { line.textContent = ''; line.hidden = true; });
      }
      await picker.setInputFiles({ name: 'обрезанный.png', mimeType: 'image/png', buffer: cutPixelsPNG() });
      await alertLine(page).filter({ hasText: 'Не удалось прочитать пиксели PNG' }).waitFor();
      const dialog = page.getByRole('dialog', { name: 'Прицел из PNG' });
      await picker.setInputFiles({ name: 'целый.png', mimeType: 'image/png', buffer: whole });
      await dialog.waitFor();
      assert.equal(await alertLine(page).isHidden(), true, 'the earlier refusal is gone');

      // Each way of closing during a held upload: nothing is added when the answer comes.
      let release = () => {};
      await page.route('**/api/images', async (route) => {
        await new Promise((done) => { release = done; });
        await route.continue().catch(() => {});
      });
      for (const close of ['Escape', 'Escape twice', 'Отмена']) {
        if (!(await dialog.isVisible())) {
          await picker.setInputFiles({ name: 'целый.png', mimeType: 'image/png', buffer: whole });
          await dialog.waitFor();
        }
        const before = uploads.length;
        await page.getByRole('button', { name: 'Добавить прицел' }).click();
        await page.locator('#import-add[disabled]').waitFor();
        if (close === 'Отмена') await page.getByRole('button', { name: 'Отмена' }).click();
        else await page.keyboard.press('Escape');
        if (close === 'Escape twice') await page.keyboard.press('Escape');
        await dialog.waitFor({ state: 'hidden' });
        release();
        await page.locator('#import-add:not([disabled])').waitFor({ state: 'attached' });
        await page.waitForTimeout(200);
        assert.equal(await page.locator('.profile').count(), 4, close);
        assert.equal(uploads.length, before + 1);
      }
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles.length, 4);
    });
  });

  test('keyboard users keep their place; list and tab semantics', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const list = page.getByRole('list', { name: 'Профили' });
      assert.equal(await list.getByRole('listitem').count(), 4);
      // Choosing a profile with Enter keeps focus on it.
      await page.locator('.profile', { hasText: 'Вектор' }).focus();
      await page.keyboard.press('Enter');
      await page.locator('.profile.active', { hasText: 'Вектор' }).waitFor();
      assert.equal(await shownName(page), 'Вектор');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-current')), 'true');

      // Tabs: arrows, round the ends, Home and End; only the chosen tab is in the tab order.
      const tabs = page.getByRole('tab');
      await page.getByRole('tab', { name: 'Лучи' }).click();
      for (const [press, chosen] of [['ArrowRight', 'Точка и кольцо'], ['ArrowRight', 'Стиль'], ['ArrowRight', 'Лучи'], ['ArrowLeft', 'Стиль'], ['Home', 'Лучи'], ['End', 'Стиль']]) {
        await page.keyboard.press(press);
        assert.equal(await page.getByRole('tab', { selected: true }).textContent(), chosen, press);
        assert.equal(await shownName(page), chosen, `${press}: focus follows`);
      }
      assert.deepEqual(await tabs.evaluateAll((all) => all.map((t) => t.tabIndex)), [-1, -1, 0]);
      assert.equal(await page.getByRole('tabpanel').getAttribute('aria-labelledby'), 'tab-style');

      // Changing a select keeps focus on it.
      await page.getByRole('tab', { name: 'Лучи' }).click();
      const form = page.getByRole('combobox', { name: 'Форма лучей' });
      await form.focus();
      await page.keyboard.press('ArrowDown');
      await page.getByText('Скруглить концы').waitFor({ state: 'detached' });
      assert.equal(await page.evaluate(() => document.activeElement.dataset.key), 'choice:Форма лучей');
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      const mode = page.getByRole('combobox', { name: 'Режим вывода' });
      await mode.focus();
      await page.keyboard.press('ArrowDown');
      await page.getByText(/^Нажмите Win \+ G/).waitFor();
      assert.equal(await page.evaluate(() => document.activeElement.dataset.key), 'choice:Режим вывода');

      // Deleting keeps focus on the delete button; with one profile left, on that profile.
      await page.getByRole('button', { name: 'Редактор' }).click();
      page.on('dialog', (d) => d.accept());
      for (let left = 3; left >= 1; left--) {
        await page.getByRole('button', { name: 'Удалить профиль' }).focus();
        await page.keyboard.press('Enter');
        await page.waitForFunction((n) => document.querySelectorAll('#profiles .profile').length === n, left);
        const focused = await page.evaluate(() => document.activeElement.dataset.key);
        assert.equal(focused, left > 1 ? 'delete' : 'profile:0', `${left} left`);
      }

      // Taking a preset with Enter puts focus on the profile taken.
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset[aria-label="Мини-крест"]').focus();
      await page.keyboard.press('Enter');
      await page.locator('.profile.active', { hasText: 'Мини-крест' }).waitFor();
      assert.equal(await shownName(page), 'Мини-крест');
    });
  });
});
