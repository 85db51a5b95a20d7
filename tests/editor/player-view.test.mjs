// What the player meets on each system and at each width: the words follow the system the
// program runs on, the warning block holds one message per line with its own way to mend it,
// the editor says when a game rule puts another profile on the screen, and narrow windows keep
// the active profile and the preview in view.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openEditor, openSettings, runEditor, callAPI, settled, artifacts, withHostEnv } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const settingsFile = (host) => JSON.parse(readFileSync(join(host.dataDir, 'Veltrane', 'settings.json'), 'utf8'));
const keysCard = (page) => page.locator('#keys');
const screenHint = (page) => page.locator('#screen .hint-text').first();

test('on Linux every text names Linux keys and combinations that work there; on Windows they stay Windows\'', async () => {
  const systems = [
    {
      env: { VELTRANE_HOST_LINUX: '1' }, factory: ['Ctrl', 'Shift', 'F8'], beacon: 'Ctrl + Shift + F9',
      win: 'Super', altF4: 'Alt + F4 занято рабочим столом: выберите другое сочетание.',
      hint: 'В игре нажмите Ctrl + Shift + F9. На 5 секунд появится жёлтое кольцо.',
    },
    {
      env: {}, factory: ['Ctrl', 'Alt', 'F8'], beacon: 'Ctrl + Alt + F9',
      win: 'Win', altF4: 'Alt + F4 занято Windows: выберите другое сочетание.',
      hint: 'В игре нажмите Ctrl + Alt + F9. На 5 секунд появится жёлтое кольцо. Если используется виджет, ' +
        'сначала убедитесь, что он закреплён и виден при закрытой панели Win + G.',
    },
  ];
  for (const system of systems) {
    await withHostEnv(system.env, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const toggleRow = keysCard(page).locator('dd').first();
      await toggleRow.locator('kbd').first().waitFor();
      assert.deepEqual(await toggleRow.locator('kbd').allTextContents(), system.factory, system.win);
      await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
      await page.locator('#keys-hint', { hasText: `Нажмите сочетание с Ctrl, Alt, Shift или ${system.win}. Esc — отмена.` }).waitFor();
      await page.keyboard.press('Alt+F4');
      await page.locator('#keys-hint', { hasText: system.altF4 }).waitFor();
      // A combination the player chose, then «Сбросить»: back to the factory pair of this system, with no warning.
      await page.keyboard.press('Control+Alt+KeyK');
      await toggleRow.getByText('K', { exact: true }).waitFor();
      await page.getByRole('button', { name: 'Сбросить' }).click();
      await page.getByRole('button', { name: 'Сбросить' }).and(page.locator(':disabled')).waitFor();
      assert.deepEqual(await toggleRow.locator('kbd').allTextContents(), system.factory);
      assert.deepEqual([settingsFile(host).Toggle, settingsFile(host).Beacon],
        [system.factory.join('+'), system.beacon.split(' + ').join('+')]);
      assert.equal(await page.locator('#keys-hint').textContent(), '');
      assert.equal(await keysCard(page).getByText('сейчас не действует').count(), 0);
      assert.equal(await page.locator('#warnings').isHidden(), true);
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await screenHint(page).waitFor();
      assert.equal(await screenHint(page).textContent(), system.hint);
    }));
  }
});

test('the highlight hint names the combination that holds, and says so when none does', async () => {
  await withHostEnv({ VELTRANE_HOST_LINUX: '1', VELTRANE_HOST_TAKEN: 'Ctrl+Shift+F9' }, () => runEditor(browser, {}, async (host, context) => {
    const page = await openEditor(context, host);
    await page.getByRole('button', { name: 'Экран и вывод' }).click();
    await page.locator('#screen', { hasText: 'У подсветки сейчас нет действующего сочетания' }).waitFor();
    assert.equal(await page.locator('#screen').getByText('Ctrl + Shift + F9').count(), 0);
  }));
});

