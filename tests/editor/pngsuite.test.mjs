// The page's own PNG check over every file of PngSuite, held against the program's golden table
// of the import (tests/images/pngsuite_golden.txt): the page never refuses a file the program
// takes, and each file it refuses itself is one the program refuses too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, SHARED, hostLimits } from './harness.mjs';
import { precheckPNG } from '../../editor/png.js';

// Where the program's own PngSuite test reads it.
const SUITE = join(SHARED, 'testdata', 'pngsuite', 'png');
const GOLDEN = join(ROOT, 'tests', 'images', 'pngsuite_golden.txt');

const NOT_PNG = 'Выберите файл в формате PNG.';
const BAD_PIXELS = 'Не удалось прочитать пиксели PNG';
/** Every file the program refuses, with the page's own answer: '' where only the program sees the fault. */
const REFUSED = {
  xc1n0g08: BAD_PIXELS, // colour type 1: no row length to check
  xc9n2c08: BAD_PIXELS, // colour type 9
  xcrn0g04: NOT_PNG, // carriage returns added, the signature's among them
  xcsn0g01: BAD_PIXELS, // IDAT fails its CRC
  xd0n2c08: '', // bit depth 0
  xd3n2c08: '', // bit depth 3
  xd9n2c08: BAD_PIXELS, // bit depth 99
  xdtn0g01: BAD_PIXELS, // no IDAT
  xhdn0g08: BAD_PIXELS, // IHDR fails its CRC
  xlfn0g04: NOT_PNG, // line feeds added, the signature's among them
  xs1n0g01: NOT_PNG, // signature byte 1 wrong
  xs2n0g01: NOT_PNG, // signature byte 2 wrong
  xs4n0g01: NOT_PNG, // signature byte 4 wrong
  xs7n0g01: NOT_PNG, // signature byte 7 wrong
};

test('the page\'s PNG check agrees with the program over PngSuite', async () => {
  assert.ok(existsSync(SUITE), `no PngSuite at ${SUITE}: set VELTRANE_SHARED to the folder that holds testdata/pngsuite`);
  const upload = (await hostLimits()).Upload;
  const golden = new Map(readFileSync(GOLDEN, 'utf8').trim().split('\n').map((line) => line.split('\t')));
  const files = readdirSync(SUITE).filter((name) => name.endsWith('.png')).sort();
  assert.equal(files.length, golden.size, 'the suite and the golden table list the same files');
  const refusedByProgram = [...golden].filter(([, outcome]) => !outcome.startsWith('ok ')).map(([name]) => name);
  assert.deepEqual(refusedByProgram, Object.keys(REFUSED), 'the program refuses these and takes the rest');
  for (const file of files) {
    const name = file.slice(0, -4);
    const expected = Object.hasOwn(REFUSED, name) ? REFUSED[name] : '';
    assert.equal(await precheckPNG(new Uint8Array(readFileSync(join(SUITE, file))), upload), expected, name);
  }
});
