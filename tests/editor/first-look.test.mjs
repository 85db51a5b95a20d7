// What a player notices in the first minutes: sizes that stay sharp, actions that answer, and
// controls that can be seen and say what they do.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openEditor, callAPI, runEditor, settled, putProfiles } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const slider = (page, name) => page.getByRole('slider', { name });
const exact = (page, name) => page.getByRole('spinbutton', { name: `${name} · точное значение` });

/** Both inputs of a field as numbers. @returns {Promise<[number, number]>} */
async function shown(page, name) {
  return [Number(await slider(page, name).inputValue()), Number(await exact(page, name).inputValue())];
}

/** Opens "Вектор" on the tab «Лучи». */
async function vectorArms(page) {
  await page.getByRole('button', { name: 'Вектор' }).click();
  await page.getByRole('tab', { name: 'Лучи' }).click();
}

describe('sizes stay on whole pixels unless the player asks for less', () => {
  test('arrows on the slider and the exact box step whole pixels; Shift steps quarters; typing keeps quarters', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await vectorArms(page);
      assert.equal(await slider(page, 'Зазор от центра').getAttribute('title'), 'Стрелки и мышь — шаг 1 px, с Shift — 0,25 px.');
      // [field, key, where, value afterwards]: "Вектор" starts with gap 4 and length 9.
      const cases = [
        ['Зазор от центра', 'ArrowUp', 'slider', 5],
        ['Зазор от центра', 'ArrowUp', 'slider', 6],
        ['Зазор от центра', 'Shift+ArrowUp', 'slider', 6.25],
        ['Зазор от центра', 'ArrowLeft', 'slider', 6],
        ['Зазор от центра', 'Shift+ArrowDown', 'exact', 5.75],
        ['Зазор от центра', 'ArrowDown', 'exact', 5],
        ['Длина', 'ArrowDown', 'exact', 8],
      ];
      for (const [name, key, where, value] of cases) {
        await (where === 'slider' ? slider(page, name) : exact(page, name)).press(key);
        assert.deepEqual(await shown(page, name), [value, value], `${name}: ${key} on the ${where}`);
      }
      // From the fractional low end the first step goes to the first whole pixel.
      await exact(page, 'Толщина').fill('0,25');
      await exact(page, 'Толщина').press('Enter');
      assert.deepEqual(await shown(page, 'Толщина'), [0.25, 0.25]);
      await slider(page, 'Толщина').press('ArrowRight');
      assert.deepEqual(await shown(page, 'Толщина'), [1, 1]);
      await slider(page, 'Толщина').press('ArrowLeft');
      assert.deepEqual(await shown(page, 'Толщина'), [0.25, 0.25]);
      await exact(page, 'Толщина').fill('3,75');
      await exact(page, 'Толщина').press('Enter');
      assert.deepEqual(await shown(page, 'Толщина'), [3.75, 3.75]);

      await settled(page);
      const arms = (await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms;
      assert.deepEqual(arms.map((a) => [a.Gap, a.Length, a.Width]), Array(4).fill([5, 8, 3.75]));
    });
  });

  test('a mouse drag lands on whole pixels, also from a fractional value', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await vectorArms(page);
      await exact(page, 'Длина').fill('9,25');
      await exact(page, 'Длина').press('Enter');
      const box = await slider(page, 'Длина').boundingBox();
      const y = box.y + box.height / 2;
      await page.mouse.move(box.x + box.width * 0.3, y);
      await page.mouse.down();
      for (const at of [0.35, 0.43, 0.51, 0.577]) {
        await page.mouse.move(box.x + box.width * at, y);
        const [value] = await shown(page, 'Длина');
        assert.ok(value > 9.25 && Number.isInteger(value), `the drag at ${at} shows ${value}`);
      }
      await page.mouse.up();
      await settled(page);
      const length = (await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms[0].Length;
      assert.deepEqual(await shown(page, 'Длина'), [length, length]);
      assert.ok(Number.isInteger(length), `stored ${length}`);
    });
  });

  test('a value stored as a fraction shows as it is and is not changed by looking at it', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const { State } = await callAPI(host, 'GET', 'state');
      const vector = State.Profiles[1];
      vector.Arms = vector.Arms.map((a) => ({ ...a, Gap: 3.3 }));
      await putProfiles(host, State.Profiles, 1);
      const { Revision } = await callAPI(host, 'GET', 'state');
      const page = await openEditor(context, host);
      await page.getByRole('tab', { name: 'Лучи' }).click();
      assert.deepEqual(await shown(page, 'Зазор от центра'), [3.3, 3.3]);
      await slider(page, 'Зазор от центра').focus();
      await exact(page, 'Зазор от центра').focus();
      await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
      await page.getByRole('tab', { name: 'Лучи' }).click();
      assert.deepEqual(await shown(page, 'Зазор от центра'), [3.3, 3.3]);
      await settled(page);
      const after = await callAPI(host, 'GET', 'state');
      assert.equal(after.Revision, Revision, 'nothing was saved');
      assert.equal(after.State.Profiles[1].Arms[0].Gap, 3.3);
      // The first arrow leaves the fraction for the next whole pixel.
      await slider(page, 'Зазор от центра').press('ArrowUp');
      assert.deepEqual(await shown(page, 'Зазор от центра'), [4, 4]);
    });
  });
});

