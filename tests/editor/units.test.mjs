// Pure helpers of the editor's modules, imported as the page imports them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as helpers from '../../editor/helpers.js';
import * as contours from '../../editor/contours.js';
import * as controls from '../../editor/controls.js';
import * as library from '../../editor/library.js';
import * as png from '../../editor/png.js';

const app = helpers;

test('clampStep snaps to the step and the bounds without float noise', () => {
  const cases = [
    // value, low, high, step, expected
    [100, 0.25, 20, 0.25, 20],
    [0.3, 0.25, 20, 0.25, 0.25],
    [0.4, 0.25, 20, 0.25, 0.5],
    [0, 0.25, 20, 0.25, 0.25],
    [-200, -180, 180, 0.25, -180],
    [33.333, 0, 100, 0.1, 33.3],
    [0.7, 0, 100, 0.1, 0.7],
    [50.06, 0, 100, 0.1, 50.1],
    [4096.4, -4096, 4096, 1, 4096],
    [-4097, -4096, 4096, 1, -4096],
    [12.5, 1, 160, 1, 13],
    [5.9, 0, 6, 0.25, 6],
  ];
  for (const [value, low, high, step, expected] of cases) {
    assert.equal(app.clampStep(value, low, high, step), expected, `${value} in ${low}..${high} by ${step}`);
  }
  for (let i = 0; i <= 1000; i++) {
    const v = app.clampStep(i * 0.1, 0, 100, 0.1);
    assert.equal(String(v).replace(/^\d+\.?/, '').length <= 1, true, `${i} → ${v}`);
  }
});

test('stepFrom leaves a fraction for the next multiple of the stride, inside the bounds', () => {
  const cases = [
    // value, up, stride, low, high, expected
    [0.25, true, 1, 0.25, 80, 1],
    [1, false, 1, 0.25, 80, 0.25],
    [3.5, true, 1, 0, 64, 4],
    [3.5, false, 1, 0, 64, 3],
    [4, true, 1, 0, 64, 5],
    [3.3, true, 0.25, 0, 64, 3.5],
    [0.7, true, 0.1, 0, 100, 0.8],
    [0.7, false, 0.1, 0, 100, 0.6],
    [80, true, 1, 0.25, 80, 80],
    [-179.5, false, 1, -180, 180, -180],
  ];
  for (const [value, up, stride, low, high, expected] of cases) {
    assert.equal(app.stepFrom(value, up, stride, low, high), expected, `${value} ${up ? 'up' : 'down'} by ${stride}`);
  }
});

test('the stage offers the background on which the faintest colour of a crosshair shows most', () => {
  assert.equal(app.contrastRatio('#FFFFFF', '#000000'), 21);
  assert.equal(app.contrastRatio('#102020', '#102020'), 1);
  const drawnWith = (armColour, outline, outlineColour, ImageID = '') => ({
    ImageID, Color: armColour, Outline: outline, OutlineColor: outlineColour,
    Arms: [{ On: true }, { On: true }, { On: false }, { On: false }], Dot: { On: false, Color: '#000000' }, Ring: { On: false, Color: '#000000' },
  });
  const cases = [
    // profile, current background, offered
    [drawnWith('#FFFFFF', 0.75, '#102020'), 'relief', 'grey'],
    [drawnWith('#FFFFFF', 0, '#102020'), 'relief', ''],
    [drawnWith('#FFFFFF', 0, '#102020'), 'light', 'dark'],
    [drawnWith('#102020', 0, '#FFFFFF'), 'relief', 'light'],
    [drawnWith('#FFFFFF', 0.75, '#102020'), 'grey', ''],
    [drawnWith('#102020', 0, '#FFFFFF', 'picture'), 'relief', ''],
  ];
  for (const [profile, current, offered] of cases) {
    assert.equal(app.clearerBackground(profile, current, contours.FILLS, 1.6), offered, `${profile.Color}/${profile.Outline} on ${current}`);
  }
});

