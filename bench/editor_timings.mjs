// Editor timings in headless Chromium against the native test host; prints a table.
//   VELTRANE_HOST=build/native/tests/server/veltrane_host node bench/editor_timings.mjs
// Measurements, not tests: nothing here passes or fails on a number.
import { launch, startHost } from '../tests/editor/harness.mjs';

/** Median and 90th percentile (nearest rank) of a list. @param {number[]} values */
function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const rank = (q) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  return { median: rank(0.5), p90: rank(0.9), n: sorted.length };
}

/** Navigation to the first preview on the stage, one cold and several warm runs. */
async function firstPreview(context, host, runs) {
  const times = [];
  let page;
  for (let i = 0; i < runs; i++) {
    await page?.close();
    page = await context.newPage();
    await page.goto(host.url);
    // A plain observer: a locator would load Playwright's own script while the page starts.
    times.push(await page.evaluate(() => new Promise((resolve) => {
      const mark = () => performance.getEntriesByName('veltrane-first-preview')[0];
      if (mark()) return resolve(mark().startTime);
      new PerformanceObserver((list, observer) => {
        const entry = list.getEntriesByName('veltrane-first-preview')[0];
        if (!entry) return;
        observer.disconnect();
        resolve(entry.startTime);
      }).observe({ type: 'mark' });
    })));
  }
  return { page, cold: times[0], warm: spread(times.slice(1)) };
}

/** One relief redraw of a 900 × 700 stage at DPR 2, median of 15. */
async function reliefRedraw(page) {
  return page.evaluate(async () => {
    const { paintTerrain } = await import('/contours.js');
    const canvas = document.createElement('canvas');
    const runs = [];
    for (let i = 0; i < 15; i++) {
      const start = performance.now();
      paintTerrain(canvas, 900, 700, 2, 'relief');
      canvas.getContext('2d').getImageData(0, 0, 1, 1); // waits until the drawing is rasterised
      runs.push(performance.now() - start);
    }
    return runs;
  });
}

/**
 * Time from a slider's input event to the new preview on screen: the stage picture's address
 * changes and the frame that shows it has been painted (a task queued from that frame's
 * animation callback runs after its paint), and, for comparison with earlier figures, the start
 * of the frame after that one. Changes are 600 ms apart so that each stands alone.
 */
async function inputToPreview(page, changes) {
  await page.getByRole('tab', { name: 'Лучи' }).click();
  await page.waitForTimeout(1000);
  return page.evaluate(async (count) => {
    const slider = document.querySelector('input[type=range][aria-label^="Длина"]');
    const shot = document.querySelector('#shot');
    const painted = [];
    const next = [];
    for (let i = 0; i < count; i++) {
      /** @type {number} */
      let start = 0;
      const shown = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          observer.disconnect();
          requestAnimationFrame(() => {
            setTimeout(() => painted.push(performance.now() - start));
            requestAnimationFrame(resolve);
          });
        });
        observer.observe(shot, { attributes: true, attributeFilter: ['src'] });
      });
      start = performance.now();
      slider.value = String(10 + (i % 10) * 2 + (i % 2) * 0.5);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      await shown;
      next.push(performance.now() - start);
      await new Promise((resolve) => setTimeout(resolve, 600));
    }
    return { painted, next };
  }, changes);
}

const browser = await launch();
const host = await startHost();
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const { page, cold, warm } = await firstPreview(context, host, 4);
  await page.waitForTimeout(1500);
  const relief = spread(await reliefRedraw(page));
  const latency = await inputToPreview(page, 30);
  const painted = spread(latency.painted);
  const next = spread(latency.next);
  const rows = [
    ['navigation → first preview, cold', cold.toFixed(0), '', 1],
    ['navigation → first preview, warm', warm.median.toFixed(0), warm.p90.toFixed(0), warm.n],
    ['relief redraw 900×700 at DPR 2', relief.median.toFixed(1), relief.p90.toFixed(1), relief.n],
    ['input change → new preview painted', painted.median.toFixed(1), painted.p90.toFixed(1), painted.n],
    ['input change → the frame after it begins', next.median.toFixed(1), next.p90.toFixed(1), next.n],
  ];
  console.log('| measurement | median ms | p90 ms | runs |\n|---|---|---|---|');
  for (const row of rows) console.log(`| ${row.join(' | ')} |`);
  await context.close();
} finally {
  await host.stop();
  await browser.close();
}