describe('what the player does gets an answer', () => {
  const alertLine = (page) => page.locator('#alert');

  test('a preset or a code taken says whether it was added or already there; the word goes with the next page', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const count = await page.locator('.profile').count();
      await page.getByRole('button', { name: 'Библиотека' }).click();
      const preset = page.locator('.preset').nth(5);
      const name = await preset.getAttribute('aria-label');
      await preset.click();
      await alertLine(page).filter({ hasText: `Добавлен профиль «${name}».` }).waitFor();
      assert.equal(await page.locator('.profile').count(), count + 1);
      await page.getByRole('button', { name: 'Библиотека' }).click();
      assert.equal(await alertLine(page).isHidden(), true, 'the word goes with the page change');
      await page.locator('.preset').nth(5).click();
      await alertLine(page).filter({ hasText: `Такой профиль уже есть — выбран «${name}».` }).waitFor();
      assert.equal(await page.locator('.profile').count(), count + 1);

      const code = 'CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG';
      const expected = (await callAPI(host, 'POST', 'code', { Code: code })).Profile.Name;
      for (const word of [`Добавлен профиль «${expected}».`, `Такой профиль уже есть — выбран «${expected}».`]) {
        await page.getByRole('button', { name: 'Библиотека' }).click();
        await page.getByRole('textbox', { name: 'Код прицела' }).fill(code);
        await page.getByRole('button', { name: 'Добавить по коду' }).click();
        await alertLine(page).filter({ hasText: word }).waitFor();
      }
      assert.equal(await page.locator('.profile').count(), count + 2);
      // Any action ends the word too.
      await page.getByRole('tab', { name: 'Стиль' }).click();
      assert.equal(await alertLine(page).isHidden(), true, 'the word goes with the next action');
    });
  });

  test('«Код скопирован.» goes with the next page change', async () => {
    await runEditor(browser, {}, async (host, context) => {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.origin });
      const page = await openEditor(context, host);
      await page.waitForFunction(() => document.querySelector('#cs2-code').value !== '');
      await page.getByRole('button', { name: 'Копировать код для CS2' }).click();
      await page.locator('#cs2-note', { hasText: 'Код скопирован.' }).waitFor();
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByRole('button', { name: 'Редактор' }).click();
      await page.getByRole('textbox', { name: 'Код для CS2' }).waitFor();
      assert.equal(await page.locator('#cs2-note').textContent(), '');
    });
  });

  test('the name field counts up to the longest name', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const { NameLength } = await callAPI(host, 'GET', 'limits');
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Переименовать профиль' }).click();
      const field = page.getByRole('textbox', { name: 'Название профиля' });
      const count = page.locator('#naming-count');
      assert.equal(await count.textContent(), `Знаков: ${Array.from(await field.inputValue()).length} из ${NameLength}.`);
      await field.fill('Ночной');
      assert.equal(await count.textContent(), `Знаков: 6 из ${NameLength}.`);
      await field.fill('');
      await field.pressSequentially('я'.repeat(NameLength + 5));
      assert.equal(await field.inputValue(), 'я'.repeat(NameLength));
      assert.equal(await count.textContent(), `Знаков: ${NameLength} из ${NameLength} — длиннее нельзя.`);
    });
  });

  test('a typed exact value moves the crosshair before Enter; Enter in the program field adds the rule', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await vectorArms(page);
      const previews = [];
      page.on('request', (r) => { if (new URL(r.url()).pathname === '/api/preview') previews.push(JSON.parse(r.postData())); });
      await exact(page, 'Длина').click();
      await page.keyboard.press('Control+A');
      await page.keyboard.type('23');
      await page.waitForFunction(() => document.querySelector('#status').dataset.state === 'saved');
      assert.equal(Number(await slider(page, 'Длина').inputValue()), 23);
      assert.equal(await exact(page, 'Длина').inputValue(), '23');
      await settled(page);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles[1].Arms[0].Length, 23);
      assert.equal(previews.at(-1).Arms[0].Length, 23);

      await page.getByRole('button', { name: 'Настройки' }).click();
      const program = page.getByRole('textbox', { name: 'Или имя файла' });
      await program.fill('cs2.exe');
      await program.press('Enter');
      await page.locator('.rule', { hasText: 'cs2.exe → «Вектор»' }).waitFor();
      assert.deepEqual((await callAPI(host, 'GET', 'settings')).Settings.Rules, [{ Program: 'cs2.exe', Profile: 'Вектор' }]);
    });
  });

  test('«Обновить список» says why the list of programs stays empty', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const system = (await callAPI(host, 'GET', 'settings')).System;
      await page.route('**/api/programs', (route) => route.fulfill({ contentType: 'application/json', body: '[]' }));
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByRole('button', { name: 'Обновить список' }).click();
      const why = system === 'Linux'
        ? 'Открытых окон программ не найдено: ни одна программа не показывает окно, или в системе нет оконного менеджера. ' +
          'Запустите игру и обновите список или введите имя файла.'
        : 'Открытых окон программ не найдено. Запустите игру и обновите список или введите имя файла.';
      await page.locator('#games-error', { hasText: why }).waitFor();
      await page.unroute('**/api/programs');
      await page.getByRole('button', { name: 'Обновить список' }).click();
      await page.getByRole('combobox', { name: 'Запущенная программа' }).locator('option', { hasText: 'game.exe' }).waitFor({ state: 'attached' });
      assert.equal(await page.locator('#games-error').textContent(), '');
    });
  });
});

