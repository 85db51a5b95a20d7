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

/**
 * When each step towards the first picture ended, in ms from navigation: the page's answer, the
 * script's and the stylesheet's, the state read's request and answer, the preview's request and
 * answer, and the picture on the stage.
 */
function steps() {
  const entries = performance.getEntriesByType('resource');
  const find = (test) => entries.find((entry) => test(new URL(entry.name).pathname));
  const script = find((path) => path.endsWith('.js'));
  const style = find((path) => path.endsWith('.css'));
  const state = find((path) => path === '/api/state');
  const preview = find((path) => path === '/api/preview');
  return {
    page: performance.getEntriesByType('navigation')[0].responseEnd,
    script: script?.responseEnd, style: style?.responseEnd,
    stateSent: state?.startTime, stateBack: state?.responseEnd,
    previewSent: preview?.startTime, previewBack: preview?.responseEnd,
    shown: performance.getEntriesByName('veltrane-first-preview')[0].startTime,
  };
}

/** Navigation to the first preview on the stage, one cold and several warm runs, with their steps. */
async function firstPreview(context, host, runs) {
  const times = [];
  let page;
  for (let i = 0; i < runs; i++) {
    await page?.close();
    page = await context.newPage();
    await page.goto(host.url);
    // A plain observer: a locator would load Playwright's own script while the page starts.
    await page.evaluate(() => new Promise((resolve) => {
      if (performance.getEntriesByName('veltrane-first-preview').length) return resolve();
      new PerformanceObserver((list, observer) => {
        if (!list.getEntriesByName('veltrane-first-preview').length) return;
        observer.disconnect();
        resolve();
      }).observe({ type: 'mark' });
    }));
    times.push(await page.evaluate(steps));
  }
  return { page, cold: times[0], warm: times.slice(1) };
}

/** One relief redraw of the stage as the page makes it (the background choice repaints), median of 15. */
async function reliefRedraw(page) {
  return page.evaluate(async () => {
    const choice = document.querySelector('#background');
    const terrain = document.querySelector('#terrain');
    const runs = [];
    for (let i = 0; i < 15; i++) {
      const start = performance.now();
      choice.value = 'relief';
      choice.dispatchEvent(new Event('change', { bubbles: true }));
      terrain.getContext('2d').getImageData(0, 0, 1, 1); // waits until the drawing is rasterised
      runs.push(performance.now() - start);
    }
    return { runs, size: `${terrain.width}×${terrain.height}` };
  });
}

/**
 * Time from a slider's input event to the new preview on screen: the stage picture's address
 * changes and the frame that shows it has been painted (a task queued from that frame's
 * animation callback runs after its paint), and, for comparison with earlier figures, the start
 * of the frame after that one; also which frame after the input showed it (1: the first).
 *
 * Where in the frame the input comes decides how long it waits for the next frame, whatever the
 * page does: a pause of 600 ms is 36 frames at 60 Hz, so earlier figures had every input just
 * after a frame began, the longest wait there is. Each change here starts at its own phase, a
 * whole number of 2 ms steps (0–14 ms) after a frame began, held by a busy wait; the table gives
 * the inputs at a frame's start apart and all phases together. Changes are 600 ms apart.
 */
async function inputToPreview(page, changes) {
  await page.getByRole('tab', { name: 'Лучи' }).click();
  await page.waitForTimeout(1000);
  return page.evaluate(async (count) => {
    const slider = document.querySelector('input[type=range][aria-label^="Длина"]');
    const shot = document.querySelector('#shot');
    const runs = [];
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    for (let i = 0; i < count; i++) {
      const phase = (i % 8) * 2;
      const began = await frame();
      while (performance.now() < began + phase) { /* held to the phase */ }
      const run = { step: phase, phase: performance.now() - began, painted: 0, next: 0, frame: 0 };
      let frames = 0;
      let counting = true;
      const tick = () => { frames++; if (counting) requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      /** @type {number} */
      let start = 0;
      const shown = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          observer.disconnect();
          requestAnimationFrame(() => {
            run.frame = frames; // the counter's callback of this frame ran first
            counting = false;
            setTimeout(() => { run.painted = performance.now() - start; });
            requestAnimationFrame(resolve);
          });
        });
        observer.observe(shot, { attributes: true, attributeFilter: ['src'] });
      });
      start = performance.now();
      slider.value = String(10 + (i % 10) * 2 + (i % 2) * 0.5);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      await shown;
      run.next = performance.now() - start;
      runs.push(run);
      await new Promise((resolve) => setTimeout(resolve, 600));
    }
    return runs;
  }, changes);
}

/** A table row of a measurement's median and 90th percentile. */
function row(name, values, digits) {
  const { median, p90, n } = spread(values);
  return [name, median.toFixed(digits), p90.toFixed(digits), n];
}

const STEPS = [
  ['page answered', 'page'], ['script arrived', 'script'], ['stylesheet arrived', 'style'],
  ['state read sent', 'stateSent'], ['state read answered', 'stateBack'],
  ['preview sent', 'previewSent'], ['preview answered', 'previewBack'], ['picture on the stage', 'shown'],
];

const browser = await launch();
const host = await startHost();
try {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const { page, cold, warm } = await firstPreview(context, host, 8);
  await page.waitForTimeout(1500);
  const relief = await reliefRedraw(page);
  const latency = await inputToPreview(page, 40);
  const atStart = latency.filter((run) => run.step === 0);
  const firstFrame = latency.filter((run) => run.frame === 1).length;
  const rows = [
    ['navigation → first preview, cold', cold.shown.toFixed(0), '', 1],
    row('navigation → first preview, warm', warm.map((run) => run.shown), 0),
    row(`relief redraw ${relief.size} (the stage at DPR 1)`, relief.runs, 1),
    row('input change → new preview painted, input at a frame\'s start', atStart.map((run) => run.painted), 1),
    row('input change → new preview painted, inputs at 0–14 ms into a frame', latency.map((run) => run.painted), 1),
    row('input change → the frame after it begins, all phases', latency.map((run) => run.next), 1),
  ];
  console.log('| measurement | median ms | p90 ms | runs |\n|---|---|---|---|');
  for (const r of rows) console.log(`| ${r.join(' | ')} |`);
  console.log(`\nThe new preview was painted in the first frame after the input ${firstFrame} of ${latency.length} times.`);
  console.log('\nThe steps to the first preview, ms from navigation:\n');
  console.log('| step | cold | warm median |\n|---|---|---|');
  for (const [name, key] of STEPS) {
    const values = warm.map((run) => run[key]).filter((value) => value !== undefined);
    const median = values.length ? spread(values).median.toFixed(1) : 'none';
    console.log(`| ${name} | ${cold[key] === undefined ? 'none' : cold[key].toFixed(1)} | ${median} |`);
  }
  await context.close();
} finally {
  await host.stop();
  await browser.close();
}
