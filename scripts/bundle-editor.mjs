#!/usr/bin/env node
// Makes what the browser loads from the editor's sources: one script bundle from app.js, one
// stylesheet and the icon, each under a name that carries a hash of its bytes, so that a
// browser may keep them for good; and index.html, naming them. A new program version names
// new files, so only the page itself has to be asked for every time.
//   node scripts/bundle-editor.mjs <editor folder> <output folder>
// The output folder is emptied first; it receives files/ (what ships) and bundle.cmake, the
// list of those files for the embedding step (FILES: all of them; HASHED: those named by hash;
// SOURCES: each one's name in the editor's folder, in the order of FILES).
import { build } from 'esbuild';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

/** The sources that the page names and that ship under hashed names. */
const ASSETS = ['app.js', 'style.css', 'icon.png'];

/**
 * Bundles the assets into `folder` under hashed names. @param {string} source @param {string} folder
 * @returns {Promise<Map<string, string>>} each source name with the name it ships under
 */
async function bundle(source, folder) {
  const result = await build({
    entryPoints: ASSETS,
    absWorkingDir: source, // the same sources give the same names wherever the build runs
    outdir: folder,
    entryNames: '[name]-[hash]',
    bundle: true,
    format: 'esm',
    minify: true,
    charset: 'utf8', // Russian texts stay as they are instead of \u escapes
    legalComments: 'none',
    loader: { '.png': 'copy' },
    metafile: true,
    logLevel: 'warning',
  });
  const names = new Map();
  for (const [output, facts] of Object.entries(result.metafile.outputs)) {
    if (!facts.entryPoint) continue;
    names.set(basename(facts.entryPoint), basename(output));
  }
  for (const name of ASSETS) {
    if (!names.has(name)) throw new Error(`bundle-editor: the bundler made nothing of ${name}`);
  }
  return names;
}

/**
 * The page with each asset's src or href replaced by its shipped name. Fails when the page names
 * an asset nowhere, or names a file that does not ship (a module of the sources): either would
 * ship a page that loads less than it should.
 * @param {string} page @param {Map<string, string>} names @returns {string}
 */
export function rewritePage(page, names) {
  let out = page;
  for (const [name, shipped] of names) {
    const reference = new RegExp(`((?:src|href)=")${name.replace('.', '\\.')}(")`, 'g');
    if (!reference.test(out)) throw new Error(`bundle-editor: index.html does not name ${name}`);
    out = out.replace(reference, `$1${shipped}$2`);
  }
  const shippedNames = new Set(names.values());
  for (const [, value] of out.matchAll(/(?:src|href)="([^"]*)"/g)) {
    if (!shippedNames.has(value)) throw new Error(`bundle-editor: index.html names ${value}, which does not ship`);
  }
  return out;
}

/** A CMake list of names. @param {string[]} names */
const cmakeList = (names) => names.map((name) => `"${name}"`).join(' ');

async function main() {
  const [sourceArg, outArg] = process.argv.slice(2);
  if (!sourceArg || !outArg) throw new Error('usage: bundle-editor.mjs <editor folder> <output folder>');
  const source = resolve(sourceArg);
  const out = resolve(outArg);
  const folder = join(out, 'files');
  rmSync(out, { recursive: true, force: true }); // old hashed files must not ship again
  mkdirSync(folder, { recursive: true });
  const names = await bundle(source, folder);
  writeFileSync(join(folder, 'index.html'), rewritePage(readFileSync(join(source, 'index.html'), 'utf8'), names));
  const hashed = [...names.values()];
  writeFileSync(join(out, 'bundle.cmake'),
    '# Written by scripts/bundle-editor.mjs.\n' +
    `set(FILES ${cmakeList(['index.html', ...hashed])})\nset(HASHED ${cmakeList(hashed)})\n` +
    `set(SOURCES ${cmakeList(['index.html', ...names.keys()])})\n`);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