test('cut counts code points', () => {
  assert.equal(app.cut('Привет, мир', 6), 'Привет');
  assert.equal(app.cut('😀😀😀', 2), '😀😀');
  assert.equal(app.cut('абв', 40), 'абв');
});

test('profile glyph follows arms, ring, dot and image', () => {
  const base = {
    Color: '#111111', ImageID: '',
    Arms: [{ On: false }, { On: false }, { On: false }, { On: false }],
    Dot: { On: true, Color: '#333333' }, Ring: { On: false, Color: '#222222' },
  };
  assert.deepEqual(app.profileGlyph(base), { color: '#333333', icon: 'dot' });
  const ring = { ...base, Ring: { On: true, Color: '#222222' } };
  assert.deepEqual(app.profileGlyph(ring), { color: '#222222', icon: 'ring' });
  const cross = { ...ring, Arms: [{ On: false }, { On: true }, { On: false }, { On: false }] };
  assert.deepEqual(app.profileGlyph(cross), { color: '#111111', icon: 'cross' });
  assert.deepEqual(app.profileGlyph({ ...cross, ImageID: 'a'.repeat(64) }), { color: '#111111', icon: 'image' });
});

test('monitor options name displays and keep a disconnected choice', () => {
  const list = [{ ID: '\\\\.\\DISPLAY1', Width: 1920, Height: 1080 }, { ID: '\\\\.\\DISPLAY2', Width: 2560, Height: 1440 }];
  assert.deepEqual(controls.monitorOptions(list, ''), [
    ['', 'Основной монитор'], ['\\\\.\\DISPLAY1', 'Экран 1 · 1920 × 1080'], ['\\\\.\\DISPLAY2', 'Экран 2 · 2560 × 1440'],
  ]);
  assert.deepEqual(controls.monitorOptions(list, '\\\\.\\DISPLAY2').length, 3);
  assert.deepEqual(controls.monitorOptions([], '\\\\.\\DISPLAY9'), [['', 'Основной монитор'], ['\\\\.\\DISPLAY9', 'Отключён · используется основной']]);
});

test('marching squares: one cell, corner order and pairing', () => {
  const segments = (corners, level) => { const out = []; contours.cellSegments(corners, level, 10, 20, 4, out); return out; };
  assert.deepEqual(segments([0, 0, 0, 0], 0.5), []);
  assert.deepEqual(segments([1, 1, 1, 1], 0.5), []);
  // Only the top left corner is high: the crossing on the top edge joins the one on the left edge.
  assert.deepEqual(segments([1, 0, 0, 0], 0.5), [12, 20, 10, 22]);
  // Interpolation: level 0.25 between 1 (top left) and 0 (top right) lies at 3/4 of the edge.
  assert.deepEqual(segments([1, 0, 0, 0], 0.25).slice(0, 2), [13, 20]);
  // A saddle gives four crossings joined in walk order: top+right, bottom+left.
  assert.deepEqual(segments([1, 0, 1, 0], 0.5), [12, 20, 14, 22, 12, 24, 10, 22]);
  // A corner exactly at the level counts as above.
  assert.equal(segments([0.5, 0, 0, 0], 0.5).length, 4);
});

test('contours of a cone are closed circles at the right radius', () => {
  const spacing = 1, size = 41, centre = 20.37; // off the grid, so no level runs through a sample exactly
  const values = new Float64Array(size * size);
  for (let r = 0; r < size; r++) for (let c = 0; c < size; c++) values[r * size + c] = -Math.hypot(c - centre, r - centre);
  const { major, minor } = contours.contours({ cols: size, rows: size, spacing, values }, 2.5, 22);
  // Levels 2.5·k: k divisible by 4 (radius 10, 20) are major, the others minor.
  const radius = (line) => Math.round(Math.hypot(line[0] - centre, line[1] - centre) * 2) / 2;
  const radii = (lines) => [...new Set(lines.map(radius))].sort((a, b) => a - b);
  assert.deepEqual(radii(major), [10, 20]);
  assert.deepEqual(radii(minor), [2.5, 5, 7.5, 12.5, 15, 17.5, 22.5, 25, 27.5]);
  // Circles inside the field come out whole, as one line each that ends where it began;
  // from radius 20 on they reach past the field and are cut into open arcs.
  for (const line of [...major, ...minor].filter((l) => radius(l) < 20)) {
    assert.equal(major.concat(minor).filter((l) => radius(l) === radius(line)).length, 1);
    assert.deepEqual(line.slice(-2), line.slice(0, 2));
    for (let i = 0; i < line.length; i += 2) assert.ok(Math.abs(Math.hypot(line[i] - centre, line[i + 1] - centre) - radius(line)) < 0.1);
  }
  const arcs = minor.filter((l) => radius(l) === 25);
  assert.ok(arcs.length >= 2 && arcs.every((l) => l[0] !== l[l.length - 2] || l[1] !== l[l.length - 1]));
});

