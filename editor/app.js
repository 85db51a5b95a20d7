'use strict';
// Veltrane editor: page frame, access key, API wrapper, synchronisation and saving,
// actions, preview stage, profile list, naming dialog, inspector and output card.
// app.js, library.js and png.js share one global scope; DOM work starts on load.

/** @type {string} access key of this run */
let key = '';
/** @type {any} working copy of the program's State */
let S = null;
/** @type {Array<{ID:string,Width:number,Height:number,Primary:boolean,Left:number,Top:number}>} */
let displays = [];
let revision = 0;
/** @type {'arms'|'layers'|'style'} */
let tab = 'arms';
let arm = -1;
let zoom = 4;
let dirty = false;
let saving = false;
/** @type {any} */
let timer = null;
/** @type {any} */
let previewTimer = null;
let previewID = 0;
let objectURL = '';
let rendering = false;
let warning = '';
let stopped = false;
let polling = false;
/** @type {'relief'|'grid'|'light'|'dark'} */
let background = 'relief';
let offline = false;
let namingAdd = false;
let settingCount = 0;
let shownWidth = 0;
/** @type {any} */
let poller = null;
/** @type {ResizeObserver|null} */
let stageObserver = null;

const SAVE_DELAY = 180;
const PREVIEW_DELAY = 25;
const POLL_PERIOD = 1500;
const MAX_PROFILES = 64;
const SAVED = 'Сохранено локально';
const SAVING = 'Сохранение…';
const TITLES = { editor: 'Редактор прицела', library: 'Библиотека прицелов', screen: 'Экран и вывод' };

// ---------------------------------------------------------------- pure helpers

/** Number of decimals written in a step such as 0.25 or 0.1. @param {number} step @returns {number} */
function stepDecimals(step) {
  const text = String(step);
  const dot = text.indexOf('.');
  return dot < 0 ? 0 : text.length - dot - 1;
}

/**
 * Nearest multiple of step, clamped to [low, high]; rounded to the step's decimals so that
 * 0.1 steps give 33.3 and not 33.300000000000004.
 * @param {number} value @param {number} low @param {number} high @param {number} step @returns {number}
 */
function clampStep(value, low, high, step) {
  const snapped = Number((Math.round(value / step) * step).toFixed(stepDecimals(step)));
  return Math.max(low, Math.min(high, snapped));
}

/** First n characters (code points) of a text. @param {string} text @param {number} n @returns {string} */
function cut(text, n) {
  return Array.from(text).slice(0, n).join('');
}

/** Deep copy of a JSON value. @template T @param {T} value @returns {T} */
function copy(value) {
  return JSON.parse(JSON.stringify(value));
}

/** Colour and glyph name of a profile's swatch. @param {any} p @returns {{color:string, icon:string}} */
function profileGlyph(p) {
  const armsOn = p.Arms.some((/** @type {any} */ a) => a.On);
  const color = armsOn ? p.Color : p.Ring.On ? p.Ring.Color : p.Dot.Color;
  const glyph = p.ImageID ? 'image' : armsOn ? 'cross' : p.Ring.On ? 'ring' : 'dot';
  return { color, icon: glyph };
}

/** Relief height at fractions x, y of the stage. @param {number} x @param {number} y @returns {number} */
function reliefHeight(x, y) {
  return 1.2 * Math.sin(7 * x + 2.7 * y + 0.5 * Math.sin(9 * y)) + 1.1 * Math.cos(8 * y - 2 * x) +
    0.7 * Math.sin(7 * x - 8 * y) + 0.55 * Math.cos(11 * x + 4 * y) + 0.25 * Math.sin(16 * y + 7 * x);
}

/**
 * Heights sampled every `spacing` px over a width × height stage, row by row.
 * @param {number} width @param {number} height @param {number} spacing
 * @returns {{cols:number, rows:number, spacing:number, values:Float64Array}}
 */
function reliefField(width, height, spacing) {
  const cols = Math.ceil(width / spacing) + 1;
  const rows = Math.ceil(height / spacing) + 1;
  const values = new Float64Array(cols * rows);
  for (let r = 0; r < rows; r++) {
    for (let c = 0; c < cols; c++) values[r * cols + c] = reliefHeight(c * spacing / width, r * spacing / height);
  }
  return { cols, rows, spacing, values };
}

const CORNER_X = [0, 1, 1, 0];
const CORNER_Y = [0, 0, 1, 1];

/**
 * Marching squares for one cell: walks the corners top left, top right, bottom right,
 * bottom left, interpolates where an edge crosses the level and joins the crossings in
 * pairs; appends x1, y1, x2, y2 per segment to out. A corner equal to the level counts as above.
 * With `ends`, also appends per segment the ids of the two edges it ends on, taken from `edgeIds`
 * (top, right, bottom, left), so that segments of neighbouring cells can be joined.
 * @param {ArrayLike<number>} corners four heights in that order @param {number} level
 * @param {number} x @param {number} y cell's top left @param {number} size cell side
 * @param {number[]} out @param {number[]} [ends] @param {ArrayLike<number>} [edgeIds]
 */
