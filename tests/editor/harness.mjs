// Shared pieces of the browser tests: the test host, Chromium, PNG files and API calls.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { deflateSync, crc32 } from 'node:zlib';
import { chromium } from 'playwright-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const HOST = resolve(ROOT, process.env.VELTRANE_HOST || 'build/native/tests/server/veltrane_host');
export const ARTIFACTS = join(ROOT, 'artifacts/editor');

/**
 * The test data shared by every clone, which no clone holds, found as the C++ tests find it
 * (tests/testing/temp_dir.h): VELTRANE_SHARED when set, else the nearest folder "shared" with a
 * "testdata" in it beside the clone or beside a folder above it; when none is found, the one
 * beside the clone, so that a failure names it. @returns {string}
 */
function sharedDir() {
  if (process.env.VELTRANE_SHARED) return resolve(process.env.VELTRANE_SHARED);
  for (let above = dirname(ROOT); ; above = dirname(above)) {
    if (existsSync(join(above, 'shared', 'testdata'))) return join(above, 'shared');
    if (above === dirname(above)) return join(dirname(ROOT), 'shared');
  }
}
export const SHARED = sharedDir();

/**
 * Starts the test host on a fresh data folder. @param {{displays?:object[], warning?:string}} [options]
 * @returns {Promise<{url:string, origin:string, key:string, dataDir:string, exited:Promise<number>, stop:() => Promise<void>}>}
 */
