#!/usr/bin/env node
/**
 * Key on a focused slider in the editor → the crosshair changed on screen, under Wine + Xvfb.
 *
 * Runs the real Veltrane.exe in the end-to-end test's world (tests/e2e/world.mjs: private Xvfb,
 * fresh Wine prefix), opens its editor in headless Chromium, paints the active profile as an
 * opaque dot over the primary monitor's centre, focuses the «Непрозрачность» slider and presses
 * ArrowLeft and ArrowRight in turn, so each press moves the dot's opacity by one step and the
 * centre pixel changes. Each press is timed from just before the key goes to the page to the
 * start of the first screen read that shows the new pixel (bench/centre_watch.py reads the
 * pixel with XGetImage every half millisecond; both sides read CLOCK_MONOTONIC). A second
 * table splits the page's side by its own clock: from the key event to the live frame's and
 * the stage preview's requests leaving and being answered.
 *
 *   node bench/key_latency.mjs [--exe NAME=PATH ...] [--presses 30] [--rounds 3] [--pause 600]
 *
 * Several --exe builds are set side by side: each round gives every build its share of presses,
 * the builds in turn, one program at a time in the same world. Prints a table of median, 90th
 * percentile and worst per build.
 */
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { World, PROGRAMS, SCREENS, until, log } from '../tests/e2e/world.mjs';
import { launch } from '../tests/editor/harness.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const CENTRE = { x: SCREENS[0].width / 2, y: SCREENS[0].height / 2 };

const { values } = parseArgs({
  options: {
    exe: { type: 'string', multiple: true, default: [`Veltrane.exe=${PROGRAMS.veltrane}`] },
    presses: { type: 'string', default: '30' },
    rounds: { type: 'string', default: '3' },
    // ms after each change; the page's save (180 ms later) is over before the next key. Past
    // the service's kThreadIdleLife (2 s) its handler threads have ended before each key.
    pause: { type: 'string', default: '600' },
  },
});
const builds = values.exe.map((given) => {
  const at = given.lastIndexOf('=');
  return at < 0 ? { name: given, path: resolve(given) } : { name: given.slice(0, at), path: resolve(given.slice(at + 1)) };
});
const perRound = Math.ceil(Number(values.presses) / Number(values.rounds));

/** The pixel watcher: every change of the centre pixel, with its time. */
class Watch {
  constructor(display) {
    this.child = spawn('python3', [join(HERE, 'centre_watch.py'), display, String(CENTRE.x), String(CENTRE.y)],
      { stdio: ['pipe', 'pipe', 'inherit'] });
    /** @type {{at: bigint, pixel: string}[]} */
    this.changes = [];
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      const [at, ...rgb] = line.split(' ');
      this.changes.push({ at: BigInt(at), pixel: rgb.join(' ') });
    });
  }

  get pixel() { return this.changes.at(-1)?.pixel; }

  /** The first change after `since` (ns) to a pixel other than `from`. */
  async after(since, from) {
    return until('the centre pixel to change', () =>
      this.changes.find((change) => change.at >= since && change.pixel !== from), 5000, 1);
  }

  stop() { this.child.stdin.end(); }
}