function cellSegments(corners, level, x, y, size, out, ends, edgeIds) {
  let count = 0;
  let fx = 0;
  let fy = 0;
  let fe = 0;
  for (let i = 0; i < 4; i++) {
    const j = (i + 1) & 3;
    const a = corners[i] - level;
    const b = corners[j] - level;
    if ((a >= 0) === (b >= 0)) continue;
    const t = a / (a - b);
    const px = x + size * (CORNER_X[i] + t * (CORNER_X[j] - CORNER_X[i]));
    const py = y + size * (CORNER_Y[i] + t * (CORNER_Y[j] - CORNER_Y[i]));
    if (count++ & 1) {
      out.push(fx, fy, px, py);
      if (ends && edgeIds) ends.push(edgeIds[fe], edgeIds[i]);
    } else {
      fx = px;
      fy = py;
      fe = i;
    }
  }
}

/**
 * Joins segments (x1, y1, x2, y2 each) that meet on the same cell edge into polylines, each a flat
 * x, y list; a closed contour ends where it began. `ends` holds two keys per segment, equal
 * where two segments meet.
 * @param {number[]} points @param {number[]} ends @returns {number[][]}
 */
function joinSegments(points, ends) {
  const partner = new Int32Array(ends.length).fill(-1);
  /** @type {Map<number, number>} */
  const open = new Map();
  for (let end = 0; end < ends.length; end++) {
    const other = open.get(ends[end]);
    if (other === undefined) {
      open.set(ends[end], end);
    } else {
      partner[end] = other;
      partner[other] = end;
      open.delete(ends[end]);
    }
  }
  const used = new Uint8Array(ends.length >> 1);
  const lines = [];
  for (let s = 0; s < used.length; s++) {
    if (used[s]) continue;
    // Back up to the chain's free end; on a loop, stop where it comes round to s again.
    let first = 2 * s;
    for (let p = partner[first]; p >= 0 && p >> 1 !== s; p = partner[first]) first = p ^ 1;
    const line = [points[2 * first], points[2 * first + 1]];
    let end = first;
    for (;;) {
      used[end >> 1] = 1;
      end ^= 1;
      line.push(points[2 * end], points[2 * end + 1]);
      const next = partner[end];
      if (next < 0 || used[next >> 1]) break; // a loop has come back to its first point
      end = next;
    }
    lines.push(line);
  }
  return lines;
}

/**
 * Contour lines of a sampled field at the levels step·k, |k| ≤ kMax, as polylines, split into the
 * levels with k divisible by 4 (major) and the others (minor).
 * @param {{cols:number, rows:number, spacing:number, values:Float64Array}} field
 * @param {number} step @param {number} kMax @returns {{major:number[][], minor:number[][]}}
 */
function contours(field, step, kMax) {
  const { cols, rows, spacing, values } = field;
  const major = { points: [], ends: [] };
  const minor = { points: [], ends: [] };
  const corners = new Float64Array(4);
  // Edge ids: 2·(r·cols + c) for the edge right of sample (r, c), one more for the edge below it.
  const edges = new Float64Array(4);
  const levels = 2 * kMax + 1;
  for (let r = 0; r + 1 < rows; r++) {
    for (let c = 0; c + 1 < cols; c++) {
      const i = r * cols + c;
      corners[0] = values[i];
      corners[1] = values[i + 1];
      corners[2] = values[i + cols + 1];
      corners[3] = values[i + cols];
      const low = Math.min(corners[0], corners[1], corners[2], corners[3]);
      const high = Math.max(corners[0], corners[1], corners[2], corners[3]);
      // Only levels inside the cell's range can cross it; one extra on each side absorbs float noise.
      const first = Math.max(-kMax, Math.floor(low / step));
      const last = Math.min(kMax, Math.ceil(high / step));
      for (let k = first; k <= last; k++) {
        // The level is part of the key: lines of different levels never join.
        const level = k + kMax;
        edges[0] = (2 * i) * levels + level;
        edges[1] = (2 * (i + 1) + 1) * levels + level;
        edges[2] = (2 * (i + cols)) * levels + level;
        edges[3] = (2 * i + 1) * levels + level;
        const into = k % 4 === 0 ? major : minor;
        cellSegments(corners, step * k, c * spacing, r * spacing, spacing, into.points, into.ends, edges);
      }
    }
  }
  return { major: joinSegments(major.points, major.ends), minor: joinSegments(minor.points, minor.ends) };
}

/** Relief contours of a width × height stage. @param {number} width @param {number} height @returns {{major:number[][], minor:number[][]}} */
function reliefContours(width, height) {
  return contours(reliefField(width, height, 7), 0.18, 22);
}

// ---------------------------------------------------------------- DOM helpers

/** Element by id. @param {string} id @returns {any} */
function $(id) {
  return document.getElementById(id);
}

/** New element with an optional class and text. @param {string} tag @param {string} [className] @param {string} [text] @returns {any} */
function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

/**
 * New button. @param {string|Node} label text or content @param {string} className
 * @param {() => void} onClick @param {string} [title] tooltip @returns {HTMLButtonElement}
 */
function btn(label, className, onClick, title) {
  const button = el('button', className);
  button.type = 'button';
  if (typeof label === 'string') button.textContent = label;
  else button.append(label);
  if (title) button.title = title;
  button.addEventListener('click', onClick);
  return button;
}