test('joining segments: chains, a loop, and segments that meet no other', () => {
  // Three segments in a row given out of order, a triangle, and a lone segment.
  const points = [1, 0, 2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 10, 0, 11, 0, 11, 0, 10, 1, 10, 1, 10, 0, 20, 0, 21, 0];
  const ends = [1, 2, 0, 1, 2, 3, 10, 11, 11, 12, 12, 10, 20, 21];
  const lines = contours.joinSegments(points, ends);
  assert.equal(lines.length, 3);
  const row = lines.find((l) => l.includes(3));
  assert.ok(JSON.stringify(row) === JSON.stringify([0, 0, 1, 0, 2, 0, 3, 0]) || JSON.stringify(row) === JSON.stringify([3, 0, 2, 0, 1, 0, 0, 0]));
  const loop = lines.find((l) => l.includes(11));
  assert.equal(loop.length, 8);
  assert.deepEqual(loop.slice(-2), loop.slice(0, 2));
  assert.deepEqual(lines.find((l) => l.includes(20)), [20, 0, 21, 0]);
});

test('relief contours cover a stage and levels stay within ±22 steps', () => {
  const field = contours.reliefField(900, 700, 7);
  assert.equal(field.cols, 130);
  assert.equal(field.rows, 101);
  assert.equal(field.values[0], contours.reliefHeight(0, 0));
  const { major, minor } = contours.reliefContours(900, 700);
  const points = (lines) => lines.reduce((sum, line) => sum + line.length / 2, 0);
  assert.ok(major.length > 10 && points(minor) > points(major) && points(major) > 1000);
  for (const line of [...major, ...minor]) {
    assert.ok(line.length >= 4);
    for (let i = 0; i < line.length; i += 2) {
      assert.ok(line[i] >= 0 && line[i] <= 910 && line[i + 1] >= 0 && line[i + 1] <= 707);
    }
  }
});

test('library chips, Russian search and identical profile lookup', () => {
  const entries = [
    { Category: 'Точки', Profile: { Name: 'Простая точка' } },
    { Category: 'Точки', Profile: { Name: 'Мята' } },
    { Category: 'Кресты', Profile: { Name: 'Крест с точкой' } },
    { Category: 'Кольца', Profile: { Name: 'Тонкое кольцо' } },
  ];
  assert.deepEqual(library.categoryCounts(entries), [
    { name: 'Все', count: 4 }, { name: 'Точки', count: 2 }, { name: 'Кресты', count: 1 }, { name: 'Кольца', count: 1 },
  ]);
  const names = (chosen, search) => library.matchingCards(entries, chosen, search).map((e) => e.Profile.Name);
  for (const search of ['точка', 'ТОЧКА', '  Точка ', 'тОчКа']) assert.deepEqual(names('Все', search), ['Простая точка']);
  assert.deepEqual(names('Все', 'точк'), ['Простая точка', 'Мята', 'Крест с точкой']); // "Мята" is in "Точки"
  assert.deepEqual(names('Кресты', ''), ['Крест с точкой']);
  assert.deepEqual(names('Все', 'ёжик'), []);
  const a = { Name: 'A', Arms: [1, 2], Dot: { On: true } };
  assert.equal(helpers.sameProfile([{ Name: 'B' }, JSON.parse(JSON.stringify(a))], a), 1);
  assert.equal(helpers.sameProfile([{ ...a, Dot: { On: false } }], a), -1);
});

