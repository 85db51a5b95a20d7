// Crosshair codes in the real editor against the real service: the library's code field, the
// notice of what a code could not carry, and the inspector's CS2 code.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openEditor, recordRequests, callAPI, makePNG, runEditor, uploadPNG, putProfiles, settled, activeIndex, storedActive } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const withEditor = (options, body, contextOptions) => runEditor(browser, options, body, contextOptions);
const codeField = (page) => page.getByRole('textbox', { name: 'Код прицела' });
const codeError = (page) => page.locator('#code-error');
const LIBRARY_FULL = 'Сохранено 64 профиля. Удалите ненужный кнопкой «Удалить профиль» в редакторе, чтобы добавить новый.';

const ALPHABET = 'ABCDEFGHJKLMNOPQRSTUVWXYZabcdefhijkmnopqrstuvwxyz23456789';

/** The 32 bytes of a CS2 code: the characters after "CS" are one number, least significant first. @param {string} code @returns {number[]} */
function cs2Bytes(code) {
  let n = 0n;
  for (const sign of [...code.slice(2)].reverse()) n = n * 57n + BigInt(ALPHABET.indexOf(sign));
  return Array.from({ length: 32 }, (_, i) => Number((n >> BigInt(8 * (31 - i))) & 0xffn));
}

/** A CS2 code of the bytes, byte 0 made the checksum of the rest unless told not to. @param {number[]} bytes @param {boolean} [sum] @returns {string} */
function cs2Code(bytes, sum = true) {
  if (sum) bytes[0] = bytes.slice(1).reduce((total, b) => total + b, 0) % 256;
  let n = bytes.reduce((acc, b) => (acc << 8n) | BigInt(b), 0n);
  let text = 'CS';
  for (let i = 0; i < 44; i++, n /= 57n) text += ALPHABET[Number(n % 57n)];
  return text;
}

const DONK = 'CSmruJvT2oNMbuQTnT7AxpUbmoAippt23rntOEkDXkT7wL';

/** Puts a code into the field and submits it, by Enter or by the button. @param {import('playwright-core').Page} page @param {string} code @param {boolean} enter */
async function submitCode(page, code, enter) {
  if (await page.locator('#library').isHidden()) await page.getByRole('button', { name: 'Библиотека' }).click();
  await codeField(page).fill(code);
  if (enter) await codeField(page).press('Enter');
  else await page.getByRole('button', { name: 'Добавить по коду' }).click();
}