describe('controls that can be seen and say what they do', () => {
  /** Contrast ratio of two CSS colours "rgb(r, g, b)". */
  const ratio = (a, b) => {
    const lum = (css) => {
      const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((v) => {
        const c = v / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [light, dark] = [lum(a), lum(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };

  test('the hidden-crosshair button keeps its contrast under the mouse', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const button = page.getByRole('button', { name: 'Прицел включён' });
      await button.click();
      const hidden = page.getByRole('button', { name: 'Прицел скрыт' });
      await hidden.hover();
      await page.waitForTimeout(0);
      const look = await hidden.evaluate((b) => {
        const own = getComputedStyle(b);
        const icon = getComputedStyle(b.querySelector('svg') || b);
        return { text: own.color, icon: icon.stroke === 'none' ? icon.color : icon.color, fill: own.backgroundColor,
          edge: own.borderTopColor, page: getComputedStyle(b.parentElement).backgroundColor === 'rgba(0, 0, 0, 0)'
            ? getComputedStyle(document.body).backgroundColor : getComputedStyle(b.parentElement).backgroundColor };
      });
      assert.ok(ratio(look.text, look.fill) >= 4.5, `text ${look.text} on ${look.fill}: ${ratio(look.text, look.fill).toFixed(2)}`);
      assert.ok(ratio(look.icon, look.fill) >= 3, `icon ${look.icon} on ${look.fill}`);
      assert.ok(ratio(look.edge, look.page) >= 3, `edge ${look.edge} on the page ${look.page}: ${ratio(look.edge, look.page).toFixed(2)}`);
    });
  });

  test('a dark outline on the default background gets the offer of a background that shows it', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      const offer = page.getByRole('button', { name: 'Плохо видно? Показать на фоне «Серый»' });
      await page.locator('.profile', { hasText: 'Простая точка' }).click();
      await page.locator('#stage-name', { hasText: 'Простая точка' }).waitFor();
      assert.equal(await offer.count(), 0, 'a white dot shows on the relief');
      await page.locator('.profile', { hasText: 'Орбита' }).click();
      await offer.click();
      assert.equal(await page.getByRole('combobox', { name: 'Фон предпросмотра' }).inputValue(), 'grey');
      assert.equal(await offer.count(), 0);
      // On grey, white and the outline #102020 both stand out.
      const fill = await page.evaluate(() => {
        const canvas = document.querySelector('#terrain');
        const [r, g, b] = canvas.getContext('2d').getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data;
        return `rgb(${r}, ${g}, ${b})`;
      });
      assert.ok(ratio(fill, 'rgb(16, 32, 32)') >= 3, `outline on ${fill}`);
      assert.ok(ratio(fill, 'rgb(255, 255, 255)') >= 3, `white on ${fill}`);
    });
  });

  test('names say what the controls do: the dot-and-ring tab, the copy button, delete by the name, no mouse button without hiding', async () => {
    await runEditor(browser, {}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Вектор' }).click();
      assert.deepEqual(await page.getByRole('tab').allTextContents(), ['Лучи', 'Точка и кольцо', 'Стиль']);
      await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
      await page.getByRole('checkbox', { name: 'Центральная точка' }).waitFor();
      // Deleting belongs to the profile, beside its name, on every tab.
      for (const tab of ['Лучи', 'Точка и кольцо', 'Стиль']) {
        await page.getByRole('tab', { name: tab }).click();
        const head = page.locator('#inspector .card-head');
        assert.equal(await head.getByRole('button', { name: 'Удалить профиль' }).isEnabled(), true, tab);
      }
      assert.equal(await page.locator('#params').getByRole('button', { name: 'Удалить профиль' }).count(), 0);

      const count = await page.locator('.profile').count();
      await page.getByRole('button', { name: 'Создать копию профиля' }).click();
      const dialog = page.getByRole('dialog', { name: 'Новый профиль' });
      assert.equal(await dialog.getByRole('textbox', { name: 'Название профиля' }).inputValue(), 'Вектор · копия');
      await dialog.getByRole('button', { name: 'Сохранить' }).click();
      await page.locator('.profile').nth(count).waitFor();

      await page.getByRole('button', { name: 'Настройки' }).click();
      const mode = page.getByRole('combobox', { name: 'Когда показывать прицел' });
      const button = page.getByRole('combobox', { name: 'Кнопка мыши' });
      await mode.selectOption({ label: 'Не прятать' });
      await page.waitForFunction(() => document.querySelector('#aim select:disabled') !== null);
      assert.equal(await button.isDisabled(), true);
      await mode.selectOption({ label: 'Прятать, пока зажата кнопка прицеливания' });
      await page.waitForFunction(() => !document.querySelector('#aim select:disabled'));
      assert.equal(await button.isEnabled(), true);
    });
  });
});