/** 24 header bytes of a PNG of the given size, with an optional broken part. */
function header(width, height, { signature = 0x89504e47, type = 'IHDR' } = {}) {
  const bytes = new Uint8Array(24);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, signature);
  view.setUint32(4, 0x0d0a1a0a);
  view.setUint32(8, 13);
  for (let i = 0; i < 4; i++) bytes[12 + i] = type.charCodeAt(i);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return bytes;
}

test('PNG header checks at the program\'s limits, the text naming them', async () => {
  const { hostLimits } = await import('./harness.mjs');
  const { Upload } = await hostLimits();
  const wrongType = 'Выберите файл в формате PNG.';
  const tooBig = 'Допустимый PNG — до 8 мегапикселей и 8192 px по стороне.';
  const cases = [
    [header(8192, 1024), ''],
    [header(8192, 1), ''],
    [header(1, 8192), ''],
    [header(2896, 2896), ''],
    [header(8193, 1), tooBig],
    [header(1, 8193), tooBig],
    [header(4096, 2049), tooBig],
    [header(9000, 10), tooBig],
    [header(0, 10), tooBig],
    [header(10, 0), tooBig],
    [header(10, 10).slice(0, 23), wrongType],
    [header(10, 10, { signature: 0x89504e48 }), wrongType],
    [header(10, 10, { type: 'IDAT' }), wrongType],
    [header(10, 10, { type: 'ihdr' }), wrongType],
    [new TextEncoder().encode('this is no picture, just text'), wrongType],
  ];
  for (const [bytes, error] of cases) assert.equal(png.readPNGHeader(bytes, Upload).error, error);
  assert.deepEqual(png.readPNGHeader(header(20, 10), Upload), { width: 20, height: 10, error: '' });
});

test('a profile added under a name in use gets the first free number, within 40 characters', () => {
  const profiles = (...names) => names.map((Name) => ({ Name }));
  const cases = [
    ['Вектор', profiles('Орбита'), 'Вектор'],
    ['Вектор', profiles('Вектор'), 'Вектор 2'],
    ['Вектор', profiles('Вектор', 'Вектор 2', 'Вектор 4'), 'Вектор 3'],
    ['я'.repeat(40), profiles('я'.repeat(40)), 'я'.repeat(38) + ' 2'],
    ['я'.repeat(39) + ' ', profiles('я'.repeat(39) + ' '), 'я'.repeat(38) + ' 2'],
  ];
  for (const [name, list, expected] of cases) assert.equal(helpers.freeName(name, list, 40), expected, name.slice(0, 12));
});

test('import defaults: name, size, board fit and click position', () => {
  const names = [['cross.png', 'cross'], ['CROSS.PNG', 'CROSS'], ['.png', 'Мой PNG'], ['.PnG', 'Мой PNG'], ['a.png.png', 'a.png'],
    ['прицел', 'прицел'], ['я'.repeat(50) + '.png', 'я'.repeat(40)], ['😀'.repeat(41), '😀'.repeat(40)]];
  for (const [file, name] of names) assert.equal(png.importName(file, 40), name, file.slice(0, 12));
  assert.equal(png.startSize(20, 10), 20);
  assert.equal(png.startSize(200, 100), 32);
  assert.equal(png.startSize(5, 31), 31);
  assert.deepEqual(png.fitBoard(20, 10), { width: 208, height: 104 });
  assert.deepEqual(png.fitBoard(10, 20), { width: 76, height: 152 });
  assert.deepEqual(png.fitBoard(8192, 1), { width: 208, height: 1 });
  assert.equal(png.clickPercent(104, 208), 50);
  assert.equal(png.clickPercent(-3, 208), 0);
  assert.equal(png.clickPercent(300, 208), 100);
  assert.equal(png.clickPercent(1, 3), 33.3);
});