test('the warning block: one message per line, each once, each with its way to mend it, folded when long', async () => {
  const settingsLines = ['Ctrl+Alt+K занята. Используйте кнопку редактора.', 'Файл настроек повреждён.'];
  const plain = ['Значок в области уведомлений недоступен.', 'Композитор не запущен.'];
  await runEditor(browser, { warning: [plain[0], plain[1], plain[0]], settingsWarnings: settingsLines }, async (host, context) => {
    const page = await openEditor(context, host);
    const block = page.locator('#warnings');
    await block.locator('.warning-line').first().waitFor();
    const lines = block.locator('.warning-line');
    // The program's order: its own warning line, then the settings ones the test host names last.
    const expected = [plain[0], plain[1], ...settingsLines];
    assert.deepEqual(await lines.locator('.warning-text').allTextContents(), expected, 'each message once, on its own line');
    // Folded: the first two lines show, the rest behind «Ещё 2».
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map((i) => lines.nth(i).isVisible())), [true, true, false, false]);
    const fold = block.getByRole('button', { name: 'Ещё 2' });
    assert.equal(await fold.getAttribute('aria-expanded'), 'false');
    await fold.click();
    await lines.nth(3).waitFor();
    assert.equal(await block.getByRole('button', { name: 'Свернуть' }).getAttribute('aria-expanded'), 'true');
    // Each settings line has its own button; the others have none.
    for (const [i, text] of expected.entries()) {
      const buttons = await lines.nth(i).locator('button:not(.fold)').allTextContents();
      assert.deepEqual(buttons, settingsLines.includes(text) ? ['Открыть настройки'] : [], text);
    }
    await lines.nth(2).getByRole('button', { name: 'Открыть настройки' }).click();
    await page.locator('#settings:not([hidden])').waitFor();
    // On the page that mends them, the lines stay and the buttons go.
    assert.deepEqual(await lines.locator('.warning-text').allTextContents(), expected);
    assert.equal(await block.getByRole('button', { name: 'Открыть настройки' }).count(), 0);
    // The alert line is not the warning block: a passing word leaves the warnings in place.
    assert.equal(await page.locator('#alert').isHidden(), true);
  });
  // A narrow window folds to one line, with «Ещё 3» at its end: the page's content starts soon after.
  await runEditor(browser, { warning: plain, settingsWarnings: settingsLines }, async (host, context) => {
    const page = await openEditor(context, host);
    const lines = page.locator('#warnings .warning-line');
    await lines.first().waitFor();
    assert.deepEqual(await Promise.all([0, 1, 2, 3].map((i) => lines.nth(i).isVisible())), [true, false, false, false]);
    assert.equal(await lines.first().getByRole('button', { name: 'Ещё 3' }).count(), 1);
    const height = (await page.locator('#warnings').boundingBox()).height;
    assert.ok(height <= 120, `the folded block is ${height} px high at 390 px`);
    await page.screenshot({ path: join(artifacts(), 'warnings-390.png') });
  }, { viewport: { width: 390, height: 844 } });
});

test('a game rule that puts another profile on screen is said over the preview, with a way to open it', async () => {
  await withHostEnv({ VELTRANE_HOST_FOREGROUND: 'game.exe' }, () => runEditor(browser, {}, async (host, context) => {
    const page = await openEditor(context, host);
    const notice = page.locator('#screen-notice');
    await page.locator('#shot:not([hidden])').waitFor();
    assert.equal(await notice.isHidden(), true, 'no rule, no notice');
    const player = await callAPI(host, 'GET', 'settings');
    player.Settings.Rules = [{ Program: 'game.exe', Profile: 'Орбита' }];
    await callAPI(host, 'PUT', 'settings', { Settings: player.Settings, Revision: player.Revision });
    await notice.filter({ hasText: 'На экране сейчас «Орбита» — правило для game.exe. Здесь открыт «Простая точка».' }).waitFor({ timeout: 5000 });
    const previewBox = await page.locator('.preview-card').boundingBox();
    const noticeBox = await notice.boundingBox();
    assert.ok(noticeBox.y >= previewBox.y && noticeBox.y + noticeBox.height <= previewBox.y + previewBox.height, 'inside the preview card');
    await notice.getByRole('button', { name: 'Открыть «Орбита»' }).click();
    await page.locator('#stage-name', { hasText: 'Орбита' }).waitFor();
    await settled(page);
    await notice.waitFor({ state: 'hidden' });
    assert.equal((await callAPI(host, 'GET', 'state')).State.Active, 2);
  }));
});

