// The world the end-to-end test runs in: a private Xvfb display, a fresh Wine prefix, a
// stand-in for xdg-open that records what the programs ask the browser to open, screen
// captures of the X root window and the pixel comparisons against the program's frames.
import { spawn, spawnSync } from 'node:child_process';
import {
  chmodSync, closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';
import { ROOT } from '../editor/harness.mjs';

export const ARTIFACTS = join(ROOT, 'artifacts/e2e');
/** The Windows build that holds Veltrane.exe, Veltrane.GameBar.exe and the test helpers. */
export const BUILD = resolve(ROOT, process.env.VELTRANE_WINDOWS_BUILD || 'build/windows');
export const PROGRAMS = {
  veltrane: join(BUILD, 'shell/Veltrane.exe'),
  gameBar: join(BUILD, 'gamebar/Veltrane.GameBar.exe'),
  postMessage: join(BUILD, 'tests/shell/post_message.exe'),
  desktopAnchor: join(BUILD, 'tests/shell/desktop_anchor.exe'),
};

/** Two X screens joined by Xinerama; Wine reports each as a monitor (both have their origin at 0, 0). */
export const SCREENS = [{ width: 1280, height: 1024 }, { width: 1024, height: 768 }];

const started = Date.now();
/** One line of the step log, with the seconds since the test began. @param {string} text */
export function log(text) {
  console.log(`# [${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s] ${text}`);
}

/**
 * Polls until the probe answers something truthy; fails with the last answer after the deadline.
 * @template T @param {string} what @param {() => T | Promise<T>} probe @param {number} [timeout] ms
 * @param {number} [every] ms @returns {Promise<T>}
 */
export async function until(what, probe, timeout = 10000, every = 100) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`timed out after ${timeout} ms waiting for ${what} (last: ${detail})`);
    }
    await new Promise((done) => setTimeout(done, every));
  }
}

/** Runs a program to its end; throws on a non-zero exit. @param {string} command @param {string[]} args @param {object} env */
function run(command, args, env) {
  const result = spawnSync(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'], timeout: 120000, maxBuffer: 64 << 20 });
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} ended with ${result.status ?? result.signal}: ${result.stderr}`);
  }
  return result.stdout;
}

/** Starts Xvfb on a free display that it picks itself. @returns {Promise<{process:import('node:child_process').ChildProcess, display:string}>} */
async function startXvfb() {
  const args = ['-displayfd', '3', '-nolisten', 'tcp', '+xinerama'];
  SCREENS.forEach((screen, index) => args.push('-screen', String(index), `${screen.width}x${screen.height}x24`));
  const xvfb = spawn('Xvfb', args, { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const number = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(text.trim());
    });
    xvfb.once('error', fail);
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended with ${code}`)));
  });
  return { process: xvfb, display: `:${number}` };
}

/** A running Windows program under Wine, with its exit code once it ends. */
export class WineProcess {
  /** @param {string} exe @param {string[]} args @param {object} env @param {import('node:child_process').StdioOptions} [stdio] */
  constructor(exe, args, env, stdio = 'ignore') {
    this.child = spawn('wine', [exe, ...args], { env, stdio });
    this.code = null;
    this.exited = new Promise((done) => this.child.on('exit', (code, signal) => {
      this.code = code ?? signal;
      done(this.code);
    }));
  }

  get running() { return this.code === null; }

  /** @param {number} timeout ms @returns {Promise<number|string>} */
  async waitExit(timeout) {
    await until('the program to end', () => !this.running, timeout, 50);
    return this.code;
  }

  async kill() {
    if (this.running) this.child.kill('SIGKILL');
    await this.exited;
  }
}

/** Linux ids of the processes of env's Wine prefix whose command line holds name. @param {object} env @param {string} name */
function wineProcesses(env, name) {
  const prefix = `WINEPREFIX=${env.WINEPREFIX}\0`;
  const found = [];
  for (const pid of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(name) &&
          readFileSync(`/proc/${pid}/environ`, 'latin1').includes(prefix)) found.push(Number(pid));
    } catch {
      // the process ended while it was read
    }
  }
  return found;
}

/**
 * desktop_anchor.exe, which keeps the Wine desktop open while it runs, as tests/shell/wine_e2e.py's
 * DesktopAnchor does: the Wine server closes a desktop one second after the last program on it
 * ends and takes its name away first, so a program started in that second finds no desktop (seen
 * with `wine reg` under the installer's scenarios), and this test starts Veltrane.exe right after
 * `wine reg`. `end()` is true once it ended as asked and the desktop it kept is the one it found.
 */