/** The editor's API with the run's key, from Node. */
async function call(url, method, path, body) {
  const [base, key] = url.split('/#');
  const response = await fetch(base + path, {
    method, headers: { 'X-Veltrane-Key': key, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${await response.text()}`);
  return response.status === 204 ? null : response.json();
}

/** An opaque red dot over the centre, no outline, at the offset 0, 0 on the primary monitor. */
async function paint(url) {
  const { State, Revision } = await call(url, 'GET', '/api/state');
  const profile = State.Profiles[State.Active];
  State.Profiles[State.Active] = {
    ...profile, Color: '#ff0000', OutlineColor: '#000000', Outline: 0, Opacity: 100,
    Dot: { ...profile.Dot, On: true, Size: 6, Color: '#ff0000' },
  };
  await call(url, 'PUT', '/api/state', { State: { ...State, X: 0, Y: 0, Visible: true, GameBar: false }, Revision });
}

/** Starts one build with its editor open and the slider focused. */
async function open(world, browser, build) {
  const before = world.urls().length;
  const program = world.start(build.path);
  const url = await until('the editor address', () => world.urls()[before], 30000, 50);
  await paint(url);
  const page = await browser.newPage();
  await page.goto(url);
  await page.locator('#status', { hasText: 'Сохранено локально' }).waitFor();
  await page.getByRole('tab', { name: 'Стиль' }).click();
  const slider = page.getByRole('slider', { name: 'Непрозрачность', exact: true });
  await slider.focus();
  // The page's side of each press: when the key came, when its requests left and were answered.
  await page.evaluate(() => {
    performance.setResourceTimingBufferSize(100000);
    window.keys = [];
    window.addEventListener('keydown', () => window.keys.push(performance.now()), true);
  });
  return { program, page, url };
}

/** Milliseconds from the last key to its live frame's and preview's request and answer. */
function pageSide(page) {
  return page.evaluate(() => {
    const key = window.keys.at(-1);
    const entries = performance.getEntriesByType('resource').filter((entry) => entry.startTime >= key);
    const of = (path) => entries.find((entry) => new URL(entry.name).pathname === path);
    const live = of('/api/live');
    const preview = of('/api/preview');
    return {
      'key -> PUT /api/live sent': live && live.startTime - key,
      'PUT /api/live: queued in the browser': live && live.requestStart - live.startTime,
      'PUT /api/live: connecting': live && live.connectEnd - live.connectStart,
      'PUT /api/live: request sent -> answer begins': live && live.responseStart - live.requestStart,
      'key -> PUT /api/live answered': live && live.responseEnd - key,
      'key -> POST /api/preview sent': preview && preview.startTime - key,
      'key -> POST /api/preview answered': preview && preview.responseEnd - key,
    };
  });
}

async function close(open) {
  await open.page.close();
  await call(open.url, 'POST', '/api/action', { Action: 'exit' });
  await open.program.waitExit(15000);
}

function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.round(share * (sorted.length - 1)))];
}

const world = await new World().open();
const browser = await launch();
const watch = new Watch(world.display);
/** @type {Map<string, number[]>} */
const took = new Map(builds.map((build) => [build.name, []]));
/** @type {Map<string, number[]>} the page's side, per build */
const parts = new Map();
let lost = 0;
try {
  for (let round = 0; round < Number(values.rounds); ++round) {
    for (const build of builds) {
      const run = await open(world, browser, build);
      await until('the dot on screen', () => watch.pixel === '255 0 0', 10000, 20);
      for (let i = 0; i < perRound; ++i) {
        const from = watch.pixel;
        const since = process.hrtime.bigint();
        await run.page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
        try {
          const seen = await watch.after(since, from);
          took.get(build.name).push(Number(seen.at - since) / 1e6);
          await new Promise((done) => setTimeout(done, 250));  // the preview's answer is in
          for (const [part, value] of Object.entries(await pageSide(run.page))) {
            if (value === undefined) continue;
            const key = `${build.name}: ${part}`;
            if (!parts.has(key)) parts.set(key, []);
            parts.get(key).push(value);
          }
        } catch {
          ++lost;
        }
        await new Promise((done) => setTimeout(done, Number(values.pause) + Math.random() * 50));
      }
      await close(run);
      log(`round ${round + 1} ${build.name}: ${took.get(build.name).length} presses timed`);
    }
  }
  console.log(`\n${'build'.padEnd(24)} ${'n'.padStart(4)} ${'median ms'.padStart(10)} ${'p90 ms'.padStart(8)} ${'max ms'.padStart(8)}`);
  const row = (name, values, width) => {
    const sorted = [...values].sort((a, b) => a - b);
    const cell = (value) => (value === undefined ? '-' : value.toFixed(1));
    console.log(`${name.padEnd(width)} ${String(sorted.length).padStart(4)} ${cell(percentile(sorted, 0.5)).padStart(10)} `
      + `${cell(percentile(sorted, 0.9)).padStart(8)} ${cell(sorted.at(-1)).padStart(8)}`);
  };
  for (const [name, values] of took) row(name, values, 24);
  console.log(`\n${'the page\'s side (its own clock)'.padEnd(52)} ${'n'.padStart(4)} ${'median ms'.padStart(10)} `
    + `${'p90 ms'.padStart(8)} ${'max ms'.padStart(8)}`);
  for (const [name, values] of parts) row(name, values, 52);
  if (lost) console.log(`# ${lost} presses were not seen on screen within 5 s`);
} finally {
  watch.stop();
  await browser.close();
  world.close();
}
