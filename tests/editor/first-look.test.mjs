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
      await page.getByRole('tab', { name: 'Слои' }).click();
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