const ICONS = {
  image: 'M5 4h14a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2zM21 15l-5-5L5 20M7 9.5a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0-3 0',
  library: 'M4 4h6v6H4zM14 4h6v6h-6zM4 14h6v6H4zM14 14h6v6h-6z',
  search: 'M5 11a6 6 0 1 0 12 0a6 6 0 1 0-12 0M20 20l-4.2-4.2',
  adjust: 'M4 7h10M18 7h2M4 17h4M12 17h8M14 7a2 2 0 1 0 4 0a2 2 0 1 0-4 0M8 17a2 2 0 1 0 4 0a2 2 0 1 0-4 0',
  monitor: 'M4 4h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V5a1 1 0 0 1 1-1zM9 20h6M12 16v4',
  plus: 'M12 5v14M5 12h14',
  eye: 'M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12zM9 12a3 3 0 1 0 6 0a3 3 0 1 0-6 0',
  scan: 'M4 8V5a1 1 0 0 1 1-1h3M16 4h3a1 1 0 0 1 1 1v3M20 16v3a1 1 0 0 1-1 1h-3M8 20H5a1 1 0 0 1-1-1v-3M12 9v6M9 12h6',
  layers: 'M12 3l9 5-9 5-9-5zM3 13l9 5 9-5',
  keyboard: 'M4 6h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zM7 10h.01M11 10h.01M15 10h.01M8 14h8',
  sliders: 'M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1M13 6a2 2 0 1 0 4 0a2 2 0 1 0-4 0M7 12a2 2 0 1 0 4 0a2 2 0 1 0-4 0M15 18a2 2 0 1 0 4 0a2 2 0 1 0-4 0',
  pencil: 'M4 20h4L19 9l-4-4L4 16zM13.5 6.5l4 4',
  cross: 'M12 3v6M12 15v6M3 12h6M15 12h6',
  ring: 'M5 12a7 7 0 1 0 14 0a7 7 0 1 0-14 0',
  dot: 'M9.5 12a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0-5 0',
  up: 'M12 19V5M6 11l6-6 6 6',
  right: 'M5 12h14M13 6l6 6-6 6',
  down: 'M12 5v14M6 13l6 6 6-6',
  left: 'M19 12H5M11 6l-6 6 6 6',
};

/** Line icon on a 24 × 24 grid in the text colour. @param {string} name @returns {SVGSVGElement} */
function icon(name) {
  const ns = 'http://www.w3.org/2000/svg';
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('class', 'icon');
  svg.setAttribute('aria-hidden', 'true');
  const path = document.createElementNS(ns, 'path');
  path.setAttribute('d', ICONS[/** @type {keyof ICONS} */ (name)] || '');
  svg.append(path);
  return svg;
}

/** Replaces every placeholder <i data-icon> under root by its icon. @param {ParentNode} root */
function placeIcons(root) {
  for (const holder of root.querySelectorAll('i[data-icon]')) holder.replaceWith(icon(holder.getAttribute('data-icon') || ''));
}

/** Section of a card with an optional heading. @param {string} [title] @returns {HTMLElement} */
function group(title) {
  const section = el('div', 'group');
  if (title) section.append(el('h3', '', title));
  return section;
}

/** The active profile of the working state. @returns {any} */
function selected() {
  return S.Profiles[S.Active];
}

/** Shows text in the alert line, hidden when empty. @param {string} text */
function alertText(text) {
  const line = $('alert');
  line.textContent = text || '';
  line.hidden = !text;
}

/** Sets the sidebar status. @param {string} text @param {boolean} [busy] */
function setStatus(text, busy = false) {
  $('status').textContent = text;
  $('status-dot').classList.toggle('busy', busy);
}

/** Waits ms milliseconds. @param {number} ms @returns {Promise<void>} */
function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Rebuilds a container and gives focus back to the control that had it. @param {HTMLElement} box @param {() => void} build */
function keepFocus(box, build) {
  const active = /** @type {HTMLElement|null} */ (document.activeElement);
  const focusKey = active && box.contains(active) ? active.dataset.key : undefined;
  build();
  if (!focusKey) return;
  const again = box.querySelector(`[data-key="${CSS.escape(focusKey)}"]`);
  if (again) again.focus();
}

// ---------------------------------------------------------------- API and synchronisation

/** Reads the key from the fragment or session storage and hides it from the address bar. @returns {string} */
function readKey() {
  let found = location.hash.slice(1);
  if (!found) found = sessionStorage.getItem('veltrane') || '';
  if (found) sessionStorage.setItem('veltrane', found);
  history.replaceState(null, '', location.pathname);
  return found;
}

/**
 * Calls /api/<name>; a status outside 200–299 becomes an Error with the trimmed body and .status.
 * @param {string} name @param {string} [method] @param {any} [value] JSON body @returns {Promise<Response>}
 */
async function api(name, method = 'GET', value) {
  /** @type {RequestInit} */
  const init = { method, cache: 'no-store', headers: { 'X-Veltrane-Key': key || '', 'Content-Type': 'application/json' } };
  if (value !== undefined) init.body = JSON.stringify(value);
  const response = await fetch('/api/' + name, init);
  if (!response.ok) throw await responseError(response);
  return response;
}

/** Error from a failed response: trimmed body text, with the status. @param {Response} response @returns {Promise<Error>} */
async function responseError(response) {
  const text = (await response.text()).trim();
  const error = /** @type {Error & {status?:number}} */ (new Error(text || String(response.status)));
  error.status = response.status;
  return error;
}