class DesktopAnchor {
  /** @param {object} env @param {string} folder */
  async start(env, folder) {
    this.env = env;
    const said = join(folder, 'desktop-anchor.txt');
    // Output to a file: the desktop the anchor starts would hold a pipe open.
    const out = openSync(said, 'w');
    this.process = new WineProcess(PROGRAMS.desktopAnchor, [], env, ['pipe', out, 'ignore']);
    closeSync(out);
    const text = await until('desktop_anchor.exe to say something',
      () => readFileSync(said, 'utf8') || (!this.process.running && `(ended with ${this.process.code})`), 60000);
    // Its C runtime writes the line ending as Windows does.
    if (text !== 'ready\r\n') throw new Error(`desktop_anchor.exe did not start: ${JSON.stringify(text)}`);
    // The desktop's own window is explorer.exe's: the same process at the end shows it stayed open.
    this.owners = wineProcesses(env, 'explorer.exe');
    if (this.owners.length !== 1) throw new Error(`${this.owners.length} explorer.exe beside desktop_anchor.exe, not one`);
    return this;
  }

  /** @returns {Promise<boolean>} */
  async end() {
    const kept = wineProcesses(this.env, 'explorer.exe').includes(this.owners[0]);
    if (this.process.running) this.process.child.stdin.end();
    const code = await Promise.race([this.process.exited, new Promise((done) => setTimeout(done, 15000, 'hung'))]);
    if (code === 'hung') await this.process.kill();
    return kept && code === 0;
  }
}

/**
 * Private display, fresh Wine prefix and xdg-open stand-in, and a desktop kept open from before the
 * first program to the end (DesktopAnchor). `open()` it before use, `close()` after.
 */
export class World {
  async open() {
    this.root = mkdtempSync(join(tmpdir(), 'veltrane-e2e-'));
    const xvfb = await startXvfb();
    this.xvfb = xvfb.process;
    this.display = xvfb.display;
    const bin = join(this.root, 'bin');
    mkdirSync(bin);
    this.urlFile = join(this.root, 'urls.txt');
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${this.urlFile}'\n`);
    chmodSync(join(bin, 'xdg-open'), 0o755);
    this.env = {
      ...process.env,
      DISPLAY: this.display,
      WINEPREFIX: join(this.root, 'prefix'),
      WINEDEBUG: '-all',
      WINEDLLOVERRIDES: 'mscoree,mshtml=',
      PATH: `${bin}:${process.env.PATH}`,
    };
    run('wineboot', ['--init'], this.env);
    // With RandR Wine sees only the first X screen; through Xinerama it sees both heads.
    run('wine', ['reg', 'add', 'HKCU\\Software\\Wine\\X11 Driver', '/v', 'UseXRandR', '/t', 'REG_SZ', '/d', 'N', '/f'], this.env);
    this.anchor = await new DesktopAnchor().start(this.env, this.root);
    const users = readdirSync(join(this.env.WINEPREFIX, 'drive_c/users')).filter((name) => name !== 'Public');
    this.local = join(this.env.WINEPREFIX, 'drive_c/users', users[0], 'AppData/Local');
    const family = readFileSync(join(ROOT, 'shell/package_family.h'), 'utf8').match(/kWidgetPackageFamily\[\] = L"([^"]+)"/)[1];
    this.profilesPath = join(this.local, 'Veltrane/profiles.json');
    this.framePath = join(this.local, 'Packages', family, 'LocalState/reticle.bin');
    rmSync(ARTIFACTS, { recursive: true, force: true });
    mkdirSync(ARTIFACTS, { recursive: true });
    this.shots = 0;
    return this;
  }

  /** @param {string} exe @param {...string} args @returns {WineProcess} */
  start(exe, ...args) { return new WineProcess(exe, args, this.env); }

  /** Posts a window message to the overlay window, as the hotkeys do. @param {number} message @param {number} wParam */
  post(message, wParam) {
    run('wine', [PROGRAMS.postMessage, `0x${message.toString(16)}`, String(wParam)], this.env);
  }

  /** Every address handed to the browser so far. @returns {string[]} */
  urls() {
    return existsSync(this.urlFile) ? readFileSync(this.urlFile, 'utf8').split('\n').filter(Boolean) : [];
  }

  /** xdotool on the private display. @param {...string} args @returns {string} */
  xdotool(...args) { return String(run('xdotool', args, this.env)); }

  /** The root window as RGB. @returns {Screen} */
  capture() {
    const ppm = run('import', ['-display', this.display, '-window', 'root', '-depth', '8', 'ppm:-'], this.env);
    return new Screen(ppm);
  }

  /** The next numbered artifact path, NN-name.png. @param {string} name @returns {string} */
  artifact(name) { return join(ARTIFACTS, `${String(++this.shots).padStart(2, '0')}-${name}.png`); }

  /** Saves the screen into the artifacts. @param {string} name @returns {string} */
  snapshot(name) {
    const path = this.artifact(name);
    spawnSync('import', ['-display', this.display, '-window', 'root', path], { env: this.env });
    return path;
  }

  readProfiles() { return JSON.parse(readFileSync(this.profilesPath, 'utf8')); }

  /**
   * Ends whatever `open` got as far as starting, and removes the temporary folder; then fails if
   * the desktop closed during the run or its anchor did not end as asked.
   */
  async close() {
    const anchored = this.anchor ? await this.anchor.end() : true;
    if (this.env) spawnSync('wineserver', ['-k'], { env: this.env });
    this.xvfb?.kill();
    if (this.root) {
      if (!process.env.VELTRANE_E2E_KEEP) rmSync(this.root, { recursive: true, force: true });
      else log(`kept ${this.root} (display ${this.display})`);
    }
    if (!anchored) throw new Error('the desktop closed during the run, or desktop_anchor.exe did not end with 0 when asked');
  }
}

