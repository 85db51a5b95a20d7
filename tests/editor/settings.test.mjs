// The player's own settings in the editor: choosing hotkeys by pressing them, "Сбросить",
// start with Windows, hiding while aiming and the per-game profile rules.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openEditor, openSettings, runEditor, callAPI, startHost, settled, withHostEnv } from './harness.mjs';

import { combination, keyName, programName } from '../../editor/hotkeys.js';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const settingsFile = (host) => JSON.parse(readFileSync(join(host.dataDir, 'Veltrane', 'settings.json'), 'utf8'));
/** The settings file, or nothing before the first write. @param {any} host */
const written = (host) => { try { return settingsFile(host); } catch { return {}; } };
const keysCard = (page) => page.locator('#keys');
const warningLines = (page) => page.locator('#warnings .warning-line');

/** Waits until an async condition holds, for up to five seconds. @param {() => Promise<boolean>} condition */
async function until(condition) {
  for (let tries = 0; tries < 100; ++tries) {
    if (await condition()) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.fail('the condition never held');
}

describe('key presses become combinations as the program names them', () => {
  const press = (code, mods = '') => ({ code, ctrlKey: mods.includes('c'), altKey: mods.includes('a'), shiftKey: mods.includes('s'), metaKey: mods.includes('w') });
  /** @type {any} the program's own table, as the page gets it */
  let limits;
  before(async () => {
    const host = await startHost();
    try {
      limits = await callAPI(host, 'GET', 'limits');
    } finally {
      await host.stop();
    }
  });
  test('combination, with the key table the program serves', () => {
    const cases = [
      [press('F8', 'ca'), 'Ctrl+Alt+F8'],
      [press('KeyK', 'cs'), 'Ctrl+Shift+K'],
      [press('Digit1', 'w'), 'Win+1'],
      [press('NumpadAdd', 'c'), 'Ctrl+Num+'],
      [press('Numpad7', 'a'), 'Alt+Num7'],
      [press('ArrowUp', 'casw'), 'Ctrl+Alt+Shift+Win+Up'],
      [press('Backslash', 's'), 'Shift+\\'],
      [press('Quote', 'c'), "Ctrl+'"],
      [press('F24', 'c'), 'Ctrl+F24'],
      [press('ControlLeft', 'c'), ''],
      [press('ShiftRight', 'cs'), ''],
      [press('MetaLeft', 'w'), ''],
      [press('KeyK'), 'modifier'],
      [press('F25', 'c'), 'unknown'],
      [press('Escape', 'c'), 'unknown'],
      [press('IntlBackslash', 'c'), 'unknown'],
    ];
    for (const [event, expected] of cases) assert.equal(combination(event, limits.Keys), expected, event.code);
    assert.equal(keyName('F10', limits.Keys), 'F10');
    assert.equal(keyName('F0', limits.Keys), '');
    assert.equal(limits.Rules, 64);
    assert.equal(limits.ProgramLength, 260);
  });
  test('programName keeps a file name that ends in .exe, counted as Windows counts it', () => {
    const cases = [
      ['game.exe', 'game.exe'], ['  Game.EXE ', 'Game.EXE'], ['C:\\Games\\Шутер\\shooter.exe', 'shooter.exe'],
      ['Z:/usr/bin/x.exe', 'x.exe'], ['.exe', ''], ['game', ''], ['game.exe.txt', ''], ['a?.exe', ''], ['', ''],
      ['a'.repeat(256) + '.exe', 'a'.repeat(256) + '.exe'], ['a'.repeat(257) + '.exe', 'long'],
      ['я'.repeat(256) + '.exe', 'я'.repeat(256) + '.exe'], ['я'.repeat(257) + '.exe', 'long'],
    ];
    for (const [typed, expected] of cases) assert.equal(programName(typed, 260), expected, typed.slice(0, 20));
  });
  test('programName on Linux keeps a native game\'s name without .exe, and a Windows game\'s', () => {
    const cases = [
      ['cs2', 'cs2'], [' dota2 ', 'dota2'], ['/home/p/.steam/steamapps/common/cs2/cs2', 'cs2'], ['game.exe', 'game.exe'],
      ['.', ''], ['..', ''], ['', ''], ['a/', ''], ['a?b', ''], ['a\tb', ''], ['a'.repeat(260), 'a'.repeat(260)],
      ['a'.repeat(261), 'long'],
    ];
    for (const [typed, expected] of cases) assert.equal(programName(typed, 260, true), expected, typed.slice(0, 20));
  });
});

describe('the hotkeys card', () => {
  test('"Изменить" takes the next combination, refuses a plain key, and Escape cancels', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const change = page.getByRole('button', { name: 'Изменить: Показать или скрыть' });
      await change.click();
      await page.keyboard.press('KeyK');
      await page.locator('#keys-hint', { hasText: 'Нужна хотя бы одна из клавиш Ctrl, Alt, Shift, Win.' }).waitFor();
      await page.keyboard.press('Escape');
      await page.locator('#keys-hint:empty').waitFor({ state: 'attached' });
      assert.equal((await callAPI(host, 'GET', 'settings')).Settings.Toggle, 'Ctrl+Alt+F8');

      await change.click();
      assert.equal(await change.getAttribute('aria-pressed'), 'true');
      await page.keyboard.press('Control+Shift+KeyK');
      await keysCard(page).locator('dd', { hasText: 'Shift' }).waitFor();
      assert.deepEqual(await keysCard(page).locator('dd').first().locator('kbd').allTextContents(), ['Ctrl', 'Shift', 'K']);
      assert.equal(settingsFile(host).Toggle, 'Ctrl+Shift+K');

      await page.getByRole('button', { name: 'Изменить: Подсветить на 5 секунд' }).click();
      await page.keyboard.press('Control+Shift+KeyK');
      await page.locator('#keys-hint', { hasText: 'Это сочетание уже назначено другому действию.' }).waitFor();
      await page.keyboard.press('Alt+F2');
      await keysCard(page).locator('dd', { hasText: 'F2' }).waitFor();
      assert.equal(settingsFile(host).Beacon, 'Alt+F2');

      await page.getByRole('button', { name: 'Сбросить' }).click();
      await page.waitForFunction(() => document.querySelector('#keys').textContent.includes('F8'));
      assert.deepEqual([settingsFile(host).Toggle, settingsFile(host).Beacon], ['Ctrl+Alt+F8', 'Ctrl+Alt+F9']);
      assert.equal(await page.getByRole('button', { name: 'Сбросить' }).isDisabled(), true);
    });
  });

  test('a combination that another program holds is named, and the previous one stays shown and stored', async () => {
    await withHostEnv({ VELTRANE_HOST_TAKEN: 'Ctrl+Alt+K' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
      await page.keyboard.press('Control+Alt+KeyK');
      await warningLines(page).filter({ hasText: 'Ctrl+Alt+K занята. Используйте кнопку редактора.' }).waitFor({ timeout: 5000 });
      assert.deepEqual(await keysCard(page).locator('dd').first().locator('kbd').allTextContents(), ['Ctrl', 'Alt', 'F8']);
      assert.equal(settingsFile(host).Toggle, 'Ctrl+Alt+F8');
      assert.equal(await keysCard(page).getByText('сейчас не действует').count(), 0);
    }));
  });

  test('a stored combination the system refused at start is marked as not working', async () => {
    await withHostEnv({ VELTRANE_HOST_TAKEN: 'Ctrl+Alt+F9' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      await warningLines(page).filter({ hasText: 'Ctrl+Alt+F9 занята. Используйте кнопку редактора.' }).waitFor({ timeout: 5000 });
      const rows = keysCard(page).locator('dd');
      await rows.nth(1).getByText('сейчас не действует').waitFor();
      assert.equal(await rows.first().getByText('сейчас не действует').count(), 0);
    }));
  });

  test('every action of the program has its line: the next profile starts without a combination and takes one', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const rows = keysCard(page).locator('dt');
      await rows.nth(2).waitFor();
      assert.deepEqual(await rows.allTextContents(),
        ['Показать или скрыть', 'Подсветить на 5 секунд', 'Следующий профиль', 'Предыдущий профиль']);
      await keysCard(page).locator('dd').nth(3).getByText('не назначено').waitFor();
      const next = keysCard(page).locator('dd').nth(2);
      await next.getByText('не назначено').waitFor();
      await page.getByRole('button', { name: 'Изменить: Следующий профиль' }).click();
      await page.keyboard.press('Control+Alt+F8');
      await page.locator('#keys-hint', { hasText: 'Это сочетание уже назначено другому действию.' }).waitFor();
      await page.keyboard.press('Control+Shift+KeyN');
      await next.locator('kbd', { hasText: 'N' }).waitFor();
      assert.equal(settingsFile(host).NextProfile, 'Ctrl+Shift+N');
      assert.equal((await callAPI(host, 'GET', 'settings')).Hotkeys.NextProfile, 'Ctrl+Shift+N');
      await page.getByRole('button', { name: 'Сбросить' }).click();
      await next.getByText('не назначено').waitFor();
      assert.equal(settingsFile(host).NextProfile, undefined);
    });
  });

  test('the previous profile takes a combination of its own and, run by the program, becomes active in the open editor', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const before = (await callAPI(host, 'GET', 'state')).State;
      assert.equal(before.Active, 0);
      await openSettings(page);
      const previous = keysCard(page).locator('dd').nth(3);
      await page.getByRole('button', { name: 'Изменить: Предыдущий профиль' }).click();
      await page.keyboard.press('Control+Shift+KeyP');
      await previous.locator('kbd', { hasText: 'P' }).waitFor();
      assert.equal(settingsFile(host).PreviousProfile, 'Ctrl+Shift+P');
      assert.equal((await callAPI(host, 'GET', 'settings')).Hotkeys.PreviousProfile, 'Ctrl+Shift+P');
      // Before the first comes the last, stored as a click stores it; the editor reads it.
      await callAPI(host, 'POST', 'action', { Action: 'previous-profile' });
      const last = before.Profiles.length - 1;
      assert.equal((await callAPI(host, 'GET', 'state')).State.Active, last);
      await page.getByRole('button', { name: 'Редактор' }).click();
      await page.locator('.profile').nth(last).and(page.locator('[aria-current="true"]')).waitFor();
      assert.equal(await page.locator('#stage-name').textContent(), before.Profiles[last].Name);
    });
  });

  test('with both factory combinations refused at start, each action can still be changed on its own', async () => {
    // Another program holds the Linux factory pair when this one starts.
    const env = { VELTRANE_HOST_LINUX: '1', VELTRANE_HOST_TAKEN: 'Ctrl+Shift+F8 Ctrl+Shift+F9' };
    await withHostEnv(env, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await openSettings(page);
      const rows = keysCard(page).locator('dd');
      await rows.nth(0).getByText('сейчас не действует').waitFor();
      await rows.nth(1).getByText('сейчас не действует').waitFor();

      await page.getByRole('button', { name: 'Изменить: Показать или скрыть' }).click();
      await page.keyboard.press('Control+Alt+KeyK');
      await rows.first().locator('kbd', { hasText: 'K' }).waitFor();
      assert.deepEqual(await rows.first().locator('kbd').allTextContents(), ['Ctrl', 'Alt', 'K']);
      assert.equal(await rows.first().getByText('сейчас не действует').count(), 0);
      await rows.nth(1).getByText('сейчас не действует').waitFor();
      assert.deepEqual([settingsFile(host).Toggle, settingsFile(host).Beacon], ['Ctrl+Alt+K', 'Ctrl+Shift+F9']);
      const answer = await callAPI(host, 'GET', 'settings');
      assert.deepEqual(answer.Hotkeys, { Toggle: 'Ctrl+Alt+K', Beacon: '' });

      await page.getByRole('button', { name: 'Изменить: Подсветить на 5 секунд' }).click();
      await page.keyboard.press('Control+Alt+KeyJ');
      await rows.nth(1).locator('kbd', { hasText: 'J' }).waitFor();
      await until(async () => (await keysCard(page).getByText('сейчас не действует').count()) === 0);
      assert.deepEqual([settingsFile(host).Toggle, settingsFile(host).Beacon], ['Ctrl+Alt+K', 'Ctrl+Alt+J']);
    }));
  });
});

