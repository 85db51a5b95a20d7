// The real editor in headless Chromium against the real service (veltrane_host).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openEditor, recordRequests, callAPI, makePNG, runEditor, settled, activeIndex } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

/** @param {object} options @param {(host:any, context:import('playwright-core').BrowserContext) => Promise<void>} body */
const withEditor = (options, body) => runEditor(browser, options, body);

const status = (page) => page.locator('#status');
const alertLine = (page) => page.locator('#alert');
const slider = (page, name) => page.getByRole('slider', { name });

describe('editor', () => {
  test('key leaves the address bar, reload keeps working, a tab without key is refused', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      assert.equal(new URL(page.url()).hash, '');
      assert.equal(await page.evaluate(() => sessionStorage.getItem('veltrane')), host.key);
      await page.reload();
      await status(page).filter({ hasText: 'Сохранено локально' }).waitFor();
      assert.equal(new URL(page.url()).hash, '');
      assert.equal(await page.locator('.profile').count(), 4);
      await page.locator('#shot:not([hidden])').waitFor();

      const bare = await context.newPage();
      await bare.goto(host.origin + '/');
      await status(bare).filter({ hasText: 'Нет связи' }).waitFor();
      assert.equal(await alertLine(bare).textContent(), 'Откройте редактор через Veltrane.exe');
    });
  });

  test('a one-second slider drag sends one save and the preview shows the final value', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      await settled(page);
      const puts = recordRequests(page, 'PUT', 'state');
      const previews = recordRequests(page, 'POST', 'preview');
      // A drag is a stream of input events, here one every 40 ms for a second. The steps run on
      // the page's own timers, so a busy machine delays them together with the save timer.
      const length = slider(page, 'Длина');
      await length.evaluate((input) => new Promise((done) => {
        let step = 0;
        const move = () => {
          input.value = String(9 + ++step);
          input.dispatchEvent(new Event('input', { bubbles: true }));
          if (step < 25) setTimeout(move, 40);
          else done();
        };
        move();
      }));
      await settled(page);
      await page.waitForTimeout(400);
      const final = Number(await length.inputValue());
      assert.equal(final, 34);
      assert.equal(puts.length, 1, 'one save after the drag');
      const saved = JSON.parse(puts[0].postData());
      assert.deepEqual(saved.State.Profiles[1].Arms.map((a) => a.Length), [final, final, final, final]);
      assert.ok(previews.length >= 2, 'previews while dragging');
      assert.equal(JSON.parse(previews.at(-1).postData()).Arms[0].Length, final);
      const server = await callAPI(host, 'GET', 'state');
      assert.equal(server.State.Profiles[1].Arms[2].Length, final);
      // The picture on the stage is the program's rendering of the final profile.
      const same = await page.evaluate(async (profile) => {
        const fresh = new Image();
        const answer = await fetch('/api/preview', { method: 'POST', body: JSON.stringify(profile),
          headers: { 'X-Veltrane-Key': sessionStorage.getItem('veltrane'), 'Content-Type': 'application/json' } });
        fresh.src = URL.createObjectURL(await answer.blob());
        await fresh.decode();
        const shot = document.querySelector('#shot');
        const pixels = (img) => {
          const canvas = document.createElement('canvas');
          canvas.width = img.naturalWidth;
          canvas.height = img.naturalHeight;
          const ctx = canvas.getContext('2d');
          ctx.drawImage(img, 0, 0);
          return Array.from(ctx.getImageData(0, 0, canvas.width, canvas.height).data).join();
        };
        return shot.naturalWidth === fresh.naturalWidth && pixels(shot) === pixels(fresh) &&
          shot.style.width === shot.naturalWidth * 4 + 'px';
      }, server.State.Profiles[server.State.Active]);
      assert.ok(same, 'the shown preview matches the final profile at 4×');
      await page.getByRole('button', { name: '8×' }).click();
      assert.equal(await page.evaluate(() => document.querySelector('#shot').style.width === document.querySelector('#shot').naturalWidth * 8 + 'px'), true);
    });
  });

  test('pending edits and a running save are not overwritten by reads', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      const puts = recordRequests(page, 'PUT', 'state');
      await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
      const dot = slider(page, 'Радиус точки');
      const reads = recordRequests(page, 'GET', 'state');
      let release;
      const held = new Promise((done) => { release = done; });
      await page.route('**/api/state', async (route) => {
        if (route.request().method() === 'PUT') await held;
        await route.continue();
      });
      // Keep the edit pending (a change every 40 ms against the 180 ms save delay) for 3.6 s
      // while the program hides the crosshair. A loaded machine may still let a timer slip past
      // 180 ms: the save that starts then is held like any other, so the checks below hold
      // either way (one save, or an early one and the last).
      const steps = dot.evaluate((input) => new Promise((done) => {
        let step = 0;
        const texts = new Set();
        const move = () => {
          step += 1;
          input.value = String(2 + ((step - 1) % 30));
          input.dispatchEvent(new Event('input', { bubbles: true }));
          texts.add(document.querySelector('#visible-text').textContent);
          if (step < 90) setTimeout(move, 40);
          else done([...texts]);
        };
        move();
      }));
      await page.waitForTimeout(200);
      await callAPI(host, 'POST', 'action', { Action: 'toggle' });
      const readsBefore = reads.length;
      assert.deepEqual(await steps, ['Прицел включён']);
      assert.ok(reads.length > readsBefore, 'reads happened while the edit was pending');
      const value = Number(await dot.inputValue());
      assert.equal(value, 1 + 30);
      // The save is held for three seconds: reads meanwhile must be thrown away too.
      await page.waitForTimeout(3200);
      assert.equal(puts.length, 1);
      assert.equal(await page.locator('#visible-text').textContent(), 'Прицел включён');
      assert.equal(Number(await dot.inputValue()), value);
      release();
      await page.locator('#visible-text', { hasText: 'Прицел скрыт' }).waitFor({ timeout: 8000 });
      assert.equal(Number(await dot.inputValue()), value);
      await settled(page);
      const server = await callAPI(host, 'GET', 'state');
      assert.equal(server.State.Profiles[0].Dot.Size, value);
      assert.equal(server.State.Visible, false);
      assert.ok(puts.length <= 2, `${puts.length} saves`);
      assert.equal(puts.at(-1).postDataJSON().State.Profiles[0].Dot.Size, value, 'the last save carries the last edit');
    });
  });

  test('two tabs: the later save gets 409 and the second tab shows the first tab\'s state', async () => {
    await withEditor({}, async (host, context) => {
      const first = await openEditor(context, host);
      const second = await openEditor(context, host);
      await first.getByRole('button', { name: 'Вектор' }).click();
      await settled(first);
      await second.locator('.profile.active', { hasText: 'Вектор' }).waitFor();
      await first.getByRole('tab', { name: 'Лучи' }).click();
      await second.getByRole('tab', { name: 'Лучи' }).click();
      // The second tab's next save waits until the first tab has saved its own edit.
      let release;
      const held = new Promise((done) => { release = done; });
      await second.route('**/api/state', async (route) => {
        if (route.request().method() === 'PUT') await held;
        await route.continue();
      });
      await slider(second, 'Толщина').fill('5');
      await second.waitForTimeout(300);
      await slider(first, 'Длина').fill('20');
      await settled(first);
      release();
      await alertLine(second).filter({ hasText: 'В другом окне изменили профиль. Загружена актуальная версия.' }).waitFor();
      assert.equal(await slider(second, 'Длина').inputValue(), '20');
      assert.equal(await slider(second, 'Толщина').inputValue(), '2');
      const server = await callAPI(host, 'GET', 'state');
      assert.equal(server.State.Profiles[1].Arms[0].Width, 2);
      assert.equal(server.State.Profiles[1].Arms[0].Length, 20);
    });
  });

  test('arm selection, mixed values and exact values', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      await page.getByRole('button', { name: 'Правый луч' }).click();
      await slider(page, 'Длина').fill('12');
      await page.getByRole('button', { name: 'Все', exact: true }).click();
      await page.getByText('Длина · разные').waitFor();
      assert.equal(await page.getByRole('checkbox', { name: 'Показывать лучи' }).isChecked(), true);
      const width = page.getByRole('spinbutton', { name: 'Толщина · точное значение' });
      for (const [typed, stored] of [['100', '20'], ['0.3', '0.25'], ['0.4', '0.5'], ['', '0.5']]) {
        await width.fill(typed);
        await width.press('Enter');
        assert.equal(await width.inputValue(), stored, `typed ${typed}`);
      }
      await page.getByRole('combobox', { name: 'Форма лучей' }).selectOption('triangle');
      assert.equal(await page.getByText('Скруглить концы').count(), 0);
      await settled(page);
      const arms = (await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms;
      assert.deepEqual(arms.map((a) => a.Length), [9, 12, 9, 9]);
      assert.deepEqual(arms.map((a) => a.Width), [0.5, 0.5, 0.5, 0.5]);
      const profile = (await callAPI(host, 'GET', 'state')).State.Profiles[1];
      assert.equal(profile.ArmForm, 'triangle');
      assert.equal(profile.Rounded, false);
    });
  });

  test('library: Russian search in any case, chips, and taking a preset twice selects the same profile', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset').first().waitFor();
      assert.equal(await page.locator('.preset').count(), 29);
      assert.equal(await page.locator('#title').textContent(), 'Библиотека прицелов');
      assert.deepEqual(await page.locator('.chip').allTextContents(),
        ['Все29', 'Точки6', 'Кресты6', 'Т-образные3', 'Кольца5', 'Стрелки5', 'Скобки4']);
      const search = page.getByRole('searchbox', { name: 'Поиск прицелов' });
      for (const text of ['точка', 'ТОЧКА', 'ТоЧкА']) {
        await search.fill(text);
        assert.deepEqual(await page.locator('.preset').evaluateAll((cards) => cards.map((c) => c.getAttribute('aria-label'))),
          ['Простая точка', 'Розовая точка']);
      }
      await search.fill('точки');
      assert.equal(await page.locator('.preset').count(), 6);
      await search.fill('бумеранг');
      assert.equal(await page.locator('.preset').count(), 0);
      await page.getByText('Прицелов по этому запросу нет.').waitFor();
      await search.fill('');
      await page.getByRole('button', { name: /^Кольца/ }).click();
      assert.equal(await page.locator('.preset').count(), 5);
      const thumb = page.locator('.preset img').first();
      assert.equal(await thumb.evaluate((img) => img.width === img.naturalWidth * 2 && getComputedStyle(img).imageRendering === 'pixelated'), true);

      // The factory "Простая точка" equals the preset: taking it selects profile 0.
      await page.getByRole('button', { name: /^Все/ }).click();
      await page.getByRole('button', { name: 'Простая точка', exact: true }).last().click();
      assert.equal(await page.locator('.profile').count(), 4);
      assert.equal(await activeIndex(page), 0);
      for (let round = 0; round < 2; round++) {
        await page.getByRole('button', { name: 'Библиотека' }).click();
        await page.locator('.preset[aria-label="Мини-крест"]').click();
        assert.equal(await page.locator('#title').textContent(), 'Редактор прицела');
        assert.equal(await page.locator('.profile').count(), 5);
        assert.equal(await activeIndex(page), 4);
      }
      assert.equal(await page.getByRole('tab', { name: 'Лучи' }).getAttribute('aria-selected'), 'true');
      await page.getByRole('tab', { name: 'Стиль' }).click();
      await slider(page, 'Поворот').fill('10');
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset[aria-label="Мини-крест"]').click();
      assert.equal(await page.locator('.profile').count(), 6);
      await settled(page);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles.length, 6);
    });
  });

  test('PNG import by picker and by drop; a 9000 × 10 file is refused with nothing uploaded', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      const uploads = recordRequests(page, 'POST', 'images');
      await page.getByRole('button', { name: 'Библиотека' }).click();
      const picker = page.locator('#import-file');

      const wide = makePNG(9000, 10, () => [255, 255, 255, 255]);
      await picker.setInputFiles({ name: 'wide.png', mimeType: 'image/png', buffer: wide });
      await alertLine(page).filter({ hasText: 'Допустимый PNG — до 8 мегапикселей и 8192 px по стороне.' }).waitFor();
      await picker.setInputFiles({ name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('just some text, no picture at all') });
      await alertLine(page).filter({ hasText: 'Выберите файл в формате PNG.' }).waitFor();
      const broken = makePNG(20, 10, () => [1, 2, 3, 255]).subarray(0, 40);
      await picker.setInputFiles({ name: 'broken.png', mimeType: 'image/png', buffer: broken });
      await alertLine(page).filter({ hasText: 'Не удалось прочитать пиксели PNG' }).waitFor();
      assert.equal(await page.locator('#import-dialog').evaluate((d) => d.open), false);

      const picture = makePNG(20, 10, (x, y) => (x === 10 || y === 5 ? [255, 60, 60, 255] : [0, 0, 0, 0]));
      await picker.setInputFiles({ name: 'Прицел.PNG', mimeType: 'image/png', buffer: picture });
      const dialog = page.getByRole('dialog', { name: 'Прицел из PNG' });
      await dialog.waitFor();
      assert.equal(await page.locator('#import-name').inputValue(), 'Прицел');
      assert.equal(await page.locator('#import-size').inputValue(), '20');
      const board = page.locator('#import-picture');
      const box = await board.boundingBox();
      assert.deepEqual([Math.round(box.width), Math.round(box.height)], [208, 104]);
      // The pointer lands on whole pixels; the picture may sit on a fractional position.
      const clickAt = async (fx, fy) => {
        const x = Math.round(box.x + box.width * fx);
        const y = Math.round(box.y + box.height * fy);
        await page.mouse.click(x, y);
        const percent = (offset, length) => (Math.round(Math.min(100, Math.max(0, (offset / length) * 100)) * 10) / 10).toFixed(1);
        assert.deepEqual([await page.locator('#import-x').inputValue(), await page.locator('#import-y').inputValue()],
          [percent(x - box.x, box.width), percent(y - box.y, box.height)]);
      };
      await clickAt(0.5, 0.5);
      await clickAt(0.25, 0.75);
      await page.locator('#import-x').fill('25');
      await page.locator('#import-y').fill('75');
      await page.locator('#import-size').fill('16');
      await page.getByRole('button', { name: 'Добавить прицел' }).click();
      await dialog.waitFor({ state: 'hidden' });
      assert.equal(uploads.length, 1);
      const headers = await uploads[0].allHeaders();
      assert.equal(headers['content-type'], 'image/png');
      assert.equal(headers['x-veltrane-key'], host.key);
      assert.equal(await page.locator('#title').textContent(), 'Редактор прицела');
      await page.getByText('PNG-изображение').waitFor();
      await settled(page);
      const state = (await callAPI(host, 'GET', 'state')).State;
      const added = state.Profiles[state.Active];
      assert.equal(state.Profiles.length, 5);
      assert.match(added.ImageID, /^[0-9a-f]{64}$/);
      assert.deepEqual([added.Name, added.ImageSize, added.AnchorX, added.AnchorY], ['Прицел', 16, 0.25, 0.75]);
      assert.equal(await slider(page, 'По горизонтали').inputValue(), '25');
      await page.locator('#shot:not([hidden])').waitFor();

      // Dropping a file on the library page opens the dialog for it; Escape closes it without adding.
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.evaluate((bytes) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(bytes)], '.png', { type: 'image/png' }));
        document.querySelector('#library').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [...makePNG(200, 100, () => [200, 255, 200, 255])]);
      await dialog.waitFor();
      assert.equal(await page.locator('#import-name').inputValue(), 'Мой PNG');
      assert.equal(await page.locator('#import-size').inputValue(), '32');
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'hidden' });
      assert.equal(uploads.length, 1);
      assert.equal(await page.locator('.profile').count(), 5);

      // A second choice made while the first is still being checked wins.
      await page.evaluate(([first, second]) => {
        for (const [bytes, name] of [[first, 'first.png'], [second, 'second.png']]) {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(bytes)], name, { type: 'image/png' }));
          document.querySelector('#library').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        }
      }, [[...makePNG(300, 300, () => [9, 9, 9, 255])], [...makePNG(8, 8, () => [9, 9, 9, 255])]]);
      await dialog.waitFor();
      assert.equal(await page.locator('#import-name').inputValue(), 'second');
      await page.waitForTimeout(300);
      assert.equal(await page.locator('#import-name').inputValue(), 'second');
      await page.getByRole('button', { name: 'Отмена' }).click();
      await dialog.waitFor({ state: 'hidden' });
    });
  });

  test('naming, deleting down to one profile, monitors and offsets', async () => {
    const displays = [
      { ID: '\\\\.\\DISPLAY1', Width: 1920, Height: 1080, Primary: true, Left: 0, Top: 0 },
      { ID: '\\\\.\\DISPLAY2', Width: 2560, Height: 1440, Primary: false, Left: 1920, Top: 0 },
    ];
    await withEditor({ displays, warning: 'Горячая клавиша занята' }, async (host, context) => {
      const state = await callAPI(host, 'GET', 'state');
      state.State.Monitor = '\\\\.\\DISPLAY7';
      await callAPI(host, 'PUT', 'state', { State: state.State, Revision: state.Revision });
      const page = await openEditor(context, host);
      assert.equal(await alertLine(page).textContent(), 'Горячая клавиша занята');

      await page.getByRole('button', { name: 'Создать копию профиля' }).click();
      const naming = page.getByRole('dialog', { name: 'Новый профиль' });
      assert.equal(await page.getByRole('textbox', { name: 'Название профиля' }).inputValue(), 'Простая точка · копия');
      await page.keyboard.press('Escape');
      await naming.waitFor({ state: 'hidden' });
      assert.equal(await page.locator('.profile').count(), 4);
      await page.getByRole('button', { name: 'Переименовать профиль' }).click();
      await page.getByRole('textbox', { name: 'Название профиля' }).fill('  Снайпер  ');
      await page.getByRole('button', { name: 'Сохранить' }).click();
      await page.locator('.profile.active', { hasText: 'Снайпер' }).waitFor();
      assert.equal(await page.locator('#stage-name').textContent(), 'Снайпер');

      page.on('dialog', (dialog) => {
        assert.match(dialog.message(), /^Удалить профиль «.+»\?$/);
        dialog.accept();
      });
      await page.locator('.profile').nth(3).click();
      await page.getByRole('tab', { name: 'Стиль' }).click();
      await page.getByRole('button', { name: 'Удалить профиль' }).click();
      assert.equal(await activeIndex(page), 2);
      await page.getByRole('tab', { name: 'Стиль' }).click();
      await page.getByRole('button', { name: 'Удалить профиль' }).click();
      await page.getByRole('tab', { name: 'Стиль' }).click();
      await page.getByRole('button', { name: 'Удалить профиль' }).click();
      assert.equal(await page.locator('.profile').count(), 1);
      await page.getByRole('tab', { name: 'Стиль' }).click();
      assert.equal(await page.getByRole('button', { name: 'Удалить профиль' }).isDisabled(), true);

      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      const monitor = page.getByRole('combobox', { name: 'Монитор прицела' });
      assert.deepEqual(await monitor.locator('option').allTextContents(),
        ['Основной монитор', 'Экран 1 · 1920 × 1080', 'Экран 2 · 2560 × 1440', 'Отключён · используется основной']);
      assert.equal(await monitor.inputValue(), '\\\\.\\DISPLAY7');
      await monitor.selectOption('\\\\.\\DISPLAY2');
      await page.getByRole('spinbutton', { name: 'По горизонтали · точное значение' }).fill('-5000');
      await page.getByRole('spinbutton', { name: 'По горизонтали · точное значение' }).press('Enter');
      await settled(page);
      let saved = (await callAPI(host, 'GET', 'state')).State;
      assert.deepEqual([saved.Profiles.length, saved.Profiles[0].Name, saved.Monitor, saved.X], [1, 'Снайпер', '\\\\.\\DISPLAY2', -4096]);
      await page.getByRole('button', { name: 'Вернуть в центр' }).click();
      await page.getByRole('combobox', { name: 'Режим вывода' }).selectOption('gamebar');
      await page.getByText(/^Нажмите Win \+ G/).waitFor();
      // Where the player chooses the widget, they learn what Game Bar does after a restart and
      // how clicks reach the game.
      await page.getByText('После каждой перезагрузки Windows закреплённый прицел появляется, только когда вы один ' +
        'раз откроете Game Bar (Win + G) и закроете его.').waitFor();
      await page.getByText('Чтобы щелчки проходили сквозь виджет в игру, включите для закреплённых виджетов ' +
        '«Щелчок насквозь» (Click-through) в Game Bar.').waitFor();
      assert.equal(await monitor.count(), 0);
      await settled(page);
      saved = (await callAPI(host, 'GET', 'state')).State;
      assert.deepEqual([saved.X, saved.GameBar], [0, true]);
    });
  });

  test('with 64 profiles nothing more can be added', async () => {
    await withEditor({}, async (host, context) => {
      const state = await callAPI(host, 'GET', 'state');
      const base = state.State.Profiles[1];
      state.State.Profiles = Array.from({ length: 64 }, (_, i) => ({ ...base, Name: `Профиль ${i + 1}` }));
      await callAPI(host, 'PUT', 'state', { State: state.State, Revision: state.Revision });
      const page = await openEditor(context, host);
      const uploads = recordRequests(page, 'POST', 'images');
      assert.equal(await page.locator('.profile').count(), 64);
      assert.equal(await page.getByRole('button', { name: 'Создать копию профиля' }).isDisabled(), true);
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset[aria-label="Ромб"]').click();
      await alertLine(page).filter({ hasText: 'Сохранено 64 профиля. Удалите ненужный кнопкой «Удалить профиль» в редакторе, чтобы добавить новый.' }).waitFor();
      await page.locator('#import-file').setInputFiles({ name: 'a.png', mimeType: 'image/png', buffer: makePNG(4, 4, () => [255, 255, 255, 255]) });
      await alertLine(page).filter({ hasText: 'Достигнут предел в 64 профиля. Удалите ненужный профиль и повторите импорт.' }).waitFor();
      assert.equal(uploads.length, 0);
      assert.equal(await page.locator('.profile').count(), 64);
    });
  });

  test('before the program\'s limits come, the preview and the list work; then the form follows them', async () => {
    await withEditor({}, async (host, context) => {
      const page = await context.newPage();
      /** @type {() => void} */
      let release = () => {};
      const held = new Promise((done) => { release = done; });
      // The limits answer only when released, and then with bounds of their own, so that
      // every range the page shows is seen to come from this answer.
      await page.route('**/api/limits', async (route) => {
        await held;
        const limits = await (await route.fetch()).json();
        limits.Profiles = 5;
        limits.Ranges.ArmLength = { Low: 2, High: 50 };
        limits.Ranges.Offset = { Low: -300, High: 300 };
        limits.RingForms = ['', 'corners'];
        await route.fulfill({ json: limits });
      });
      const asked = [];
      page.on('request', (r) => { if (/\/api\/(preview|limits)$/.test(r.url())) asked.push(new URL(r.url()).pathname); });
      await page.goto(host.url);
      await status(page).filter({ hasText: 'Сохранено локально' }).waitFor();
      await page.locator('#shot:not([hidden])').waitFor();
      assert.deepEqual(asked.slice(0, 2), ['/api/preview', '/api/limits'], 'the first picture is asked for before the limits');
      await page.getByRole('button', { name: 'Вектор' }).click();
      await page.locator('.profile[aria-current="true"]', { hasText: 'Вектор' }).waitFor();
      await page.locator('#stage[data-preview="ready"]').waitFor();
      assert.equal(await page.getByRole('tab').count(), 0, 'no form is drawn before the program gives its ranges');
      assert.equal(await page.getByRole('button', { name: 'Создать копию профиля' }).isDisabled(), true);

      release();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      const length = slider(page, 'Длина');
      assert.deepEqual([await length.getAttribute('min'), await length.getAttribute('max')], ['2', '50']);
      const exact = page.getByRole('spinbutton', { name: 'Длина · точное значение' });
      await exact.fill('70');
      await exact.press('Enter');
      await page.getByText('Наибольшее значение — 50.').waitFor();
      await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
      const forms = page.getByRole('combobox', { name: 'Форма контура' }).locator('option');
      assert.deepEqual(await forms.allTextContents(), ['Кольцо', 'Уголки']);
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      assert.equal(await slider(page, 'По горизонтали').getAttribute('max'), '300');
      // One profile more fits under the program's count of five; then none.
      await page.getByRole('button', { name: 'Создать копию профиля' }).click();
      await page.getByRole('dialog', { name: 'Новый профиль' }).getByRole('button', { name: 'Сохранить' }).click();
      await page.locator('.profile').nth(4).waitFor();
      await settled(page);
      assert.equal(await page.getByRole('button', { name: 'Создать копию профиля' }).isDisabled(), true);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms[0].Length, 50);
    });
  });

  test('show/hide and beacon actions, then exit disables everything and reads stop', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Прицел включён' }).click();
      await page.locator('#visible-text', { hasText: 'Прицел скрыт' }).waitFor();
      assert.equal(await page.locator('#visible').getAttribute('aria-pressed'), 'false');
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByRole('button', { name: 'Подсветить сейчас' }).click();
      await alertLine(page).filter({ hasText: 'Центр экрана подсвечен на 5 секунд.' }).waitFor();
      const reads = recordRequests(page, 'GET', 'state');
      const actions = recordRequests(page, 'POST', 'action');
      // Ending the program asks first; declining sends nothing.
      const questions = [];
      page.once('dialog', (dialog) => { questions.push(dialog.message()); dialog.dismiss(); });
      await page.getByRole('button', { name: 'Завершить Велтрейн' }).click();
      assert.equal(questions.length, 1);
      assert.match(questions[0], /^Завершить Велтрейн\?/);
      assert.equal(actions.length, 0);
      assert.equal(await status(page).textContent(), 'Сохранено локально');
      page.once('dialog', (dialog) => dialog.accept());
      await page.getByRole('button', { name: 'Завершить Велтрейн' }).click();
      await status(page).filter({ hasText: 'Приложение закрыто' }).waitFor();
      assert.equal(await alertLine(page).textContent(), 'Велтрейн закрыт. Эту вкладку можно закрыть.');
      assert.equal(await host.exited, 0);
      const enabled = await page.locator('button:enabled, input:enabled, select:enabled').count();
      assert.equal(enabled, 0);
      const before = reads.length;
      await page.waitForTimeout(3200);
      assert.equal(reads.length, before);
      assert.equal(await status(page).textContent(), 'Приложение закрыто');
    });
  });
});
