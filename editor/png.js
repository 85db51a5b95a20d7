// PNG import: browser-side checks, including a full read of the pixel data, the "Прицел из PNG"
// dialog and the upload.
import { T } from './texts.js';
import { clampStep, cut } from './helpers.js';
import { $, errorLine, focusProfile, countName } from './dom.js';
import { readNumber, showNumber, onNumber, rangeOf } from './controls.js';
import { uploadPNG, failure } from './requests.js';
import { subscribe } from './topics.js';
import { working, isStopped, roomForProfile, takeProfile } from './profile-store.js';
import { programLimits } from './limits-store.js';
import { say, saying, sayWarning } from './view-store.js';

const BOARD = { width: 208, height: 152 };
/** Bytes in a mebibyte, and pixels in a megapixel as the limits count them. */
const MEBI = 1048576;

/** @typedef {{Bytes:number, Side:number, Pixels:number}} UploadLimits the program's, from /api/limits */

/**
 * Checks the first 24 bytes of a file: PNG signature, IHDR at byte 12, width and height at
 * 16 and 20 within the program's limits. @param {Uint8Array} bytes @param {UploadLimits} limits
 * @returns {{width:number, height:number, error:string}} error is empty when the header passes
 */
export function readPNGHeader(bytes, limits) {
  if (bytes.length < 24) return { width: 0, height: 0, error: T.notPNG };
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const type = String.fromCharCode(bytes[12], bytes[13], bytes[14], bytes[15]);
  if (view.getUint32(0) !== 0x89504e47 || view.getUint32(4) !== 0x0d0a1a0a || type !== 'IHDR') {
    return { width: 0, height: 0, error: T.notPNG };
  }
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  if (!width || !height || width > limits.Side || height > limits.Side || width * height > limits.Pixels) {
    return { width, height, error: T.tooManyPixels(limits.Pixels / MEBI, limits.Side) };
  }
  return { width, height, error: '' };
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/** CRC-32 of bytes[start, end). @param {Uint8Array} bytes @param {number} start @param {number} end @returns {number} */
function crc32(bytes, start, end) {
  let c = 0xffffffff;
  for (let i = start; i < end; i++) c = CRC_TABLE[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/**
 * The chunks of a PNG file up to IEND, or null when one is cut short, fails its CRC or IEND is missing.
 * @param {Uint8Array} bytes @returns {Array<{type:string, data:Uint8Array}>|null}
 */
export function pngChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at);
    const end = at + 12 + length;
    if (end > bytes.length) return null;
    if (crc32(bytes, at + 4, end - 4) !== view.getUint32(end - 4)) return null;
    const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
    chunks.push({ type, data: bytes.subarray(at + 8, end - 4) });
    if (type === 'IEND') return chunks;
    at = end;
  }
  return null;
}

/**
 * Bytes of filtered scanlines that a header promises, the seven passes of an interlaced picture
 * included; −1 for an unknown colour type.
 * @param {number} width @param {number} height @param {number} depth @param {number} colorType @param {boolean} interlaced
 * @returns {number}
 */
export function scanlineBytes(width, height, depth, colorType, interlaced) {
  const channels = /** @type {Record<number, number>} */ ({ 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 })[colorType];
  if (!channels) return -1;
  const row = (/** @type {number} */ w) => 1 + Math.ceil((w * channels * depth) / 8);
  if (!interlaced) return height * row(width);
  let total = 0;
  for (const [x0, y0, dx, dy] of [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]]) {
    const w = Math.ceil((width - x0) / dx);
    const h = Math.ceil((height - y0) / dy);
    if (w > 0 && h > 0) total += h * row(w);
  }
  return total;
}

/**
 * Whether the whole pixel data of a PNG file can be read: every chunk whole with its CRC, up to IEND,
 * and the compressed data complete and as long as the header promises. The browser's own decoder
 * shows a cut-off picture without complaint, so this is checked here.
 * @param {Uint8Array} bytes @returns {Promise<boolean>}
 */
export async function pixelsReadable(bytes) {
  const chunks = pngChunks(bytes);
  if (!chunks || chunks[0].type !== 'IHDR' || chunks[0].data.length !== 13) return false;
  const header = new DataView(chunks[0].data.buffer, chunks[0].data.byteOffset, 13);
  const expected = scanlineBytes(header.getUint32(0), header.getUint32(4), header.getUint8(8), header.getUint8(9), header.getUint8(12) === 1);
  const parts = chunks.filter((chunk) => chunk.type === 'IDAT').map((chunk) => chunk.data);
  if (expected < 0 || !parts.length) return false;
  try {
    const stream = new Blob(parts).stream().pipeThrough(new DecompressionStream('deflate'));
    const raw = await new Response(stream).arrayBuffer();
    return raw.byteLength >= expected;
  } catch {
    return false;
  }
}

