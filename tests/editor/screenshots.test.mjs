// The pages at the four layout widths: nothing spills out sideways, the status and the
// show/hide button stay in sight, and a screenshot of each is left in artifacts/editor to look at.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { launch, startHost, artifacts, makePNG } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

/**
 * Checks the layout of the page as it stands and saves a screenshot.
 * @param {import('playwright-core').Page} page @param {number} width @param {string} name
 */
async function look(page, width, name) {
  const layout = await page.evaluate(() => {
    const inside = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return box.width > 0 && box.left >= 0 && box.right <= document.documentElement.clientWidth;
    };
    // Nothing cut and no word broken: every navigation entry and every button shows its whole
    // text on one line, inside the window.
    const cut = [...document.querySelectorAll('.nav, button')].filter((b) => b.offsetParent && b.textContent.trim()).flatMap((b) => {
      const box = b.getBoundingClientRect();
      const problems = [];
      if (b.scrollWidth > b.clientWidth + 1) problems.push('cut');
      // The profile list scrolls sideways on narrow windows: its entries may lie beyond the edge.
      if (box.right > document.documentElement.clientWidth + 1 && !b.closest('.profiles')) problems.push('outside');
      const texts = document.createTreeWalker(b, NodeFilter.SHOW_TEXT);
      for (let node = texts.nextNode(); node; node = texts.nextNode()) {
        const words = node.textContent.trim().split(/\s+/).filter(Boolean);
        if (words.length !== 1) continue;
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        if (lines.size > 1) problems.push('broken inside the word');
      }
      return problems.map((p) => `${b.textContent.trim()}: ${p}`);
    });
    return { scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth, status: inside('status'), visible: inside('visible'), cut };
  });
  assert.deepEqual(layout.cut, [], `${name} at ${width} px`);
  assert.ok(layout.scroll <= layout.client, `${name} at ${width} px: page ${layout.scroll} px wide in ${layout.client} px`);
  assert.ok(layout.status, `${name} at ${width} px: status in sight`);
  assert.ok(layout.visible, `${name} at ${width} px: show/hide button in sight`);
  await page.screenshot({ path: join(artifacts(), `${name}-${width}.png`), fullPage: width <= 900 });
}

test('layout at 1400, 1000, 800, 600 and 390 px, with screenshots', async () => {
  const host = await startHost({ displays: [{ ID: '\\\\.\\DISPLAY1', Width: 1920, Height: 1080, Primary: true, Left: 0, Top: 0 }] });
  try {
    for (const width of [1400, 1000, 800, 600, 390]) {
      const context = await browser.newContext({ viewport: { width, height: 900 } });
      const page = await context.newPage();
      await page.goto(host.url);
      await page.getByRole('button', { name: 'Вектор' }).click();
      await page.locator('#shot:not([hidden])').waitFor();
      await page.waitForTimeout(300);
      await look(page, width, 'editor');
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset').first().waitFor();
      await look(page, width, 'library');
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await look(page, width, 'screen');
      await page.getByRole('button', { name: 'Настройки' }).click();
      await page.getByRole('textbox', { name: 'Или имя файла' }).fill('game.exe');
      await page.getByRole('button', { name: 'Добавить правило' }).click();
      await page.getByRole('button', { name: 'Удалить правило для game.exe' }).waitFor();
      await look(page, width, 'settings');
      await page.getByRole('button', { name: 'Удалить правило для game.exe' }).click();
      await page.getByRole('button', { name: 'Удалить правило для game.exe' }).waitFor({ state: 'detached' });
      await page.getByRole('button', { name: 'Редактор' }).click();
      await page.getByRole('tab', { name: 'Точка и кольцо' }).click();
      await page.locator('#background').selectOption('light');
      await look(page, width, 'layers-light');
      await page.locator('#background').selectOption('relief');
      if (width === 1400) {
        await page.getByRole('button', { name: 'Библиотека' }).click();
        const ring = makePNG(24, 16, (x, y) => (Math.abs(Math.hypot(x - 11.5, y - 7.5) - 6) < 1.2 ? [255, 200, 90, 255] : [0, 0, 0, 0]));
        await page.locator('#import-file').setInputFiles({ name: 'кольцо.png', mimeType: 'image/png', buffer: ring });
        await page.getByRole('dialog').waitFor();
        await page.screenshot({ path: join(artifacts(), 'import-dialog-1400.png') });
        await page.keyboard.press('Escape');
      }
      await context.close();
    }
  } finally {
    await host.stop();
  }
});