test('narrow windows: the active profile in the strip, values clear of the arrows, the preview in view, one bar row less', async () => {
  await runEditor(browser, {}, async (host, context) => {
    const page = await openEditor(context, host);
    // The last profile made active from elsewhere: the strip scrolls it into view.
    const state = await callAPI(host, 'GET', 'state');
    const long = { ...state.State.Profiles[1], Name: 'Очень длинное название для проверки' };
    const profiles = [...state.State.Profiles, ...[1, 2, 3, 4].map((n) => ({ ...state.State.Profiles[2], Name: 'Ещё ' + n })), long];
    await callAPI(host, 'PUT', 'state', { State: { ...state.State, Profiles: profiles, Active: profiles.length - 1 }, Revision: state.Revision });
    await page.reload();
    await page.locator('#shot:not([hidden])').waitFor();
    const inStrip = await page.evaluate(() => {
      const list = document.getElementById('profiles').getBoundingClientRect();
      const active = document.querySelector('#profiles [aria-current="true"]').getBoundingClientRect();
      return { list: [list.left, list.right], active: [active.left, active.right] };
    });
    assert.ok(inStrip.active[0] >= inStrip.list[0] - 1 && inStrip.active[1] <= inStrip.list[1] + 1, JSON.stringify(inStrip));

    // Every select's box stays inside its card, and a long value ends in an ellipsis.
    await page.getByRole('tab', { name: 'Лучи' }).click();
    const selects = await page.evaluate(() => [...document.querySelectorAll('.card select')].filter((s) => s.offsetParent).map((s) => {
      const box = s.getBoundingClientRect();
      const card = s.closest('.card').getBoundingClientRect();
      return { inside: box.left >= card.left && box.right <= card.right, ellipsis: getComputedStyle(s).textOverflow };
    }));
    assert.ok(selects.length > 0);
    for (const s of selects) assert.deepEqual(s, { inside: true, ellipsis: 'ellipsis' });

    // A slider far down the card: the preview stays on screen while it is moved.
    await page.getByRole('tab', { name: 'Стиль' }).click();
    const slider = page.getByRole('slider', { name: 'Непрозрачность' });
    await slider.scrollIntoViewIfNeeded();
    await slider.focus();
    await page.keyboard.press('ArrowLeft');
    const view = await page.evaluate(() => {
      const stage = document.getElementById('stage').getBoundingClientRect();
      const slider = document.activeElement.getBoundingClientRect();
      return { stageTop: stage.top, stageBottom: stage.bottom, sliderTop: slider.top, height: innerHeight, scrolled: scrollY };
    });
    assert.ok(view.scrolled > 0, 'the page was scrolled to the slider');
    assert.ok(view.stageTop >= 0 && view.stageBottom <= view.height, `stage in view: ${JSON.stringify(view)}`);
    assert.ok(view.sliderTop > view.stageBottom && view.sliderTop < view.height, `slider below it, in view: ${JSON.stringify(view)}`);
    await page.screenshot({ path: join(artifacts(), 'narrow-slider-390.png') });
  }, { viewport: { width: 390, height: 844 } });

  // At 800 px the bar holds two rows: brand and pages, then «+», the profiles and the status.
  await runEditor(browser, {}, async (host, context) => {
    const page = await openEditor(context, host);
    await settled(page);
    const rows = await page.evaluate(() => {
      const top = (selector) => Math.round(document.querySelector(selector).getBoundingClientRect().top);
      const mid = (selector) => { const b = document.querySelector(selector).getBoundingClientRect(); return Math.round(b.top + b.height / 2); };
      return { brand: top('.brand'), pages: top('.pages'), add: mid('#add'), profiles: mid('#profiles'), status: mid('.status') };
    });
    assert.ok(Math.abs(rows.brand - rows.pages) < 12, `brand and pages on one row: ${JSON.stringify(rows)}`);
    assert.ok(Math.abs(rows.add - rows.profiles) < 12 && Math.abs(rows.status - rows.profiles) < 12,
      `«+», the profiles and the status on one row: ${JSON.stringify(rows)}`);
    await page.screenshot({ path: join(artifacts(), 'bar-800.png') });
  }, { viewport: { width: 800, height: 900 } });
});