/**
 * The page's own check of a chosen file (within the upload size) before it is shown or sent:
 * the header within the program's limits, then the whole pixel data; '' when it passes, and
 * the browser's decoder and the program check it further. Proven against the program's
 * outcome for every file of PngSuite. @param {Uint8Array} bytes @param {UploadLimits} limits
 * @returns {Promise<string>} why the file is refused
 */
export async function precheckPNG(bytes, limits) {
  const header = readPNGHeader(bytes.subarray(0, 24), limits);
  if (header.error) return header.error;
  return (await pixelsReadable(bytes)) ? '' : T.badPixels;
}

/**
 * Proposed profile name: the file name without a final ".png", at most `longest` characters,
 * else "Мой PNG". @param {string} fileName @param {number} longest @returns {string}
 */
export function importName(fileName, longest) {
  const name = cut(fileName.replace(/\.png$/i, ''), longest);
  return name.trim() ? name : T.myPNG;
}

/** Display size of a picture fitted into 208 × 152 px, each side at least 1. @param {number} width @param {number} height @returns {{width:number, height:number}} */
export function fitBoard(width, height) {
  const factor = Math.min(BOARD.width / width, BOARD.height / height);
  return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
}

/** Start size of an imported picture: the smaller of 32 and its longer side. @param {number} width @param {number} height @returns {number} */
export function startSize(width, height) {
  return Math.min(32, Math.max(width, height));
}

/** The anchor's percentages go in tenths. */
const CENTRE_STEP = 0.1;

/** Position of a click in percent of a length, clamped to the picture (0–100) with one decimal. @param {number} offset @param {number} length @returns {number} */
export function clickPercent(offset, length) {
  return clampStep(length > 0 ? (offset / length) * 100 : 50, 0, 100, CENTRE_STEP);
}

/**
 * The range of a number box of the dialog, from the program's limits: the picture's size, or
 * the anchor as a percentage. @param {string} id @returns {{low:number, high:number, step:number, stride:number, unit:string}}
 */
function dialogRange(id) {
  const ranges = /** @type {import('./limits-store.js').Limits} */ (programLimits()).Ranges;
  return id === 'import-size' ? rangeOf(ranges.ImageSize, 1, 'px') : rangeOf(ranges.Anchor, CENTRE_STEP, '%', 100);
}