export async function startHost(options = {}) {
  const dataDir = mkdtempSync(join(tmpdir(), 'veltrane-editor-'));
  const args = [dataDir];
  if (options.displays) args.push('--displays', JSON.stringify(options.displays));
  // The program's warnings: one text or a list; settingsWarnings are mended on the settings page.
  for (const text of [options.warning || []].flat()) args.push('--warning', text);
  for (const text of options.settingsWarnings || []) args.push('--settings-warning', text);
  const child = spawn(HOST, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((done) => child.on('exit', (code) => done(code ?? -1)));
  const lines = createInterface({ input: child.stdout });
  const url = await new Promise((done, fail) => {
    lines.once('line', done);
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`veltrane_host ended with ${code} before printing its address`)));
  });
  const parsed = new URL(url);
  return {
    url, origin: parsed.origin, key: parsed.hash.slice(1), dataDir, exited,
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Calls the host's API from the test. @param {{origin:string, key:string}} host @param {string} method @param {string} route @param {any} [body] @returns {Promise<any>} */
export async function callAPI(host, method, route, body) {
  const response = await fetch(`${host.origin}/api/${route}`, {
    method, headers: { 'X-Veltrane-Key': host.key, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${response.status} ${text.trim()}`);
  return text ? JSON.parse(text) : null;
}

/** The program's own limits as GET /api/limits gives them, from a host started for the asking. @returns {Promise<any>} */
export async function hostLimits() {
  const host = await startHost();
  try {
    return await callAPI(host, 'GET', 'limits');
  } finally {
    await host.stop();
  }
}

/** Headless Chromium with a fresh profile. @returns {Promise<import('playwright-core').Browser>} */
export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

/**
 * Opens the editor of a host in a new page and waits for the first good read.
 * @param {import('playwright-core').BrowserContext} context @param {{url:string}} host
 * @returns {Promise<import('playwright-core').Page>}
 */
export async function openEditor(context, host) {
  const page = await context.newPage();
  await page.goto(host.url);
  await page.locator('#status', { hasText: 'Сохранено локально' }).waitFor();
  return page;
}

/** Waits until the page says that everything is saved (the status line's data-state). @param {import('playwright-core').Page} page */
export function settled(page) {
  return page.locator('#status[data-state="saved"]').waitFor();
}

/** Index of the active profile as the sidebar marks it. @param {import('playwright-core').Page} page @returns {Promise<number>} */
export function activeIndex(page) {
  return page.locator('#profiles .profile').evaluateAll((all) => all.findIndex((b) => b.getAttribute('aria-current') === 'true'));
}

/** The active profile as the program stored it, once the page has saved. @param {import('playwright-core').Page} page @param {{origin:string, key:string}} host */
export async function storedActive(page, host) {
  await settled(page);
  const { State } = await callAPI(host, 'GET', 'state');
  return State.Profiles[State.Active];
}

/** Opens the page "Настройки". @param {import('playwright-core').Page} page */
export async function openSettings(page) {
  await page.getByRole('button', { name: 'Настройки', exact: true }).click();
  await page.locator('#keys dd').first().waitFor();
}

/** Collects the requests of a page that match a method and an API route. @param {import('playwright-core').Page} page @param {string} method @param {string} route @returns {import('playwright-core').Request[]} */
export function recordRequests(page, method, route) {
  const seen = [];
  page.on('request', (request) => {
    if (request.method() === method && new URL(request.url()).pathname === `/api/${route}`) seen.push(request);
  });
  return seen;
}

/**
 * Encodes an RGBA picture as PNG. @param {number} width @param {number} height
 * @param {(x:number, y:number) => number[]} pixel RGBA of one pixel @returns {Buffer}
 */
export function makePNG(width, height, pixel) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) raw.set(pixel(x, y), y * (width * 4 + 1) + 1 + x * 4);
  }
  return pngFile(width, height, 6, deflateSync(raw));
}

/** One PNG chunk with its length and CRC. @param {string} type @param {Buffer} data @returns {Buffer} */
export function pngChunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)) >>> 0, 8 + data.length);
  return out;
}

/**
 * A PNG of 8-bit samples: signature, IHDR, one IDAT holding idat as given (compressed or not,
 * whole or cut), IEND. @param {number} width @param {number} height @param {number} colorType
 * @param {Buffer} idat @param {number} [interlace] @returns {Buffer}
 */
export function pngFile(width, height, colorType, idat, interlace = 0) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, colorType, 0, 0, interlace], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), pngChunk('IHDR', header),
    pngChunk('IDAT', idat), pngChunk('IEND', Buffer.alloc(0))]);
}

/** Makes the artifacts folder. @returns {string} */
export function artifacts() {
  mkdirSync(ARTIFACTS, { recursive: true });
  return ARTIFACTS;
}

/**
 * Runs a test body with a fresh host and browser context, cleaning up whatever happens, and fails
 * on any uncaught script error of the page.
 * @param {import('playwright-core').Browser} browser @param {object} options host options
 * @param {(host:any, context:import('playwright-core').BrowserContext) => Promise<void>} body
 * @param {object} [contextOptions] viewport, locale and the like
 */
export async function runEditor(browser, options, body, contextOptions = {}) {
  const host = await startHost(options);
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, ...contextOptions });
  const errors = [];
  context.on('page', (page) => page.on('pageerror', (error) => errors.push(error.message)));
  try {
    await body(host, context);
    if (errors.length) throw new Error('uncaught script errors: ' + errors.join('; '));
  } finally {
    await context.close();
    await host.stop();
  }
}

/** Uploads PNG bytes through the API and returns the profile that it answers. @param {{origin:string, key:string}} host @param {Buffer} bytes */
export async function uploadPNG(host, bytes) {
  const response = await fetch(`${host.origin}/api/images`, {
    method: 'POST', headers: { 'X-Veltrane-Key': host.key, 'Content-Type': 'image/png' }, body: bytes,
  });
  if (!response.ok) throw new Error(`${response.status} ${(await response.text()).trim()}`);
  return response.json();
}

/** Replaces the program's profiles through the API. @param {{origin:string, key:string}} host @param {any[]} profiles @param {number} active */
export async function putProfiles(host, profiles, active) {
  const state = await callAPI(host, 'GET', 'state');
  state.State.Profiles = profiles;
  state.State.Active = active;
  return callAPI(host, 'PUT', 'state', { State: state.State, Revision: state.Revision });
}

/** Runs a body with the host's stand-ins set through its environment (VELTRANE_HOST_*). @param {Object<string, string>} values @param {() => Promise<void>} body */
export async function withHostEnv(values, body) {
  const saved = Object.fromEntries(Object.keys(values).map((name) => [name, process.env[name]]));
  Object.assign(process.env, values);
  try {
    await body();
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
}