describe('the settings page', () => {
  test('the autostart switch shows the Run value, and a moved copy with a hint', async () => {
    await withHostEnv({ VELTRANE_HOST_MOVED: 'C:\\old\\Veltrane.exe' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const autostart = page.getByRole('checkbox', { name: 'Запускать вместе с Windows' });
      assert.equal(await autostart.isChecked(), false);
      await page.getByText('Автозапуск указывает на другую копию: C:\\old\\Veltrane.exe').waitFor();
      await autostart.check();
      await page.waitForFunction(() => !document.querySelector('#settings').textContent.includes('другую копию'));
      assert.equal((await callAPI(host, 'GET', 'settings')).Autostart.On, true);
      assert.equal(await autostart.isChecked(), true);
      await autostart.uncheck();
      await until(async () => !(await callAPI(host, 'GET', 'settings')).Autostart.On);
    }));
  });

  test('autostart switched off in Task Manager reads off with its hint; switching on enables it', async () => {
    await withHostEnv({ VELTRANE_HOST_STARTUP_DISABLED: '1' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const autostart = page.getByRole('checkbox', { name: 'Запускать вместе с Windows' });
      await page.getByText('Выключено в диспетчере задач', { exact: true }).waitFor();
      assert.equal(await autostart.isChecked(), false);
      await autostart.check();
      await page.waitForFunction(() => !document.querySelector('#settings').textContent.includes('диспетчере задач'));
      assert.deepEqual((await callAPI(host, 'GET', 'settings')).Autostart,
        { Available: true, On: true, Other: '', Disabled: false, ElevatedAvailable: true, Elevated: false });
      assert.equal(await autostart.isChecked(), true);
    }));
  });

  test('the start with the highest rights: its switch turns the start on elevated and back; a refused consent is told', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const autostart = page.getByRole('checkbox', { name: 'Запускать вместе с Windows' });
      const elevated = page.getByRole('checkbox', { name: 'С правами администратора' });
      await page.getByText('Windows спросит разрешение один раз', { exact: false }).waitFor();
      assert.equal(await elevated.isChecked(), false);
      await elevated.check();
      await until(async () => (await callAPI(host, 'GET', 'settings')).Autostart.Elevated);
      assert.deepEqual((await callAPI(host, 'GET', 'settings')).Autostart,
        { Available: true, On: true, Other: '', Disabled: false, ElevatedAvailable: true, Elevated: true });
      await page.waitForFunction(() => /** @type {HTMLInputElement} */ (document.querySelector('[data-key="switch:Запускать вместе с Windows"]')).checked);
      assert.equal(await elevated.isChecked(), true);
      await elevated.uncheck();
      await until(async () => !(await callAPI(host, 'GET', 'settings')).Autostart.Elevated);
      assert.equal((await callAPI(host, 'GET', 'settings')).Autostart.On, true, 'the plain start stays on');
      await autostart.uncheck();
      await until(async () => !(await callAPI(host, 'GET', 'settings')).Autostart.On);
    });
    await withHostEnv({ VELTRANE_HOST_CONSENT_REFUSED: '1' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const elevated = page.getByRole('checkbox', { name: 'С правами администратора' });
      await elevated.check();
      await page.getByText('Не сохранено, показано сохранённое значение. Не удалось изменить автозапуск: '
        + 'Windows не получил разрешения администратора (запрос отклонён).', { exact: true }).waitFor();
      assert.equal(await elevated.isChecked(), false);
      assert.equal((await callAPI(host, 'GET', 'settings')).Autostart.Elevated, false);
    }));
  });

  test('the Linux program: no output mode, only the monitor; the autostart switch names the system', async () => {
    await withHostEnv({ VELTRANE_HOST_LINUX: '1' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const answer = await callAPI(host, 'GET', 'settings');
      assert.equal(answer.GameBar, false);
      assert.equal(answer.System, 'Linux');
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByRole('combobox', { name: 'Монитор прицела' }).waitFor();
      await page.waitForFunction(() => !document.querySelector('[data-key="choice:Режим вывода"]'));
      assert.equal(await page.getByText(/^Нажмите Win \+ G/).count(), 0);
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByRole('checkbox', { name: 'Запускать вместе с системой' }).waitFor();
      assert.equal(await page.getByText('Запускать вместе с Windows').count(), 0);
      assert.equal(await page.getByText('С правами администратора').count(), 0);
    }));
  });

  test('an elevated game: the aiming card says so while aiming is on, the alert line once', async () => {
    const text = 'Игра запущена от имени администратора: Велтрейн не видит кнопку прицеливания. Запустите Велтрейн от имени администратора (правая кнопка мыши по ярлыку › «Запуск от имени администратора»): он займёт место этой копии. Чтобы так было при каждом входе в Windows, включите «С правами администратора» в карточке «Запуск» на странице «Настройки».';
    await withHostEnv({ VELTRANE_HOST_ELEVATED_GAME: '1' }, () => runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const aiming = page.getByRole('combobox', { name: 'Когда показывать прицел' });
      const card = page.locator('#aim');
      await aiming.waitFor();
      assert.equal(await page.getByText(text).count(), 0);
      await aiming.selectOption('hide');
      await card.getByText(text, { exact: true }).waitFor({ timeout: 5000 });
      await warningLines(page).filter({ hasText: text }).waitFor({ timeout: 5000 });
      assert.equal((await page.locator('#warnings').textContent()).split(text).length, 2, 'named more than once');
      assert.equal((await callAPI(host, 'GET', 'state')).Warning, text);
      await aiming.selectOption('');
      await page.waitForFunction((t) => !document.querySelector('#settings').textContent.includes(t), text);
      assert.equal((await callAPI(host, 'GET', 'state')).Warning, '');
    }));
  });

  test('aiming choices are saved to the settings file', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const aiming = page.getByRole('combobox', { name: 'Когда показывать прицел' });
      assert.equal(await aiming.inputValue(), '');
      assert.deepEqual(await aiming.locator('option').allTextContents(),
        ['Не прятать', 'Прятать, пока зажата кнопка прицеливания', 'Показывать, только пока зажата кнопка прицеливания',
          'Показывать другой профиль, пока зажата кнопка прицеливания']);
      const device = page.getByRole('combobox', { name: 'Чем прицеливаться' });
      assert.deepEqual(await device.locator('option').allTextContents(), ['кнопкой мыши', 'клавишей клавиатуры', 'геймпадом']);
      assert.equal(await device.inputValue(), 'mouse', 'an older file aims with the mouse');
      const button = page.getByRole('combobox', { name: 'Кнопка мыши' });
      assert.deepEqual(await button.locator('option').allTextContents(), ['правая', 'средняя', 'боковая 1', 'боковая 2']);
      await aiming.selectOption('hide');
      await until(async () => (await callAPI(host, 'GET', 'settings')).Settings.Aim === 'hide');
      await page.getByRole('combobox', { name: 'Кнопка мыши' }).selectOption('x2');
      await until(async () => (await callAPI(host, 'GET', 'settings')).Settings.AimButton === 'x2');
      assert.deepEqual([settingsFile(host).Aim, settingsFile(host).AimButton], ['hide', 'x2']);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Visible, true);
      // The side of the system's button swap: the system's by default, as files without the
      // choice were read; the card says why the other exists.
      const side = page.getByRole('combobox', { name: 'Кнопки мыши считать' });
      assert.deepEqual(await side.locator('option').allTextContents(), ['как их назначила система', 'как на корпусе мыши']);
      assert.equal(await side.inputValue(), 'logical');
      assert.equal(settingsFile(host).AimButtonMapping, undefined);
      await page.getByText(/^По умолчанию — как назначила система: .*raw input.*«как на корпусе мыши»\.$/).waitFor();
      await side.selectOption('physical');
      await until(async () => (await callAPI(host, 'GET', 'settings')).Settings.AimButtonMapping === 'physical');
      assert.deepEqual([settingsFile(host).AimButton, settingsFile(host).AimButtonMapping], ['x2', 'physical']);
      await side.selectOption('logical');
      await until(async () => settingsFile(host).AimButtonMapping === undefined);
    });
  });

  test('aiming with a key pressed into the card, or with a controller and its threshold', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const stored = async () => (await callAPI(host, 'GET', 'settings')).Settings;
      await page.getByRole('combobox', { name: 'Когда показывать прицел' }).selectOption('hide');
      await until(async () => (await stored()).Aim === 'hide');
      await page.getByRole('combobox', { name: 'Чем прицеливаться' }).selectOption('key');
      await until(async () => (await stored()).AimDevice === 'key');
      const card = page.locator('#aim');
      assert.equal(await card.locator('kbd').textContent(), 'Shift', 'the factory key');
      assert.equal(settingsFile(host).AimKey, undefined, 'the factory key is not written');
      // A modifier alone is a key of its own here, either side.
      const change = page.locator('[data-key="aim-key"]');
      for (const [code, name] of [['AltLeft', 'Alt'], ['ControlRight', 'Ctrl'], ['KeyV', 'V'], ['CapsLock', 'CapsLock']]) {
        await change.click();
        await page.locator('#aim-error', { hasText: 'Нажмите клавишу, которой прицеливаетесь' }).waitFor();
        await change.press(code);
        await until(async () => (await stored()).AimKey === name);
        assert.equal(settingsFile(host).AimKey, name);
        await card.locator('kbd', { hasText: name }).waitFor();
      }
      // A key the program cannot tell, and Escape: nothing stored changes.
      await change.click();
      await change.press('ContextMenu');
      await page.locator('#aim-error', { hasText: 'Эту клавишу Велтрейн не различает' }).waitFor();
      await change.click();
      await change.press('Escape');
      assert.equal((await stored()).AimKey, 'CapsLock');
      // The controller: its control, and for a trigger the threshold, saved once the slider rests.
      await page.getByRole('combobox', { name: 'Чем прицеливаться' }).selectOption('pad');
      await until(async () => (await stored()).AimDevice === 'pad');
      const pad = page.getByRole('combobox', { name: 'Кнопка геймпада' });
      assert.deepEqual(await pad.locator('option').allTextContents(),
        ['левый курок (LT, L2)', 'правый курок (RT, R2)', 'левый бампер (LB, L1)', 'правый бампер (RB, R1)']);
      const threshold = page.getByRole('slider', { name: 'Курок нажат от' });
      assert.equal(await threshold.inputValue(), '20');
      const writes = [];
      page.on('request', (r) => { if (r.method() === 'PUT' && r.url().endsWith('/api/settings')) writes.push(r); });
      await threshold.focus();
      for (let i = 0; i < 5; ++i) await threshold.press('ArrowRight');
      await until(async () => (await stored()).AimThreshold === 25);
      assert.equal(writes.length, 1, 'five steps, one write');
      assert.equal(settingsFile(host).AimThreshold, 25);
      await pad.selectOption('rb');
      await until(async () => (await stored()).AimPad === 'rb');
      assert.equal(await threshold.count(), 0, 'a bumper has no threshold');
      // Typed past the edge: the program's bounds hold.
      await pad.selectOption('lt');
      await page.getByRole('spinbutton', { name: /Курок нажат от/ }).fill('120');
      await page.getByRole('spinbutton', { name: /Курок нажат от/ }).press('Enter');
      await until(async () => (await stored()).AimThreshold === 95);
      // Back to the mouse: the file keeps the other choices for the next time.
      await page.getByRole('combobox', { name: 'Чем прицеливаться' }).selectOption('mouse');
      await until(async () => settingsFile(host).AimDevice === undefined);
      assert.deepEqual([settingsFile(host).AimKey, settingsFile(host).AimThreshold], ['CapsLock', 95]);
    });
  });

  test('another profile while aiming: chosen on the card, stored by name, a deleted one kept and marked', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      const aiming = page.getByRole('combobox', { name: 'Когда показывать прицел' });
      const profile = page.getByRole('combobox', { name: 'Профиль при прицеливании' });
      await aiming.waitFor();
      assert.equal(await profile.count(), 0, 'the choice waits for its mode');
      await aiming.selectOption('profile');
      // The first profile that is not on screen already: the factory state shows «Простая точка».
      await until(async () => written(host).AimProfile === 'Вектор');
      assert.equal(settingsFile(host).Aim, 'profile');
      assert.equal(await profile.inputValue(), 'Вектор');
      assert.deepEqual(await profile.locator('option').allTextContents(), ['Простая точка', 'Вектор', 'Орбита', 'Импульс']);
      await page.getByText('Пока кнопка зажата, на экране этот профиль (например, маленькая точка для прицела), отпустите — вернётся обычный.').waitFor();
      assert.equal(await page.getByRole('combobox', { name: 'Кнопка мыши' }).isEnabled(), true);
      await profile.selectOption('Орбита');
      await until(async () => written(host).AimProfile === 'Орбита');

      // «Орбита» deleted elsewhere: the choice is kept, marked broken, and the card says why.
      const read = await callAPI(host, 'GET', 'state');
      await callAPI(host, 'PUT', 'state', {
        State: { ...read.State, Profiles: read.State.Profiles.filter((p) => p.Name !== 'Орбита') }, Revision: read.Revision,
      });
      assert.deepEqual([settingsFile(host).AimProfile, settingsFile(host).AimProfileBroken], ['Орбита', true]);
      await page.reload();
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByText('Профиль «Орбита» удалён или его название занял другой профиль: пока кнопка зажата, остаётся обычный прицел. Выберите другой профиль.').waitFor();
      assert.deepEqual(await profile.locator('option').allTextContents(), ['«Орбита» — удалён', 'Простая точка', 'Вектор', 'Импульс']);
      assert.equal(await profile.locator('option:checked').textContent(), '«Орбита» — удалён');
      // Another profile picked: the mark and the card's line go.
      await profile.selectOption('Импульс');
      await until(async () => written(host).AimProfile === 'Импульс');
      assert.equal(settingsFile(host).AimProfileBroken, undefined);
      await page.waitForFunction(() => !document.querySelector('#aim').textContent.includes('удалён'));
      // Another mode and back: the choice waits, and comes back as it was.
      await aiming.selectOption('hide');
      await until(async () => written(host).Aim === 'hide');
      assert.equal(await profile.count(), 0);
      assert.equal(settingsFile(host).AimProfile, 'Импульс', 'the choice stays for the next time');
      await aiming.selectOption('profile');
      await until(async () => written(host).Aim === 'profile');
      assert.equal(await profile.inputValue(), 'Импульс');
    });
  });

  test('rules follow a rename made with a deletion in one save; names stay unique', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const read = await callAPI(host, 'GET', 'settings');
      await callAPI(host, 'PUT', 'settings', {
        Settings: { ...read.Settings, Rules: [{ Program: 'o.exe', Profile: 'Орбита' }, { Program: 'v.exe', Profile: 'Вектор' }] },
        Revision: read.Revision,
      });
      const page = await openEditor(context, host);
      const saves = [];
      page.on('request', (r) => { if (r.method() === 'PUT' && r.url().endsWith('/api/state')) saves.push(JSON.parse(r.postData())); });

      // A rename onto a name in use is refused in the dialog, which stays open.
      await page.locator('.profile', { hasText: 'Орбита' }).click();
      await page.getByRole('button', { name: 'Переименовать профиль' }).click();
      await page.locator('#naming-name').fill('Вектор');
      await page.locator('#naming-save').click();
      await page.locator('#naming-error', { hasText: 'Профиль с таким названием уже есть.' }).waitFor();
      await page.locator('#naming-name').fill('Орбита 2');
      await page.locator('#naming-save').click();

      // "Вектор" deleted before the rename was saved: one write holds both.
      await page.locator('.profile', { hasText: 'Вектор' }).click();
      await page.getByRole('tab', { name: 'Стиль' }).click();
      page.once('dialog', (dialog) => dialog.accept());
      await page.getByRole('button', { name: 'Удалить профиль' }).click();
      await until(async () => (await callAPI(host, 'GET', 'state')).State.Profiles.length === 3);
      const both = saves.find((body) => body.State.Profiles.length === 3);
      assert.ok(both, 'a save without "Вектор"');
      assert.deepEqual(saves.flatMap((body) => body.Renames), [{ From: 'Орбита', To: 'Орбита 2' }]);
      await until(async () => settingsFile(host).Rules.length === 2 && settingsFile(host).Rules[1].Broken === true);
      assert.deepEqual(settingsFile(host).Rules, [{ Program: 'o.exe', Profile: 'Орбита 2' }, { Program: 'v.exe', Profile: 'Вектор', Broken: true }]);

      // A new profile under the deleted name does not bring its rule back.
      await page.getByRole('button', { name: 'Создать копию профиля' }).click();
      await page.locator('#naming-name').fill('Вектор');
      await page.locator('#naming-save').click();
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.locator('.rule.broken', { hasText: 'v.exe → «Вектор» · профиль удалён' }).waitFor();
      await page.locator('.rule', { hasText: 'o.exe → «Орбита 2»' }).waitFor();

      // A preset taken again after its copy was edited, and "+" under a name in use, get the
      // next free number.
      const takeMint = async () => {
        await page.getByRole('button', { name: 'Библиотека' }).click();
        await page.locator('#library').getByRole('button', { name: 'Мята', exact: true }).click();
      };
      await takeMint();
      await page.getByRole('tab', { name: 'Стиль' }).click();
      const opacity = page.getByRole('spinbutton', { name: 'Непрозрачность' });
      await opacity.fill('50');
      await opacity.press('Enter');
      await takeMint();
      await page.getByRole('button', { name: 'Создать копию профиля' }).click();
      await page.locator('#naming-name').fill('Мята');
      await page.locator('#naming-save').click();
      await until(async () => (await callAPI(host, 'GET', 'state')).State.Profiles.length === 7);
      assert.deepEqual((await callAPI(host, 'GET', 'state')).State.Profiles.map((p) => p.Name),
        ['Простая точка', 'Орбита 2', 'Импульс', 'Вектор', 'Мята', 'Мята 2', 'Мята 3']);
    });
  });

  test('game rules: added from the running programs or by name, broken when the profile goes, removed', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.locator('#games .screen-status', { hasText: 'На экране активный профиль «Простая точка».' }).waitFor();
      const running = page.getByRole('combobox', { name: 'Запущенная программа' });
      await running.locator('option', { hasText: 'game.exe' }).waitFor({ state: 'attached' });
      await running.selectOption('game.exe');
      await page.getByRole('combobox', { name: 'Профиль' }).selectOption('Орбита');
      await page.getByRole('button', { name: 'Добавить правило' }).click();
      await page.locator('.rule', { hasText: 'game.exe → «Орбита»' }).waitFor();

      await page.getByRole('textbox', { name: 'Или имя файла' }).fill('notepad');
      await page.getByRole('button', { name: 'Добавить правило' }).click();
      await page.locator('#games-error', { hasText: 'Укажите имя файла программы, например game.exe.' }).waitFor();
      await page.getByRole('textbox', { name: 'Или имя файла' }).fill('C:\\Games\\Шутер.exe');
      await page.getByRole('combobox', { name: 'Профиль' }).selectOption('Импульс');
      await page.getByRole('button', { name: 'Добавить правило' }).click();
      await page.locator('.rule', { hasText: 'Шутер.exe → «Импульс»' }).waitFor();
      assert.deepEqual(settingsFile(host).Rules, [{ Program: 'game.exe', Profile: 'Орбита' }, { Program: 'Шутер.exe', Profile: 'Импульс' }]);

      // Renaming "Орбита" in the editor carries its rule; deleting "Импульс" breaks the other.
      await page.locator('.profile', { hasText: 'Орбита' }).click();
      await page.getByRole('button', { name: 'Переименовать профиль' }).click();
      await page.locator('#naming-name').fill('Орбита 2');
      await page.locator('#naming-save').click();
      await until(async () => (await callAPI(host, 'GET', 'settings')).Settings.Rules[0].Profile === 'Орбита 2');
      await page.locator('.profile', { hasText: 'Импульс' }).click();
      await page.getByRole('tab', { name: 'Стиль' }).click();
      page.once('dialog', (dialog) => dialog.accept());
      await page.getByRole('button', { name: 'Удалить профиль' }).click();
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.locator('.rule', { hasText: 'game.exe → «Орбита 2»' }).waitFor({ timeout: 5000 });
      await page.locator('.rule.broken', { hasText: 'Шутер.exe → «Импульс» · профиль удалён' }).waitFor();

      await page.getByRole('button', { name: 'Удалить правило для Шутер.exe' }).click();
      await page.locator('.rule.broken').waitFor({ state: 'detached' });
      assert.deepEqual(settingsFile(host).Rules, [{ Program: 'game.exe', Profile: 'Орбита 2' }]);
      await settled(page); // the deletion is saved 180 ms after it was made
      const state = (await callAPI(host, 'GET', 'state')).State;
      assert.equal(state.Profiles.length, 3);
    });
  });
});