/** A capture of the X root window: RGB rows. */
export class Screen {
  /** @param {Buffer} ppm binary PPM (P6, maxval 255) */
  constructor(ppm) {
    const header = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    if (!header) throw new Error('the capture is not a binary PPM');
    this.width = Number(header[1]);
    this.height = Number(header[2]);
    this.pixels = ppm.subarray(header[0].length);
  }

  /** @param {number} x @param {number} y @returns {number[]} RGB; black outside the screen */
  at(x, y) {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return [0, 0, 0];
    const i = (y * this.width + x) * 3;
    return [this.pixels[i], this.pixels[i + 1], this.pixels[i + 2]];
  }

  /** True when no pixel of the square of the given half-side around a point is lit. */
  blank(cx, cy, half) {
    for (let y = cy - half; y < cy + half; y++) {
      for (let x = cx - half; x < cx + half; x++) if (this.at(x, y).some((c) => c !== 0)) return false;
    }
    return true;
  }
}

/** A frame: straight-alpha RGBA rows. @typedef {{width:number, height:number, rgba:Buffer}} Frame */

/** Decodes the 8-bit, non-interlaced RGB or RGBA PNG that the program's encoder writes. @param {Buffer} data @returns {Frame} */
export function decodePNG(data) {
  if (data.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0; let height = 0; let channels = 4;
  const idat = [];
  for (let pos = 8; pos < data.length;) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || ![2, 6].includes(body[9]) || body[12] !== 0) throw new Error('unexpected PNG format');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a); const pb = Math.abs(p - b); const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      for (let k = 0; k < 3; k++) rgba[o + k] = line[x * channels + k];
      rgba[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, rgba };
}

/**
 * Compares the screen with a frame premultiplied over the black root window, the frame's aim
 * point (the corner shared by its four central pixels) on (cx, cy).
 * @param {Screen} screen @param {Frame} frame @param {number} cx @param {number} cy @param {number} [tolerance]
 * @returns {{bad:number, lit:number}} pixels that differ by more than the tolerance, and lit pixels of the frame
 */
export function compareFrame(screen, frame, cx, cy, tolerance = 2) {
  const left = cx - frame.width / 2;
  const top = cy - frame.height / 2;
  let bad = 0; let lit = 0;
  for (let y = 0; y < frame.height; y++) {
    for (let x = 0; x < frame.width; x++) {
      const i = (y * frame.width + x) * 4;
      const alpha = frame.rgba[i + 3];
      const want = [0, 1, 2].map((k) => Math.floor((frame.rgba[i + k] * alpha + 127) / 255));
      const got = screen.at(left + x, top + y);
      if (want.some((c) => c > 0)) lit++;
      if (want.some((c, k) => Math.abs(c - got[k]) > tolerance)) bad++;
    }
  }
  return { bad, lit };
}
