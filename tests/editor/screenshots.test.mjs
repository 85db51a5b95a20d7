// Screenshots of the editor and library pages at the four layout widths, for looking at.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { launch, startHost, artifacts, makePNG } from './harness.mjs';

/** @type {import('playwright-core').Browser} */
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('screenshots at 1400, 1000, 800 and 600 px', async () => {
  const folder = artifacts();
  const host = await startHost({ displays: [{ ID: '\\\\.\\DISPLAY1', Width: 1920, Height: 1080, Primary: true, Left: 0, Top: 0 }] });
  try {
    for (const width of [1400, 1000, 800, 600]) {
      const context = await browser.newContext({ viewport: { width, height: 900 } });
      const page = await context.newPage();
      await page.goto(host.url);
      await page.getByRole('button', { name: 'Вектор' }).click();
      await page.locator('#shot:not([hidden])').waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: join(folder, `editor-${width}.png`), fullPage: width <= 900 });
      await page.getByRole('button', { name: 'Библиотека' }).click();
      await page.locator('.preset').first().waitFor();
      await page.screenshot({ path: join(folder, `library-${width}.png`), fullPage: width <= 900 });
      await page.getByRole('button', { name: 'Экран и вывод' }).click();
      await page.screenshot({ path: join(folder, `screen-${width}.png`), fullPage: width <= 900 });
      await page.getByRole('button', { name: 'Редактор' }).click();
      await page.getByRole('tab', { name: 'Слои' }).click();
      await page.locator('#background').selectOption('light');
      await page.screenshot({ path: join(folder, `layers-light-${width}.png`) });
      await page.locator('#background').selectOption('relief');
      if (width === 1400) {
        await page.getByRole('button', { name: 'Библиотека' }).click();
        const ring = makePNG(24, 16, (x, y) => (Math.abs(Math.hypot(x - 11.5, y - 7.5) - 6) < 1.2 ? [255, 200, 90, 255] : [0, 0, 0, 0]));
        await page.locator('#import-file').setInputFiles({ name: 'кольцо.png', mimeType: 'image/png', buffer: ring });
        await page.getByRole('dialog').waitFor();
        await page.screenshot({ path: join(folder, 'import-dialog-1400.png') });
        await page.keyboard.press('Escape');
      }
      await context.close();
    }
    assert.ok(true);
  } finally {
    await host.stop();
  }
});
