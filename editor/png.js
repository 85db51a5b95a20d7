'use strict';
// PNG import: browser-side checks, the "Прицел из PNG" dialog, the upload, and the
// inspector panel of an image profile.

/** @type {File|null} the chosen file */
let pendingPNG = null;
let sourceURL = '';
let importRequest = 0;
let importing = false;
/** @type {{width:number, height:number}} size of the chosen picture */
let importSize = { width: 1, height: 1 };

const MAX_UPLOAD = 8388608;
const MAX_SIDE = 8192;
const MAX_PIXELS = 8388608;
const BOARD = { width: 208, height: 152 };
const SIZE_RANGE = { low: 1, high: 160, step: 1 };
const CENTRE_RANGE = { low: 0, high: 100, step: 0.1 };

/**
 * Checks the first 24 bytes of a file: PNG signature, IHDR at byte 12, width and height at
 * 16 and 20 within the limits. @param {Uint8Array} bytes
 * @returns {{width:number, height:number, error:string}} error is empty when the header passes
 */
function readPNGHeader(bytes) {
  if (bytes.length < 24) return { width: 0, height: 0, error: 'Выберите файл в формате PNG.' };
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const type = String.fromCharCode(bytes[12], bytes[13], bytes[14], bytes[15]);
  if (view.getUint32(0) !== 0x89504e47 || view.getUint32(4) !== 0x0d0a1a0a || type !== 'IHDR') {
    return { width: 0, height: 0, error: 'Выберите файл в формате PNG.' };
  }
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  if (!width || !height || width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) {
    return { width, height, error: 'Допустимый PNG — до 8 мегапикселей и 8192 px по стороне.' };
  }
  return { width, height, error: '' };
}

/** Proposed profile name: the file name without a final ".png", at most 40 characters, else "Мой PNG". @param {string} fileName @returns {string} */
function importName(fileName) {
  const name = cut(fileName.replace(/\.png$/i, ''), 40);
  return name.trim() ? name : 'Мой PNG';
}

/** Display size of a picture fitted into 208 × 152 px, each side at least 1. @param {number} width @param {number} height @returns {{width:number, height:number}} */
function fitBoard(width, height) {
  const factor = Math.min(BOARD.width / width, BOARD.height / height);
  return { width: Math.max(1, Math.round(width * factor)), height: Math.max(1, Math.round(height * factor)) };
}

/** Start size of an imported picture: the smaller of 32 and its longer side. @param {number} width @param {number} height @returns {number} */
function startSize(width, height) {
  return Math.min(32, Math.max(width, height));
}

/** Position of a click in percent of a length, clamped to 0–100 with one decimal. @param {number} offset @param {number} length @returns {number} */
function clickPercent(offset, length) {
  return clampStep(length > 0 ? (offset / length) * 100 : 50, CENTRE_RANGE.low, CENTRE_RANGE.high, CENTRE_RANGE.step);
}

