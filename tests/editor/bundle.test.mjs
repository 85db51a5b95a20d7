// The build's bundling step (scripts/bundle-editor.mjs): what ships is made of the sources under
// content-hashed names, and the page names exactly those files.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ROOT } from './harness.mjs';
import { rewritePage } from '../../scripts/bundle-editor.mjs';

const SCRIPT = join(ROOT, 'scripts/bundle-editor.mjs');

/** Runs the bundler on `source` into a fresh folder. @param {string} source @returns {{out:string, files:string[]}} */
function bundleOf(source, out) {
  execFileSync(process.execPath, [SCRIPT, source, out]);
  return { out, files: readdirSync(join(out, 'files')).sort() };
}

test('the page: each asset named by its shipped name; a missing or unshipped name stops the build', () => {
  const names = new Map([['app.js', 'app-AAAAAAAA.js'], ['style.css', 'style-BBBBBBBB.css'], ['icon.png', 'icon-CCCCCCCC.png']]);
  const head = '<link rel="icon" href="icon.png"><link rel="stylesheet" href="style.css"><script type="module" src="app.js"></script>';
  assert.equal(rewritePage(head + '<img src="icon.png">', names),
    '<link rel="icon" href="icon-CCCCCCCC.png"><link rel="stylesheet" href="style-BBBBBBBB.css">' +
    '<script type="module" src="app-AAAAAAAA.js"></script><img src="icon-CCCCCCCC.png">');
  const refused = [
    ['no stylesheet named', '<link rel="icon" href="icon.png"><script type="module" src="app.js"></script>', /does not name style\.css/],
    ['a source module named', head + '<script type="module" src="opening.js"></script>', /names opening\.js, which does not ship/],
    ['a preload of a source', head + '<link rel="modulepreload" href="stage.js">', /names stage\.js, which does not ship/],
  ];
  for (const [name, page, reason] of refused) assert.throws(() => rewritePage(page, names), reason, name);
});

test('the bundle of the editor: one script, one stylesheet, the icon, the page; names follow the bytes', () => {
  const work = mkdtempSync(join(tmpdir(), 'veltrane-bundle-'));
  try {
    const source = join(work, 'editor');
    cpSync(join(ROOT, 'editor'), source, { recursive: true });
    const first = bundleOf(source, join(work, 'first'));
    assert.equal(first.files.length, 4, first.files.join(' '));
    const [app, icon, page, style] = first.files;
    assert.match(app, /^app-[A-Z0-9]{8}\.js$/);
    assert.match(icon, /^icon-[A-Z0-9]{8}\.png$/);
    assert.equal(page, 'index.html');
    assert.match(style, /^style-[A-Z0-9]{8}\.css$/);
    const shipped = readFileSync(join(first.out, 'files', page), 'utf8');
    assert.deepEqual([...shipped.matchAll(/(?:src|href)="([^"]*)"/g)].map((m) => m[1]), [icon, style, app, icon]);
    const script = readFileSync(join(first.out, 'files', app), 'utf8');
    assert.doesNotMatch(script, /from\s*["']\.\//, 'every module is inside the bundle');
    assert.match(script, /Редактор прицела/, 'texts stay in UTF-8');
    assert.deepEqual(readFileSync(join(first.out, 'files', icon)), readFileSync(join(source, 'icon.png')));
    assert.equal(readFileSync(join(first.out, 'bundle.cmake'), 'utf8'),
      `# Written by scripts/bundle-editor.mjs.\nset(FILES "index.html" "${app}" "${style}" "${icon}")\nset(HASHED "${app}" "${style}" "${icon}")\n` +
      'set(SOURCES "index.html" "app.js" "style.css" "icon.png")\n');

    // Bundled again into the same folder after a text changed: only the script's name moves,
    // and no file of the earlier bundle is left to ship.
    const texts = join(source, 'texts.js');
    writeFileSync(texts, readFileSync(texts, 'utf8').replace('Редактор прицела', 'Редактор прицела!'));
    const again = bundleOf(source, first.out);
    assert.equal(again.files.length, 4, again.files.join(' '));
    assert.notEqual(again.files[0], app);
    assert.deepEqual(again.files.slice(1), [icon, page, style]);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});