test('typed numbers: comma or point, typographic minus, and the hint for each correction', () => {
  const cases = [['7,5', 7.5], [' 8.25 ', 8.25], ['−3', -3], ['+2', 2], [',5', 0.5], ['12,', 12], ['', NaN], ['7,5,1', NaN], ['1e3', NaN], ['abc', NaN], ['7 5', NaN]];
  for (const [text, value] of cases) assert.deepEqual(controls.readNumber(text), value, text);
  const range = { low: 0.25, high: 20, step: 0.25 };
  assert.equal(controls.correction(7.5, 7.5, range), '');
  assert.equal(controls.correction(100, 20, range), 'Наибольшее значение — 20.');
  assert.equal(controls.correction(0, 0.25, range), 'Наименьшее значение — 0,25.');
  assert.equal(controls.correction(0.3, 0.25, range), 'Округлено до шага 0,25.');
});

test('PNG pixel check: chunk walk, scanline sizes and cut or damaged data', async () => {
  const { deflateSync } = await import('node:zlib');
  const { pngFile } = await import('./harness.mjs');
  const file = (width, height, colorType, raw, interlace = 0) => new Uint8Array(pngFile(width, height, colorType, raw, interlace));
  // Rows of 1 filter byte and width × channels bytes. A 3 × 3 interlaced picture has passes 1, 4, 5, 6
  // and 7 of 1 × 1, 1 × 1, 2 × 1, 1 × 2 and 3 × 1 pixels.
  assert.equal(png.scanlineBytes(20, 10, 8, 6, false), 10 * 81);
  assert.equal(png.scanlineBytes(3, 3, 8, 0, true), 2 + 2 + 3 + 2 * 2 + 4);
  assert.equal(png.scanlineBytes(9, 1, 1, 0, false), 3);
  assert.equal(png.scanlineBytes(4, 4, 8, 5, false), -1);
  const raw = Buffer.alloc(10 * 81);
  const good = file(20, 10, 6, deflateSync(raw));
  assert.deepEqual(png.pngChunks(good).map((c) => c.type), ['IHDR', 'IDAT', 'IEND']);
  assert.equal(await png.pixelsReadable(good), true);
  const damaged = good.slice();
  damaged[40] ^= 1; // inside IDAT: its CRC no longer matches
  const cases = [
    ['cut inside IDAT', good.subarray(0, good.length - 20)],
    ['no IEND', good.subarray(0, good.length - 12)],
    ['damaged byte', damaged],
    ['short stream', file(20, 10, 6, deflateSync(raw.subarray(0, 800)))],
    ['cut stream', file(20, 10, 6, deflateSync(raw).subarray(0, 8))],
    ['no IDAT', file(20, 10, 6, Buffer.alloc(0)).filter(() => true)],
  ];
  for (const [name, bytes] of cases) assert.equal(await png.pixelsReadable(bytes), false, name);
});

test('the editor files: all bundled, every module reached from the page, no variables at the top level', async () => {
  const { readFileSync, readdirSync } = await import('node:fs');
  const folder = new URL('../../editor/', import.meta.url);
  const listed = readFileSync(new URL('CMakeLists.txt', folder), 'utf8').match(/set\(VELTRANE_EDITOR_FILES([^)]*)\)/)[1].trim().split(/\s+/);
  const present = readdirSync(folder).filter((name) => name !== 'CMakeLists.txt');
  assert.deepEqual([...listed].sort(), [...present].sort(), 'every file of the folder is a source of the bundle');
  const page = readFileSync(new URL('index.html', folder), 'utf8');
  assert.deepEqual([...page.matchAll(/<script[^>]*>/g)].map((m) => m[0]), ['<script type="module" src="app.js">']);
  const reached = new Set();
  const visit = (name) => {
    if (reached.has(name)) return;
    reached.add(name);
    const text = readFileSync(new URL(name, folder), 'utf8');
    for (const m of text.matchAll(/^import [^;]*? from '\.\/([a-z0-9-]+\.js)';$/gm)) visit(m[1]);
  };
  visit('app.js');
  assert.deepEqual([...reached].sort(), present.filter((name) => name.endsWith('.js')).sort(), 'no module left unused');
  for (const name of reached) {
    const text = readFileSync(new URL(name, folder), 'utf8');
    const mutable = text.match(/^(let|var) .*$/gm) || [];
    assert.deepEqual(mutable, [], `${name} keeps mutable state at the top level`);
  }
});