/** Reads the state; a forced read replaces the working copy whatever is pending. @param {boolean} [force] */
async function sync(force = false) {
  if (stopped) return;
  if (polling) {
    if (!force) return;
    while (polling) await sleep(25); // a forced read must not be lost behind a routine one
    if (stopped) return;
  }
  polling = true;
  const before = revision;
  try {
    const answer = await (await api('state')).json();
    if (stopped) return;
    if (!force && (dirty || saving || revision !== before)) return;
    const first = S === null;
    const changed = force || first || answer.Revision !== revision;
    if (first) tab = answer.State.Profiles[answer.State.Active].Arms.some((/** @type {any} */ a) => a.On) ? 'arms' : 'layers';
    if (changed) S = answer.State;
    else S.Visible = answer.State.Visible;
    const shownDisplays = JSON.stringify(displays);
    displays = answer.Displays || [];
    revision = answer.Revision;
    showVisible();
    if (changed) draw();
    else if (JSON.stringify(displays) !== shownDisplays) drawScreen();
    const text = answer.Warning || '';
    if (text !== warning || force || offline) {
      warning = text;
      alertText(text);
    }
    offline = false;
    setStatus(SAVED);
  } catch (error) {
    if (stopped) return;
    offline = true;
    setStatus('Нет связи', true);
    alertText(/** @type {Error} */ (error).message);
  } finally {
    polling = false;
  }
}

/** Marks the working copy changed and saves it 180 ms after the last change. @param {boolean} [repaint] */
function edit(repaint = true) {
  if (!S || stopped) return;
  dirty = true;
  setStatus(SAVING, true);
  clearTimeout(timer);
  timer = setTimeout(persist, SAVE_DELAY);
  if (repaint) schedulePreview();
}

/** Sends the working state with the revision it was read at. @returns {Promise<void>} */
async function persist() {
  clearTimeout(timer);
  timer = null;
  if (saving || !dirty || stopped) return;
  saving = true;
  dirty = false;
  try {
    const answer = await api('state', 'PUT', { State: copy(S), Revision: revision });
    revision = await answer.json();
    setStatus(dirty ? SAVING : SAVED, dirty);
    alertText(warning);
  } catch (error) {
    const failure = /** @type {Error & {status?:number}} */ (error);
    if (failure.status === 409) {
      dirty = false;
      await sync(true);
      alertText('В другом окне изменили профиль. Загружена актуальная версия.');
    } else {
      dirty = true;
      setStatus('Ошибка сохранения', true);
      alertText(failure.message);
      saving = false;
      return;
    }
  }
  saving = false;
  if (dirty) await persist();
}

/** Runs a program action after pending edits are saved. @param {'toggle'|'beacon'|'exit'} name @returns {Promise<void>} */
async function action(name) {
  if (!S || stopped) return;
  try {
    await persist();
    while (saving) await sleep(25);
    if (dirty) throw new Error('Сначала сохраните изменения.');
    await api('action', 'POST', { Action: name });
    if (name === 'exit') {
      stop();
    } else if (name === 'toggle') {
      while (polling) await sleep(25);
      await sync();
    } else {
      alertText('Центр экрана подсвечен на 5 секунд.');
      setTimeout(() => { if (!stopped) alertText(warning); }, 5100);
    }
  } catch (error) {
    alertText(/** @type {Error} */ (error).message);
  }
}

/** The program has closed: stop reading and disable every control of the page. */
function stop() {
  stopped = true;
  clearInterval(poller);
  clearTimeout(timer);
  clearTimeout(previewTimer);
  setStatus('Приложение закрыто');
  $('status-dot').classList.add('dead');
  alertText('Велтрейн закрыт. Эту вкладку можно закрыть.');
  for (const dialog of document.querySelectorAll('dialog[open]')) dialog.close();
  for (const control of document.querySelectorAll('button, input, select')) control.disabled = true;
}

// ---------------------------------------------------------------- preview

/** Asks for a preview of the current profile soon. */
function schedulePreview() {
  previewID++;
  clearTimeout(previewTimer);
  // The first picture goes out at once, before the page lays itself out.
  if (!objectURL && !rendering) preview();
  else previewTimer = setTimeout(preview, PREVIEW_DELAY);
}

/** Renders the active profile through the program; never shows an outdated answer. @returns {Promise<void>} */
async function preview() {
  if (rendering || !S || stopped) return;
  rendering = true;
  const wanted = previewID;
  try {
    const blob = await (await api('preview', 'POST', selected())).blob();
    if (wanted === previewID) {
      const url = URL.createObjectURL(blob);
      const picture = new Image();
      picture.src = url;
      try {
        await picture.decode();
      } catch (error) {
        URL.revokeObjectURL(url);
        throw error;
      }
      if (wanted === previewID) showPreview(picture, url);
      else URL.revokeObjectURL(url);
    }
  } catch (error) {
    if (!stopped) alertText(/** @type {Error} */ (error).message);
  }
  rendering = false;
  if (wanted !== previewID) preview();
}

/** Puts a decoded preview on the stage and releases the previous one. @param {HTMLImageElement} picture @param {string} url */
function showPreview(picture, url) {
  const shot = $('shot');
  shot.src = url;
  shot.hidden = false;
  shownWidth = picture.naturalWidth;
  sizePreview();
  if (objectURL) URL.revokeObjectURL(objectURL);
  objectURL = url;
  if (!performance.getEntriesByName('veltrane-first-preview').length) performance.mark('veltrane-first-preview');
  // The contour map costs more than the first picture; it follows once that is on screen.
  if (!stageObserver) requestAnimationFrame(() => setTimeout(watchStage));
}

/** Applies the zoom to the shown picture. */
function sizePreview() {
  $('shot').style.width = shownWidth * zoom + 'px';
  for (const button of $('zoom').querySelectorAll('button')) button.setAttribute('aria-pressed', String(Number(button.dataset.zoom) === zoom));
}

// ---------------------------------------------------------------- stage background