/** Wires the picker, the drop zone and the dialog. */
export function setupImport() {
  /** @type {File|null} the chosen file */
  let pendingPNG = null;
  let sourceURL = '';
  let importRequest = 0;
  let importing = false;
  /** @type {AbortController|null} ends the running upload when the dialog closes */
  let uploadAbort = null;
  /** the last refusal of a chosen file shown in the alert line */
  let refusal = '';
  /** @type {Record<string, number>} last accepted value of each number box of the dialog */
  const dialogValues = {};
  /** @type {{width:number, height:number}} size of the chosen picture */
  let importSize = { width: 1, height: 1 };
  const showNameCount = countName($('import-name'), 'import-count', () => /** @type {any} */ (programLimits()).NameLength);

  /** Checks a chosen file in the browser and opens the dialog for it. @param {File|undefined|null} file @returns {Promise<void>} */
  async function choosePNG(file) {
    const limits = programLimits();
    if (!file || !working() || isStopped() || importing) return;
    if (!limits) return say(T.loadingLimits);
    if (!roomForProfile()) {
      say(T.importFull(limits.Profiles));
      return;
    }
    const request = ++importRequest;
    /** @param {string} text */
    const refuse = (text) => {
      if (request !== importRequest) return;
      refusal = text;
      say(text);
    };
    if (file.size > limits.Upload.Bytes) return refuse(T.tooLarge(limits.Upload.Bytes / MEBI));
    let fault;
    try {
      fault = await precheckPNG(new Uint8Array(await file.arrayBuffer()), limits.Upload);
    } catch {
      fault = T.notPNG; // the file could not be read
    }
    if (fault) return refuse(fault);
    const url = URL.createObjectURL(file);
    const picture = $('import-picture');
    const probe = new Image();
    probe.src = url;
    try {
      await probe.decode();
    } catch {
      URL.revokeObjectURL(url);
      return refuse(T.undecodable);
    }
    if (request !== importRequest || isStopped() || importing) {
      URL.revokeObjectURL(url);
      return;
    }
    if (sourceURL) URL.revokeObjectURL(sourceURL);
    sourceURL = url;
    pendingPNG = file;
    importSize = { width: probe.naturalWidth, height: probe.naturalHeight };
    const shown = fitBoard(importSize.width, importSize.height);
    picture.src = url;
    picture.style.width = shown.width + 'px';
    picture.style.height = shown.height + 'px';
    $('import-name').value = importName(file.name, limits.NameLength);
    showNameCount();
    setDialogNumber('import-size', startSize(importSize.width, importSize.height));
    setDialogNumber('import-x', 50);
    setDialogNumber('import-y', 50);
    $('import-hint').textContent = '';
    placeMarker();
    importError('');
    if (refusal && saying(refusal)) sayWarning(); // an earlier file's refusal is over
    refusal = '';
    const dialog = $('import-dialog');
    if (!dialog.open) dialog.showModal();
    $('import-name').select();
  }

  /** Sets a number box of the dialog and its accepted value. @param {string} id @param {number} value */
  function setDialogNumber(id, value) {
    dialogValues[id] = value;
    showNumber($(id), value);
  }

  /**
   * Value of a dialog number box as typed so far, kept inside its range; the last accepted value
   * while the text is no number. @param {string} id @returns {number}
   */
  function dialogNumber(id) {
    const range = dialogRange(id);
    const typed = readNumber($(id).value);
    return clampStep(Number.isFinite(typed) ? typed : dialogValues[id], range.low, range.high, range.step);
  }

  /** Moves the round marker to the centre fields. */
  function placeMarker() {
    const marker = $('import-marker');
    marker.style.left = dialogNumber('import-x') + '%';
    marker.style.top = dialogNumber('import-y') + '%';
  }

  /** Shows an error line in the import dialog. @param {string} text */
  function importError(text) {
    errorLine('import-error', text);
  }

  /**
   * Uploads the chosen file and adds the returned profile. Closing the dialog meanwhile ends the
   * upload, and an answer that still comes adds nothing.
   * @returns {Promise<void>}
   */
  async function addImport() {
    if (!pendingPNG || importing || isStopped()) return;
    const name = $('import-name').value.trim();
    if (!name) {
      importError(T.emptyName);
      $('import-name').focus();
      return;
    }
    importing = true;
    importError('');
    const abort = new AbortController();
    uploadAbort = abort;
    $('import-add').disabled = true;
    try {
      const profile = await uploadPNG(pendingPNG, abort.signal);
      if (abort.signal.aborted) return;
      profile.Name = name;
      profile.ImageSize = dialogNumber('import-size');
      profile.AnchorX = dialogNumber('import-x') / 100;
      profile.AnchorY = dialogNumber('import-y') / 100;
      if (!roomForProfile()) throw failure(T.importFullNow(/** @type {any} */ (programLimits()).Profiles));
      $('import-dialog').close();
      takeProfile(profile, true);
      focusProfile();
    } catch (error) {
      if (!abort.signal.aborted) importError(/** @type {Error} */ (error).message);
    } finally {
      if (uploadAbort === abort) uploadAbort = null;
      importing = false;
      $('import-add').disabled = isStopped();
    }
  }

  /** Forgets the chosen file when the dialog closes in any way. */
  function forgetImport() {
    if (uploadAbort) uploadAbort.abort();
    if (sourceURL) URL.revokeObjectURL(sourceURL);
    sourceURL = '';
    pendingPNG = null;
    $('import-picture').removeAttribute('src');
  }

  const input = $('import-file');
  $('import-button').addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const file = input.files && input.files[0];
    input.value = '';
    choosePNG(file);
  });
  const zone = $('library');
  // Files dropped anywhere else must not make the browser leave the editor.
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => e.preventDefault());
  zone.addEventListener('dragover', (/** @type {DragEvent} */ e) => {
    if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
    zone.classList.add('dropping');
  });
  zone.addEventListener('dragleave', (/** @type {DragEvent} */ e) => {
    if (!zone.contains(/** @type {Node} */ (e.relatedTarget))) zone.classList.remove('dropping');
  });
  zone.addEventListener('drop', (/** @type {DragEvent} */ e) => {
    e.preventDefault();
    zone.classList.remove('dropping');
    choosePNG(e.dataTransfer && e.dataTransfer.files[0]);
  });
  const board = $('import-board');
  board.addEventListener('click', (/** @type {MouseEvent} */ e) => {
    const box = $('import-picture').getBoundingClientRect();
    setDialogNumber('import-x', clickPercent(e.clientX - box.left, box.width));
    setDialogNumber('import-y', clickPercent(e.clientY - box.top, box.height));
    $('import-x').value = dialogValues['import-x'].toFixed(1);
    $('import-y').value = dialogValues['import-y'].toFixed(1);
    $('import-hint').textContent = '';
    placeMarker();
  });
  // The dialog opens only once the program's limits are known; its boxes take their ranges then.
  subscribe('limits', () => {
    $('import-name').maxLength = /** @type {any} */ (programLimits()).NameLength;
    for (const id of ['import-size', 'import-x', 'import-y']) {
      const box = $(id);
      const range = dialogRange(id);
      box.setAttribute('aria-valuemin', String(range.low));
      box.setAttribute('aria-valuemax', String(range.high));
      box.addEventListener('input', placeMarker);
      onNumber(box, range, () => dialogValues[id], (value, note) => {
        dialogValues[id] = value;
        $('import-hint').textContent = note;
        placeMarker();
      });
    }
  });
  $('import-add').addEventListener('click', addImport);
  $('import-cancel').addEventListener('click', () => $('import-dialog').close());
  $('import-name').addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => { if (e.key === 'Enter') { e.preventDefault(); addImport(); } });
  const dialog = $('import-dialog');
  dialog.addEventListener('close', forgetImport);
}