/** Checks a chosen file in the browser and opens the dialog for it. @param {File|undefined|null} file @returns {Promise<void>} */
async function choosePNG(file) {
  if (!file || !S || stopped || importing) return;
  if (S.Profiles.length >= MAX_PROFILES) {
    alertText('Достигнут предел в 64 профиля. Удалите ненужный профиль и повторите импорт.');
    return;
  }
  const request = ++importRequest;
  /** @param {string} text */
  const refuse = (text) => { if (request === importRequest) alertText(text); };
  if (file.size > MAX_UPLOAD) return refuse('Максимальный размер файла — 8 МиБ.');
  let header;
  try {
    header = readPNGHeader(new Uint8Array(await file.slice(0, 24).arrayBuffer()));
  } catch {
    header = { width: 0, height: 0, error: 'Выберите файл в формате PNG.' };
  }
  if (header.error) return refuse(header.error);
  const url = URL.createObjectURL(file);
  const picture = $('import-picture');
  const probe = new Image();
  probe.src = url;
  try {
    await probe.decode();
  } catch {
    URL.revokeObjectURL(url);
    return refuse('Не удалось прочитать изображение PNG.');
  }
  if (request !== importRequest || stopped || importing) {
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
  $('import-name').value = importName(file.name);
  $('import-size').value = String(startSize(importSize.width, importSize.height));
  $('import-x').value = '50';
  $('import-y').value = '50';
  placeMarker();
  importError('');
  const dialog = $('import-dialog');
  if (!dialog.open) dialog.showModal();
  $('import-name').select();
}

/** Value of a dialog number box kept inside its range, or the fallback. @param {string} id @param {{low:number, high:number, step:number}} range @param {number} fallback @returns {number} */
function dialogNumber(id, range, fallback) {
  const typed = $(id).value.trim() === '' ? NaN : Number($(id).value);
  return clampStep(Number.isFinite(typed) ? typed : fallback, range.low, range.high, range.step);
}

/** Moves the round marker to the centre fields. */
function placeMarker() {
  const marker = $('import-marker');
  marker.style.left = dialogNumber('import-x', CENTRE_RANGE, 50) + '%';
  marker.style.top = dialogNumber('import-y', CENTRE_RANGE, 50) + '%';
}

/** Shows an error line in the import dialog. @param {string} text */
function importError(text) {
  const line = $('import-error');
  line.textContent = text;
  line.hidden = !text;
}

/** Uploads the chosen file and adds the returned profile. @returns {Promise<void>} */
async function addImport() {
  if (!pendingPNG || importing || stopped) return;
  const name = $('import-name').value.trim();
  if (!name) {
    $('import-name').focus();
    return;
  }
  importing = true;
  $('import-add').disabled = $('import-cancel').disabled = true;
  try {
    const response = await fetch('/api/images', {
      method: 'POST', cache: 'no-store', headers: { 'X-Veltrane-Key': key || '', 'Content-Type': 'image/png' }, body: pendingPNG,
    });
    if (!response.ok) throw await responseError(response);
    const profile = await response.json();
    profile.Name = name;
    profile.ImageSize = dialogNumber('import-size', SIZE_RANGE, startSize(importSize.width, importSize.height));
    profile.AnchorX = dialogNumber('import-x', CENTRE_RANGE, 50) / 100;
    profile.AnchorY = dialogNumber('import-y', CENTRE_RANGE, 50) / 100;
    if (S.Profiles.length >= MAX_PROFILES) throw new Error('Достигнут предел в 64 профиля.');
    S.Profiles.push(profile);
    S.Active = S.Profiles.length - 1;
    arm = -1;
    $('import-dialog').close();
    page('editor');
    draw();
    edit();
  } catch (error) {
    importError(/** @type {Error} */ (error).message);
  } finally {
    importing = false;
    $('import-add').disabled = $('import-cancel').disabled = stopped;
  }
}

/** Forgets the chosen file when the dialog closes in any way. */
function forgetImport() {
  if (sourceURL) URL.revokeObjectURL(sourceURL);
  sourceURL = '';
  pendingPNG = null;
  $('import-picture').removeAttribute('src');
}

/** Inspector panel of an image profile. @param {HTMLElement} box */
function drawImageParams(box) {
  const p = selected();
  const picture = group('PNG-изображение');
  picture.append(field('Длинная сторона', { low: 1, high: 160, step: 1, unit: 'px' }, p.ImageSize, (v) => { p.ImageSize = v; }));
  picture.append(field('Поворот', { low: -180, high: 180, step: 0.25, unit: '°' }, p.Angle, (v) => { p.Angle = v; }));
  picture.append(field('Непрозрачность', { low: 1, high: 100, step: 1, unit: '%' }, p.Opacity, (v) => { p.Opacity = v; }));
  const anchor = group('Точка привязки');
  const percent = { low: 0, high: 100, step: 0.1, unit: '%' };
  anchor.append(field('По горизонтали', percent, Math.round(p.AnchorX * 1000) / 10, (v) => { p.AnchorX = v / 100; }));
  anchor.append(field('По вертикали', percent, Math.round(p.AnchorY * 1000) / 10, (v) => { p.AnchorY = v / 100; }));
  anchor.append(btn('По центру картинки', 'quiet', () => {
    p.AnchorX = 0.5;
    p.AnchorY = 0.5;
    drawParams();
    edit();
  }));
  box.append(picture, anchor, deleteProfileButton());
}

/** Wires the picker, the drop zone and the dialog. */
function setupImport() {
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
    $('import-x').value = clickPercent(e.clientX - box.left, box.width).toFixed(1);
    $('import-y').value = clickPercent(e.clientY - box.top, box.height).toFixed(1);
    placeMarker();
  });
  $('import-x').addEventListener('input', placeMarker);
  $('import-y').addEventListener('input', placeMarker);
  $('import-add').addEventListener('click', addImport);
  $('import-cancel').addEventListener('click', () => $('import-dialog').close());
  $('import-name').addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => { if (e.key === 'Enter') { e.preventDefault(); addImport(); } });
  const dialog = $('import-dialog');
  dialog.addEventListener('cancel', (/** @type {Event} */ e) => { if (importing) e.preventDefault(); });
  dialog.addEventListener('close', forgetImport);
}

if (typeof module !== 'undefined') module.exports = { readPNGHeader, importName, fitBoard, startSize, clickPercent };