const FILLS = { light: '#e5ebe3', dark: '#121916', grid: '#1e3028', relief: '#172c24' };

/** Starts painting the stage background, now and on every resize; runs once. */
function watchStage() {
  if (stageObserver) return;
  stageObserver = new ResizeObserver(terrain);
  stageObserver.observe($('stage'));
}

/** Paints the chosen background onto the stage canvas at the device pixel ratio, capped at 2. */
function terrain() {
  const stage = $('stage');
  const width = stage.clientWidth;
  const height = stage.clientHeight;
  if (!width || !height) return;
  paintTerrain($('terrain'), width, height, Math.min(window.devicePixelRatio || 1, 2), background);
}

/**
 * Paints a background of width × height CSS px. @param {HTMLCanvasElement} canvas
 * @param {number} width @param {number} height @param {number} ratio @param {keyof FILLS} kind
 */
function paintTerrain(canvas, width, height, ratio, kind) {
  canvas.width = Math.round(width * ratio);
  canvas.height = Math.round(height * ratio);
  const ctx = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.fillStyle = FILLS[kind];
  ctx.fillRect(0, 0, width, height);
  if (kind === 'grid') paintGrid(ctx, width, height);
  if (kind === 'relief') paintRelief(ctx, width, height);
}

/** Grid lines every 22 px, one of each direction through the centre. @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height */
function paintGrid(ctx, width, height) {
  ctx.beginPath();
  for (let x = (width / 2) % 22; x <= width; x += 22) { ctx.moveTo(x, 0); ctx.lineTo(x, height); }
  for (let y = (height / 2) % 22; y <= height; y += 22) { ctx.moveTo(0, y); ctx.lineTo(width, y); }
  ctx.strokeStyle = '#344d40';
  ctx.lineWidth = 0.6;
  ctx.stroke();
}

/** Contour map with a radial shade over it. @param {CanvasRenderingContext2D} ctx @param {number} width @param {number} height */
function paintRelief(ctx, width, height) {
  const { major, minor } = reliefContours(width, height);
  strokeLines(ctx, minor, '#345341', 0.55);
  strokeLines(ctx, major, '#496855', 0.85);
  const shade = ctx.createRadialGradient(width / 2, height / 2, 0, width / 2, height / 2, 0.56 * width);
  shade.addColorStop(0, 'rgba(12,30,22,.80)');
  shade.addColorStop(0.52, 'rgba(12,30,22,.32)');
  shade.addColorStop(1, 'rgba(12,30,22,.05)');
  ctx.fillStyle = shade;
  ctx.fillRect(0, 0, width, height);
}

/**
 * Strokes polylines in batches of a few hundred points. The lines come row by row, so a batch
 * stays local, which the software rasteriser handles several times faster than one path over
 * the whole stage.
 * @param {CanvasRenderingContext2D} ctx @param {number[][]} lines @param {string} color @param {number} width
 */
function strokeLines(ctx, lines, color, width) {
  ctx.strokeStyle = color;
  ctx.lineWidth = width;
  let batch = 0;
  ctx.beginPath();
  for (const line of lines) {
    ctx.moveTo(line[0], line[1]);
    for (let i = 2; i < line.length; i += 2) ctx.lineTo(line[i], line[i + 1]);
    batch += line.length;
    if (batch >= 800) {
      ctx.stroke();
      ctx.beginPath();
      batch = 0;
    }
  }
  ctx.stroke();
}

/** Chooses the stage background. @param {string} kind */
function chooseBackground(kind) {
  background = /** @type {keyof FILLS} */ (kind in FILLS ? kind : 'relief');
  $('stage').classList.toggle('light', background === 'light');
  terrain();
}

// ---------------------------------------------------------------- frame: pages, list, naming

/** Redraws everything that shows the working state. */
function draw() {
  if (!S) return;
  schedulePreview(); // first, so that the request is on its way while the page is rebuilt
  profileList();
  drawParams();
  drawScreen();
  showVisible();
  $('stage-name').textContent = selected().Name;
  $('add').disabled = stopped || S.Profiles.length >= MAX_PROFILES;
}

/** Updates the show/hide button from Visible. */
function showVisible() {
  const on = Boolean(S && S.Visible);
  const button = $('visible');
  $('visible-text').textContent = on ? 'Прицел включён' : 'Прицел скрыт';
  button.classList.toggle('off', !on);
  button.setAttribute('aria-pressed', String(on));
}