test('combinations Windows or typing needs are refused with the program’s reason; others pass', async () => {
  const { refusedKeys, shownKeys, ruleFor } = await import('../../editor/hotkeys.js');
  const { hostLimits } = await import('./harness.mjs');
  const { Refused: refused } = await hostLimits();
  const cases = [
    ['Alt+F4', 'Alt + F4 занято Windows: выберите другое сочетание.'],
    ['Alt+Tab', 'Alt + Tab занято Windows: выберите другое сочетание.'],
    ['Win+L', 'Win + L занято Windows: выберите другое сочетание.'],
    ['Ctrl+Alt+Delete', 'Ctrl + Alt + Delete занято Windows: выберите другое сочетание.'],
    ['Shift+A', 'Shift + A мешает набору текста: добавьте ещё Ctrl, Alt или Win.'],
    ['Shift+7', 'Shift + 7 мешает набору текста: добавьте ещё Ctrl, Alt или Win.'],
    ['Ctrl+C', 'Ctrl + C — привычное сочетание для правки текста: выберите другое.'],
    ['Ctrl+V', 'Ctrl + V — привычное сочетание для правки текста: выберите другое.'],
    ['Ctrl+X', 'Ctrl + X — привычное сочетание для правки текста: выберите другое.'],
    ['Ctrl+A', 'Ctrl + A — привычное сочетание для правки текста: выберите другое.'],
    ['Ctrl+Z', 'Ctrl + Z — привычное сочетание для правки текста: выберите другое.'],
    ['Ctrl+Alt+F8', ''], ['Ctrl+Shift+K', ''], ['Shift+F5', ''], ['Alt+F2', ''], ['Ctrl+Shift+C', ''], ['Win+1', ''],
  ];
  for (const [keys, reason] of cases) assert.equal(refusedKeys(keys, refused), reason, keys);
  assert.equal(shownKeys('Ctrl+Num+'), 'Ctrl + Num+');
  const rules = [{ Program: 'game.exe', Profile: 'Вектор' }];
  assert.deepEqual(ruleFor(rules, 'GAME.EXE'), rules[0]);
  assert.equal(ruleFor(rules, 'game2.exe'), undefined);
});

test('live frames: one request at a time, the latest waits, a missing route stops them', async () => {
  const { liveSender } = await import('../../editor/requests.js');
  const sent = [];
  let finish;
  let answer = () => Promise.resolve();
  const live = liveSender((profile) => { sent.push(profile.N); return new Promise((done, fail) => { finish = () => answer().then(done, fail); }); });
  live({ N: 1 });
  live({ N: 2 });
  live({ N: 3 });
  assert.deepEqual(sent, [1]);
  finish();
  await new Promise((done) => setTimeout(done, 0));
  assert.deepEqual(sent, [1, 3]);
  answer = () => Promise.reject(Object.assign(new Error('нет'), { status: 404 }));
  finish();
  await new Promise((done) => setTimeout(done, 0));
  live({ N: 4 });
  assert.deepEqual(sent, [1, 3], 'no frame after the program said it has no such route');
});

test('renames name each stored profile once, the first of a twice-given name', async () => {
  const { renames } = await import('../../editor/profile-store.js');
  // Profiles by id: 1 renamed A → A2, 2 kept, 3 new, 4 the second "A" of an old file, renamed too.
  const stored = new Map([[1, 'A'], [2, 'B'], [4, 'A']]);
  assert.deepEqual(renames([[1, 'A2'], [2, 'B'], [3, 'C'], [4, 'A3']], stored), [{ From: 'A', To: 'A2' }]);
});