/** Opaque pixels of the picture on the stage. @param {import('playwright-core').Page} page @returns {Promise<number>} */
function stagePixels(page) {
  return page.locator('#shot').evaluate((shot) => {
    const canvas = document.createElement('canvas');
    canvas.width = shot.naturalWidth;
    canvas.height = shot.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(shot, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let count = 0;
    for (let i = 3; i < data.length; i += 4) if (data[i] > 0) count++;
    return count;
  });
}

describe('crosshair codes', () => {
  test('a code of every format adds its profile, opens it with its preview and lists what it lost', async () => {
    // One real code per format and version; the service's own answer is what the page must show.
    const codes = [
      ['CS2, a professional\'s code, nothing lost', DONK],
      ['CS2 as the game copied it: dynamic, split', 'CSvbPubOq37zTGqtsPTP5QTrp5CB4xFXiKRLfzJsm49ZRe'],
      ['CS:GO version 1', 'CSGO-Cn37R-YE7vo-pLCAL-aURmZ-z6zkG'],
      ['CS2 pixel record in CSGO- form, version 3', 'CSGO-MnUCC-89iG7-2cVar-wy7Yn-amCpF'],
      ['version 4, a square ring too thick for a profile', 'CSGO-G8oAC-RyvWc-Hi3CZ-voSwn-QJbfE'],
      ['Valorant defaults: outer lines, outline alpha', '0'],
      ['Valorant cyan cross', '0;P;c;5;h;0;f;0;0t;2;0l;4;0o;2;0a;1;0f;0;1b;0'],
    ];
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      let count = await page.locator('.profile').count();
      for (const [index, [name, code]] of codes.entries()) {
        const expected = await callAPI(host, 'POST', 'code', { Code: code });
        const rendered = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/preview' &&
          JSON.parse(r.request().postData()).Name === expected.Profile.Name);
        await submitCode(page, code, index % 2 === 0);
        assert.equal((await rendered).status(), 200, name);
        await page.locator('#workspace').waitFor();
        assert.equal(await page.locator('#title').textContent(), 'Редактор прицела', name);
        assert.equal(await page.locator('.profile').count(), ++count, name);
        assert.equal(await activeIndex(page), count - 1, name);
        assert.deepEqual(await storedActive(page, host), expected.Profile, name);
        assert.equal(await page.locator('#stage-name').textContent(), expected.Profile.Name, name);
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-current')), 'true', name);
        await page.waitForFunction(() => !document.querySelector('#shot').hidden && document.querySelector('#shot').naturalWidth > 0);
        assert.ok(await stagePixels(page) > 0, name);
        assert.equal(await page.locator('#alert').textContent(), `Добавлен профиль «${expected.Profile.Name}».`, name);
        assert.deepEqual(await page.locator('#code-notice li').allTextContents(), expected.Lost, name);
        if (expected.Lost.length) assert.equal(await page.locator('#code-notice p').textContent(), 'Из кода перенесено не всё:');
        assert.equal(await page.locator('#code-input').inputValue(), '', name);
      }
      await settled(page);
      const saved = (await callAPI(host, 'GET', 'state')).State;
      assert.equal(saved.Profiles.length, count);
      assert.equal(saved.Profiles[count - 1].Name, 'Valorant · 4 px, голубой');

      // The notice goes when another profile is chosen, or with its button.
      await submitCode(page, '0', true);
      await page.locator('#workspace').waitFor();
      assert.equal(await page.locator('.profile').count(), count, 'the same code again selects its profile');
      assert.equal(await activeIndex(page), 9);
      await page.locator('#code-notice li').first().waitFor();
      await page.locator('.profile').first().click();
      assert.equal(await page.locator('#code-notice').textContent(), '');
      await submitCode(page, '0', false);
      await page.getByRole('button', { name: 'Скрыть', exact: true }).click();
      assert.equal(await page.locator('#code-notice').textContent(), '');
      assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-current')), 'true');
    });
  });

  test('a refused code says why beside the field and adds nothing', async () => {
    const valid = cs2Bytes(DONK);
    assert.equal(cs2Code([...valid]), DONK, 'the test\'s own encoder');
    const styleTen = [...valid];
    styleTen[4] = (styleTen[4] & ~0x1f) | 10;
    const wrongSum = [...valid];
    wrongSum[0] ^= 1; // the checksum itself one off
    const cases = [
      ['', 'Вставьте код прицела'],
      ['hello', 'Это не код прицела: код CS2 начинается с «CS», код CS:GO — с «CSGO-», код Valorant — с «0;», код Veltrane — с «VLT-»'],
      ['VLT-AAAA', 'Код Veltrane обрезан: скопируйте его целиком'],
      [DONK.slice(0, 45), 'Код CS2 — это «CS» и ещё 44 буквы или цифры'],
      ['CSGO-11111-22222-33333-44444-55555', 'В коде CS:GO есть знак, которого не бывает в кодах CS'],
      ['CSkSCHQKunGr2yPsJr2U3RTd8ycMA2pEs9jWnxK5KjMmWL', 'Код CS2 повреждён: не сходится контрольная сумма'],
      [cs2Code(wrongSum, false), 'Код CS2 повреждён: не сходится контрольная сумма'],
      [cs2Code(styleTen), 'В коде CS2 значение вне допустимых пределов: стиль = 10 (можно от 0 до 9)'],
      ['0;P;c;9', 'В коде Valorant значение вне допустимых пределов: ключ «c» = 9 (можно от 0 до 8)'],
      ['0;P;0l;21', 'В коде Valorant значение вне допустимых пределов: ключ «0l» = 21 (можно от 0 до 20)'],
    ];
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      const saves = recordRequests(page, 'PUT', 'state');
      assert.equal(await page.locator('#code-input').getAttribute('aria-describedby'), 'code-error');
      assert.equal(await codeError(page).getAttribute('aria-live'), 'polite');
      for (const [code, text] of cases) {
        await submitCode(page, code, true);
        await codeError(page).filter({ hasText: text }).waitFor();
        assert.equal(await codeError(page).textContent(), text, code);
        assert.equal(await page.locator('#library').isVisible(), true, code);
        assert.equal(await codeField(page).inputValue(), code, code);
        await codeError(page).evaluate((line) => { line.textContent = ''; });
      }
      // Without the program: the editor's own words for a lost connection.
      await page.route('**/api/code', (route) => route.abort());
      await submitCode(page, DONK, false);
      await codeError(page).filter({ hasText: 'Нет связи с Велтрейном.' }).waitFor();
      await page.unroute('**/api/code');
      assert.equal(await page.locator('.profile').count(), 4);
      assert.equal(saves.length, 0);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles.length, 4);
    });
  });

  test('with 64 profiles a code selects its twin but adds nothing', async () => {
    await withEditor({}, async (host, context) => {
      const base = (await callAPI(host, 'GET', 'state')).State.Profiles[1];
      const donk = (await callAPI(host, 'POST', 'code', { Code: DONK })).Profile;
      const profiles = Array.from({ length: 63 }, (_, i) => ({ ...base, Name: `Профиль ${i + 1}` }));
      await putProfiles(host, [...profiles, donk], 0);
      const page = await openEditor(context, host);
      await submitCode(page, DONK, true);
      await page.locator('#workspace').waitFor();
      assert.equal(await activeIndex(page), 63);
      await submitCode(page, '0', true);
      await codeError(page).filter({ hasText: LIBRARY_FULL }).waitFor();
      assert.equal(await page.locator('#library').isVisible(), true);
      assert.equal(await page.locator('.profile').count(), 64);
      await settled(page);
      assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles.length, 64);
    });
  });

  test('the inspector shows the service\'s CS2 code of the active profile, follows edits and the monitor, and copies it', async () => {
    const displays = [
      { ID: '\\\\.\\DISPLAY1', Width: 1920, Height: 1080, Primary: true, Left: 0, Top: 0 },
      { ID: '\\\\.\\DISPLAY2', Width: 2560, Height: 1440, Primary: false, Left: 1920, Top: 0 },
    ];
    await withEditor({ displays }, async (host, context) => {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.origin });
      const picture = await uploadPNG(host, makePNG(8, 8, () => [255, 255, 255, 255]));
      const state = (await callAPI(host, 'GET', 'state')).State;
      await putProfiles(host, [...state.Profiles, { ...picture, Name: 'Картинка' }], 1);
      const page = await openEditor(context, host);
      const field = page.getByRole('textbox', { name: 'Код для CS2' });
      const lost = page.locator('#cs2-lost-list li');
      /** Waits until the section shows the service's answer for the active profile. */
      const shows = async (what) => {
        const profile = await storedActive(page, host);
        const expected = await callAPI(host, 'POST', 'code/cs2', profile);
        await page.waitForFunction((code) => document.querySelector('#cs2-code').value === code, expected.Code);
        assert.deepEqual(await lost.allTextContents(), expected.Lost, what);
        assert.equal(await page.locator('#cs2-lost').isVisible(), expected.Lost.length > 0, what);
        return expected.Code;
      };
      const first = await shows('"Вектор"');
      assert.match(first, /^CS[A-HJ-NP-Za-km-z2-9]{44}$/);
      await page.getByRole('button', { name: 'Копировать код для CS2' }).click();
      await page.locator('#cs2-note', { hasText: 'Код скопирован.' }).waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), first);

      await page.getByRole('slider', { name: 'Длина' }).fill('30');
      assert.notEqual(await shows('a longer "Вектор"'), first);
      const at1080 = await field.inputValue();
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.getByRole('combobox', { name: 'Монитор прицела' }).selectOption({ label: 'Экран 2 · 2560 × 1440' });
      await settled(page);
      await page.getByRole('button', { name: 'Редактор' }).click();
      assert.notEqual(await shows('on the 1440-line monitor'), at1080);

      await page.locator('.profile', { hasText: 'Орбита' }).click();
      assert.equal(await field.inputValue(), '', 'no code of the previous profile under the new one');
      await shows('"Орбита"');
      await page.locator('.profile', { hasText: 'Картинка' }).click();
      await page.locator('#cs2-note', { hasText: 'Прицел из картинки нельзя передать кодом CS2' }).waitFor();
      assert.equal(await field.inputValue(), '');
      assert.equal(await page.getByRole('button', { name: 'Копировать код для CS2' }).isDisabled(), true);
      assert.equal(await page.locator('#cs2-lost').isHidden(), true);
      await page.locator('#shot:not([hidden])').waitFor();
      assert.equal(await page.locator('#alert').isHidden(), true, 'a refused code never reaches the alert line');
    });
  });
  test('the inspector shows the Valorant and the Veltrane code; the Veltrane code adds its profile back exactly', async () => {
    await withEditor({}, async (host, context) => {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: host.origin });
      const picture = await uploadPNG(host, makePNG(8, 8, () => [255, 255, 255, 255]));
      const state = (await callAPI(host, 'GET', 'state')).State;
      await putProfiles(host, [...state.Profiles, { ...picture, Name: 'Картинка' }], 1);
      const page = await openEditor(context, host);
      const before = await storedActive(page, host);
      const valorant = await callAPI(host, 'POST', 'code/valorant', before);
      const own = await callAPI(host, 'POST', 'code/veltrane', before);
      assert.match(valorant.Code, /^0;P;/);
      assert.match(own.Code, /^VLT-[A-Za-z0-9_-]+$/);
      await page.waitForFunction(([v, o]) => document.querySelector('#valorant-code').value === v &&
        document.querySelector('#veltrane-code').value === o, [valorant.Code, own.Code]);
      assert.deepEqual(await page.locator('#valorant-lost-list li').allTextContents(), valorant.Lost);
      assert.equal(await page.locator('#valorant-lost').isVisible(), valorant.Lost.length > 0);
      assert.equal(await page.getByRole('textbox', { name: 'Код Veltrane' }).inputValue(), own.Code);
      await page.getByRole('button', { name: 'Копировать код Veltrane' }).click();
      await page.locator('#veltrane-note', { hasText: 'Код скопирован.' }).waitFor();
      assert.equal(await page.locator('#cs2-note').textContent(), '', 'the word stays with its own code');
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), own.Code);

      // The profile changes; the copied code brings the profile as it was, as a new one (named
      // apart, as every added profile whose name is taken).
      await page.getByRole('slider', { name: 'Длина' }).fill('30');
      await page.waitForFunction((code) => document.querySelector('#veltrane-code').value !== code, own.Code);
      await settled(page);
      const count = await page.locator('.profile').count();
      await submitCode(page, own.Code, true);
      await page.locator('#workspace').waitFor();
      assert.equal(await page.locator('.profile').count(), count + 1);
      assert.deepEqual(await storedActive(page, host), { ...before, Name: 'Вектор 2' });
      assert.equal(await page.locator('#code-notice').textContent(), '', 'a Veltrane code loses nothing');

      await page.locator('.profile', { hasText: 'Картинка' }).click();
      await page.locator('#valorant-note', { hasText: 'Прицел из картинки нельзя передать кодом Valorant' }).waitFor();
      await page.locator('#veltrane-note', { hasText: 'Прицел из картинки не помещается в код: картинку можно передать только файлом PNG' }).waitFor();
      assert.equal(await page.getByRole('button', { name: 'Копировать код Veltrane' }).isDisabled(), true);
      assert.equal(await page.getByRole('button', { name: 'Копировать код для Valorant' }).isDisabled(), true);
      assert.equal(await page.locator('#valorant-code').inputValue(), '');
    });
  });

  test('the Overwatch 2 values form adds the profile the service makes of them and lists what it could not match', async () => {
    await withEditor({}, async (host, context) => {
      const page = await openEditor(context, host);
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('#overwatch summary').click();
      const form = page.locator('#overwatch-form');
      await form.getByLabel('Тип').selectOption({ label: 'Перекрестие' });
      await form.getByLabel('Цвет').fill('#00ffff');
      await form.getByLabel('Толщина').fill('2');
      await form.getByLabel('Длина линий').fill('6');
      await form.getByLabel('Зазор в центре').fill('4');
      await form.getByLabel('Непрозрачность, %').fill('100');
      await form.getByLabel('Непрозрачность обводки, %').fill('50');
      await form.getByLabel('Размер точки').fill('0');
      const values = { Type: 'crosshairs', Color: '#00ffff', Thickness: 2, Length: 6, CenterGap: 4, Opacity: 100,
        OutlineOpacity: 50, DotSize: 0, DotOpacity: 0, Scale: true };
      const expected = await callAPI(host, 'POST', 'code/overwatch', values);
      assert.equal(expected.Profile.Name, 'Overwatch 2 · 6 px, голубой');
      const count = await page.locator('.profile').count();
      const sent = page.waitForRequest((r) => new URL(r.url()).pathname === '/api/code/overwatch');
      await page.getByRole('button', { name: 'Добавить из значений' }).click();
      assert.deepEqual(JSON.parse((await sent).postData()), values);
      await page.locator('#workspace').waitFor();
      assert.equal(await page.locator('.profile').count(), count + 1);
      assert.deepEqual(await storedActive(page, host), expected.Profile);
      assert.equal(await page.locator('#code-notice p').textContent(), 'Из значений Overwatch 2 перенесено не всё:');
      assert.deepEqual(await page.locator('#code-notice li').allTextContents(),
        ['Прозрачность обводки не переносится: обводка показана непрозрачной']);

      // Values beyond the game's ranges: the service's reason beside the form, nothing added.
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await form.getByLabel('Толщина').fill('16');
      await page.getByRole('button', { name: 'Добавить из значений' }).click();
      await page.locator('#ow-error', { hasText: 'Значение Overwatch 2 вне допустимых пределов: толщина = 16 (можно от 1 до 15)' }).waitFor();
      assert.equal(await page.locator('.profile').count(), count + 1);
      assert.equal(await page.locator('#library').isVisible(), true);
    });
  });
});