/** Shows one of the pages. @param {'editor'|'library'|'screen'} name */
function page(name) {
  $('library').hidden = name !== 'library';
  $('workspace').hidden = name === 'library';
  $('inspector').hidden = name !== 'editor';
  $('output').hidden = name !== 'screen';
  for (const button of document.querySelectorAll('.nav')) {
    const chosen = button.dataset.page === name;
    button.classList.toggle('chosen', chosen);
    if (chosen) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  $('title').textContent = TITLES[name];
}

/** Fills the sidebar list with one button per profile. */
function profileList() {
  const list = $('profiles');
  list.replaceChildren();
  S.Profiles.forEach((/** @type {any} */ p, /** @type {number} */ i) => {
    const glyph = profileGlyph(p);
    const swatch = el('span', 'swatch');
    swatch.style.color = glyph.color;
    swatch.append(icon(glyph.icon));
    const button = btn(swatch, 'profile' + (i === S.Active ? ' active' : ''), () => chooseProfile(i), p.Name);
    button.append(el('span', 'profile-name', p.Name));
    if (i === S.Active) {
      button.setAttribute('aria-current', 'true');
      button.append(el('span', 'active-dot'));
    }
    button.disabled = stopped;
    list.append(button);
  });
}

/** Makes profile i active. @param {number} i */
function chooseProfile(i) {
  if (!S || stopped) return;
  S.Active = i;
  page('editor');
  arm = -1;
  draw();
  edit();
}

/** Opens the naming dialog to add a copy or rename. @param {boolean} adding */
function naming(adding) {
  if (!S || stopped || (adding && S.Profiles.length >= MAX_PROFILES)) return;
  namingAdd = adding;
  const name = selected().Name;
  $('naming-title').textContent = adding ? 'Новый профиль' : 'Имя профиля';
  $('naming-name').value = adding ? cut(name, 30) + ' · копия' : name;
  $('naming').showModal();
  $('naming-name').select();
}

/** Applies the naming dialog. */
function saveNaming() {
  const field = $('naming-name');
  const name = field.value.trim();
  if (!name) { field.focus(); return; }
  $('naming').close();
  if (!S || stopped) return;
  if (namingAdd) {
    if (S.Profiles.length >= MAX_PROFILES) return;
    S.Profiles.push(copy(selected()));
    S.Active = S.Profiles.length - 1;
  }
  selected().Name = name;
  draw();
  edit();
}

// ---------------------------------------------------------------- controls

/**
 * Label, number box with unit, and slider sharing bounds, step and value.
 * @param {string} title @param {{low:number, high:number, step:number, unit:string}} range
 * @param {number} value @param {(v:number) => void} apply @param {() => void} [after] default: edit()
 * @returns {HTMLElement}
 */
function field(title, range, value, apply, after = () => edit()) {
  const id = 'setting-' + ++settingCount;
  const base = title.replace(/ · разные$/, '');
  const box = el('div', 'field');
  const label = el('label', 'field-label', title);
  label.htmlFor = id;
  const number = el('input', 'field-number');
  const slider = el('input', 'field-slider');
  number.type = 'number';
  slider.type = 'range';
  for (const input of [number, slider]) {
    input.min = String(range.low);
    input.max = String(range.high);
    input.step = String(range.step);
    input.value = String(value);
  }
  slider.id = id;
  slider.dataset.key = 'range:' + base;
  number.dataset.key = 'number:' + base;
  slider.setAttribute('aria-label', title);
  number.setAttribute('aria-label', title + ' · точное значение');
  /** @param {number} v */
  const take = (v) => {
    const next = clampStep(v, range.low, range.high, range.step);
    number.value = slider.value = String(next);
    if (label.textContent !== base) {
      label.textContent = base;
      slider.setAttribute('aria-label', base);
      number.setAttribute('aria-label', base + ' · точное значение');
    }
    apply(next);
    after();
  };
  slider.addEventListener('input', () => take(Number(slider.value)));
  number.addEventListener('change', () => {
    const typed = number.value.trim() === '' ? NaN : Number(number.value);
    if (Number.isFinite(typed)) take(typed);
    else number.value = slider.value;
  });
  const row = el('div', 'field-row');
  const entry = el('span', 'field-entry');
  entry.append(number, el('span', 'unit', range.unit));
  row.append(label, entry);
  box.append(row, slider);
  return box;
}

/** Labelled sliding switch with an optional mixed state. @param {string} title @param {boolean} on @param {boolean} mixed @param {(on:boolean) => void} apply @returns {HTMLElement} */
function sw(title, on, mixed, apply) {
  const label = el('label', 'switch');
  const input = el('input');
  input.type = 'checkbox';
  input.checked = on;
  input.indeterminate = mixed;
  input.dataset.key = 'switch:' + title;
  input.addEventListener('change', () => apply(input.checked));
  label.append(el('span', 'switch-text', title), input);
  return label;
}

/** Labelled colour picker; stores upper-case #RRGGBB. @param {string} title @param {string} value @param {(v:string) => void} apply @returns {HTMLElement} */
function color(title, value, apply) {
  const label = el('label', 'color');
  const input = el('input');
  input.type = 'color';
  input.value = value.toLowerCase();
  input.dataset.key = 'color:' + title;
  const code = el('span', 'color-code', value.toUpperCase());
  input.addEventListener('input', () => {
    const next = input.value.toUpperCase();
    code.textContent = next;
    apply(next);
    profileList();
    edit();
  });
  label.append(el('span', 'color-text', title), code, input);
  return label;
}

/**
 * Labelled drop-down. @param {string} title @param {Array<[string, string]>} options value, label
 * @param {string} value @param {(v:string) => void} apply @param {() => void} [after] default: edit and redraw the inspector
 * @returns {HTMLElement}
 */
function choice(title, options, value, apply, after = () => { edit(); drawParams(); }) {
  const label = el('label', 'choice');
  const select = el('select');
  select.dataset.key = 'choice:' + title;
  for (const [optionValue, text] of options) {
    const option = el('option', '', text);
    option.value = optionValue;
    select.append(option);
  }
  select.value = value;
  select.addEventListener('change', () => { apply(select.value); after(); });
  label.append(el('span', 'choice-text', title), select);
  return label;
}

/** Section with "Удалить профиль", disabled while only one profile is left. @returns {HTMLElement} */
function deleteProfileButton() {
  const section = group();
  const button = btn('Удалить профиль', 'danger', () => {
    if (!S || S.Profiles.length <= 1) return;
    if (!confirm('Удалить профиль «' + selected().Name + '»?')) return;
    S.Profiles.splice(S.Active, 1);
    S.Active = Math.min(S.Active, S.Profiles.length - 1);
    arm = -1;
    draw();
    edit();
  });
  button.disabled = S.Profiles.length <= 1;
  section.append(button);
  return section;
}

// ---------------------------------------------------------------- inspector

const PX = (/** @type {number} */ low, /** @type {number} */ high) => ({ low, high, step: 0.25, unit: 'px' });
const ANGLE = { low: -180, high: 180, step: 0.25, unit: '°' };
const OPACITY = { low: 1, high: 100, step: 1, unit: '%' };
const TABS = [['arms', 'Лучи'], ['layers', 'Слои'], ['style', 'Стиль']];
const ARMS = [['up', 'Верхний луч'], ['right', 'Правый луч'], ['down', 'Нижний луч'], ['left', 'Левый луч']];
const ARM_FIELDS = [['Длина', 'Length', PX(0.25, 80)], ['Толщина', 'Width', PX(0.25, 20)], ['Зазор от центра', 'Gap', PX(0, 64)]];

/** Fills the inspector card for the active profile. */
function drawParams() {
  if (!S) return;
  const box = $('params');
  const tabs = $('tabs');
  keepFocus($('inspector'), () => {
    box.replaceChildren();
    tabs.replaceChildren();
    const p = selected();
    tabs.hidden = Boolean(p.ImageID);
    if (p.ImageID) {
      drawImageParams(box);
      return;
    }
    for (const [value, text] of TABS) {
      const button = btn(text, 'tab', () => { tab = /** @type {any} */ (value); drawParams(); });
      button.setAttribute('role', 'tab');
      button.setAttribute('aria-selected', String(tab === value));
      button.dataset.key = 'tab:' + value;
      tabs.append(button);
    }
    if (tab === 'arms') armsTab(box, p);
    else if (tab === 'layers') layersTab(box, p);
    else styleTab(box, p);
  });
  if (stopped) for (const control of $('inspector').querySelectorAll('button, input, select')) control.disabled = true;
}

/** Tab "Лучи". @param {HTMLElement} box @param {any} p */
function armsTab(box, p) {
  const pick = group('Выбор луча');
  const row = el('div', 'arm-picker');
  const all = btn('Все', arm === -1 ? 'chosen' : '', () => { arm = -1; drawParams(); }, 'Все лучи');
  all.dataset.key = 'arm:-1';
  all.setAttribute('aria-pressed', String(arm === -1));
  row.append(all);
  ARMS.forEach(([glyph, title], i) => {
    const button = btn(icon(glyph), arm === i ? 'chosen' : '', () => { arm = i; drawParams(); }, title);
    button.setAttribute('aria-label', title);
    button.setAttribute('aria-pressed', String(arm === i));
    button.dataset.key = 'arm:' + i;
    row.append(button);
  });
  pick.append(row);

  const targets = arm < 0 ? p.Arms : [p.Arms[arm]];
  const shape = group();
  const on = targets.filter((/** @type {any} */ a) => a.On).length;
  shape.append(sw(arm < 0 ? 'Показывать лучи' : 'Показывать луч', on === targets.length, on > 0 && on < targets.length, (value) => {
    for (const a of targets) a.On = value;
    profileList();
    edit();
  }));
  for (const [title, name, range] of ARM_FIELDS) {
    const differs = targets.some((/** @type {any} */ a) => a[name] !== targets[0][name]);
    shape.append(field(title + (differs ? ' · разные' : ''), range, targets[0][name], (v) => { for (const a of targets) a[name] = v; }));
  }

  const look = group();
  look.append(color('Цвет лучей', p.Color, (v) => { p.Color = v; }));
  look.append(choice('Форма лучей', [['', 'Полосы'], ['triangle', 'Клинья']], p.ArmForm, (v) => { p.ArmForm = v; }));
  if (p.ArmForm !== 'triangle') look.append(sw('Скруглить концы', p.Rounded, false, (v) => { p.Rounded = v; edit(); }));
  box.append(pick, shape, look);
}

/** Tab "Слои": the dot, then the ring. @param {HTMLElement} box @param {any} p */
function layersTab(box, p) {
  const dot = group();
  dot.append(sw('Центральная точка', p.Dot.On, false, (v) => { p.Dot.On = v; profileList(); edit(); }));
  dot.append(choice('Форма точки', [['', 'Круг'], ['square', 'Квадрат']], p.SquareDot ? 'square' : '', (v) => { p.SquareDot = v === 'square'; }));
  dot.append(field('Радиус точки', PX(0.25, 64), p.Dot.Size, (v) => { p.Dot.Size = v; }));
  dot.append(color('Цвет точки', p.Dot.Color, (v) => { p.Dot.Color = v; }));

  const ring = group();
  ring.append(sw('Кольцо', p.Ring.On, false, (v) => { p.Ring.On = v; profileList(); edit(); }));
  ring.append(choice('Форма контура', [['', 'Кольцо'], ['pair', 'Две дуги'], ['sectors', 'Четыре сектора'], ['square', 'Квадрат'], ['corners', 'Уголки']],
    p.RingForm, (v) => { p.RingForm = v; }));
  ring.append(field('Радиус кольца', PX(0.25, 64), p.Ring.Size, (v) => { p.Ring.Size = v; }));
  ring.append(field('Ширина кольца', PX(0.25, 20), p.Ring.Width, (v) => { p.Ring.Width = v; }));
  ring.append(color('Цвет кольца', p.Ring.Color, (v) => { p.Ring.Color = v; }));
  box.append(dot, ring);
}

/** Tab "Стиль". @param {HTMLElement} box @param {any} p */
function styleTab(box, p) {
  const geometry = group('Геометрия');
  geometry.append(field('Поворот', ANGLE, p.Angle, (v) => { p.Angle = v; }));
  geometry.append(field('Непрозрачность', OPACITY, p.Opacity, (v) => { p.Opacity = v; }));
  const outline = group('Обводка');
  outline.append(field('Толщина обводки', PX(0, 6), p.Outline, (v) => { p.Outline = v; }));
  outline.append(color('Цвет обводки', p.OutlineColor, (v) => { p.OutlineColor = v; }));
  box.append(geometry, outline, deleteProfileButton());
}

// ---------------------------------------------------------------- output card

/** Fills the output card "Экран и вывод". */
function drawScreen() {
  if (!S) return;
  const box = $('screen');
  const quiet = () => edit(false);
  keepFocus(box, () => {
    box.replaceChildren();
    const mode = group();
    mode.append(choice('Режим вывода', [['desktop', 'Обычное окно'], ['gamebar', 'Xbox Game Bar']], S.GameBar ? 'gamebar' : 'desktop',
      (v) => { S.GameBar = v === 'gamebar'; }, () => { edit(false); drawScreen(); }));
    box.append(mode);
    if (S.GameBar) {
      mode.append(el('p', 'hint-text', 'Нажмите Win + G → Меню виджетов → Велтрейн. Закрепите виджет булавкой и закройте Game Bar. Монитор и положение виджета выбираются в Game Bar.'));
    } else {
      mode.append(choice('Монитор прицела', monitorOptions(displays, S.Monitor), S.Monitor, (v) => { S.Monitor = v; }, quiet));
      const offset = group('Смещение от центра экрана');
      const pixels = { low: -4096, high: 4096, step: 1, unit: 'px' };
      offset.append(field('По горизонтали', pixels, S.X, (v) => { S.X = v; }, quiet));
      offset.append(field('По вертикали', pixels, S.Y, (v) => { S.Y = v; }, quiet));
      offset.append(btn('Вернуть в центр', 'quiet', () => { S.X = 0; S.Y = 0; edit(false); drawScreen(); }));
      box.append(offset);
    }
    const check = group('Проверка в игре');
    check.append(el('p', 'hint-text', 'В игре нажмите Ctrl + Alt + F9. На 5 секунд появится жёлтое кольцо. Если используется виджет, сначала убедитесь, что он закреплён и виден при закрытой панели Win + G.'));
    check.append(btn('Подсветить сейчас', 'primary', () => action('beacon')));
    const end = group();
    end.append(btn('Завершить Велтрейн', 'danger', () => action('exit')));
    box.append(check, end);
  });
  if (stopped) for (const control of box.querySelectorAll('button, input, select')) control.disabled = true;
}

/**
 * Monitor entries: the primary first, one per display, and a disconnected choice that is still set.
 * @param {Array<{ID:string, Width:number, Height:number}>} list @param {string} monitor @returns {Array<[string, string]>}
 */
function monitorOptions(list, monitor) {
  /** @type {Array<[string, string]>} */
  const options = [['', 'Основной монитор']];
  list.forEach((d, i) => options.push([d.ID, 'Экран ' + (i + 1) + ' · ' + d.Width + ' × ' + d.Height]));
  if (monitor && !list.some((d) => d.ID === monitor)) options.push([monitor, 'Отключён · используется основной']);
  return options;
}

// ---------------------------------------------------------------- start

/** Wires the page and starts reading the state. */
function start() {
  key = readKey();
  sync(true); // first: the state and then the first preview are on their way while the page sets up
  placeIcons(document);
  for (const button of document.querySelectorAll('.nav')) {
    const name = button.dataset.page;
    button.addEventListener('click', () => (name === 'library' ? openLibrary() : page(name)));
  }
  $('add').addEventListener('click', () => naming(true));
  $('rename').addEventListener('click', () => naming(false));
  $('naming-save').addEventListener('click', saveNaming);
  $('naming-cancel').addEventListener('click', () => $('naming').close());
  $('naming-name').addEventListener('keydown', (/** @type {KeyboardEvent} */ e) => { if (e.key === 'Enter') { e.preventDefault(); saveNaming(); } });
  $('visible').addEventListener('click', () => action('toggle'));
  for (const button of $('zoom').querySelectorAll('button')) {
    button.addEventListener('click', () => { zoom = Number(button.dataset.zoom); sizePreview(); });
  }
  $('background').addEventListener('change', () => chooseBackground($('background').value));
  setTimeout(watchStage, 1500); // in case no preview comes
  window.addEventListener('beforeunload', (e) => {
    if ((dirty || saving) && !stopped) { e.preventDefault(); e.returnValue = ''; }
  });
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') sync(); });
  setupLibrary();
  setupImport();
  page('editor');
  sizePreview();
  poller = setInterval(() => { if (document.visibilityState === 'visible') sync(); }, POLL_PERIOD);
}

if (typeof document !== 'undefined') document.addEventListener('DOMContentLoaded', start);

if (typeof module !== 'undefined') {
  module.exports = { stepDecimals, clampStep, cut, copy, profileGlyph, reliefHeight, reliefField, cellSegments, joinSegments, contours, reliefContours, monitorOptions };
}
