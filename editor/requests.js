// Talking to the program: the access key, requests with a time limit and Russian failures,
// and the live frame sent while a control is being changed.
import { T } from './texts.js';

/** Time limit of one API request, in ms, from sending to the last byte of the answer. */
export const REQUEST_LIMIT = 6000;
/** Time limit of a PNG upload (up to 8 MiB), in ms. */
export const UPLOAD_LIMIT = 30000;

/** Reads the key from the fragment or session storage and hides it from the address bar. @returns {string} */
function readKey() {
  let found = location.hash.slice(1);
  if (!found) found = sessionStorage.getItem('veltrane') || '';
  if (found) sessionStorage.setItem('veltrane', found);
  history.replaceState(null, '', location.pathname);
  return found;
}

/** The access key of this run, read once when the page loads the module. */
const KEY = typeof location === 'undefined' ? '' : readKey();

/**
 * Error that carries a Russian text; `status` for the program's own refusals, `network` when the
 * program could not be reached or did not answer in time.
 * @typedef {Error & {status?:number, network?:boolean}} Failure
 */

/** @param {string} text @param {{status?:number, network?:boolean}} [marks] @returns {Failure} */
export function failure(text, marks = {}) {
  return Object.assign(new Error(text), marks);
}

/**
 * How an answer is read: as JSON, not at all, or as a picture: its data: address with the state
 * revision it was drawn from (the X-Veltrane-Revision header; NaN without it).
 * @typedef {'json'|'none'|'picture'} Reading
 */

/**
 * Calls /api/<name> and reads the answer. A status outside 200–299 becomes a Failure with the
 * program's trimmed text and the status.
 * @param {string} name @param {string} [method] @param {any} [value] JSON body
 * @param {Reading} [read] @returns {Promise<any>}
 */
export function api(name, method = 'GET', value, read = 'json') {
  /** @type {RequestInit} */
  const init = { method, cache: 'no-store', headers: { 'X-Veltrane-Key': KEY, 'Content-Type': 'application/json' } };
  if (value !== undefined) init.body = JSON.stringify(value);
  return request('/api/' + name, init, read, REQUEST_LIMIT);
}

/**
 * Uploads a PNG file to /api/images; `signal` ends it early. @param {Blob} file @param {AbortSignal} signal
 * @returns {Promise<any>} the profile the program made of it
 */
export function uploadPNG(file, signal) {
  /** @type {RequestInit} */
  const init = { method: 'POST', cache: 'no-store', headers: { 'X-Veltrane-Key': KEY, 'Content-Type': 'image/png' }, body: file };
  return request('/api/images', init, 'json', UPLOAD_LIMIT, signal);
}

/**
 * One request, answer included, within `limit` ms; `signal` can end it early. Whatever goes wrong
 * ends as a Failure with Russian text: the browser's own error texts never reach the page.
 * @param {string} path @param {RequestInit} init @param {Reading} read @param {number} limit
 * @param {AbortSignal} [signal] @returns {Promise<any>}
 */
async function request(path, init, read, limit, signal) {
  const controller = new AbortController();
  const timeout = setTimeout(() => controller.abort(), limit);
  const forward = () => controller.abort();
  if (signal) signal.addEventListener('abort', forward);
  try {
    const response = await fetch(path, { ...init, signal: controller.signal });
    if (!response.ok) throw await responseError(response);
    if (read === 'json') return await response.json();
    if (read === 'picture') {
      const bytes = new Uint8Array(await response.arrayBuffer());
      return { url: dataAddress(response.headers.get('Content-Type') || '', bytes), revision: Number(response.headers.get('X-Veltrane-Revision') ?? NaN) };
    }
    return null;
  } catch (error) {
    if (/** @type {Failure} */ (error).status) throw error;
    if (error instanceof SyntaxError) throw failure(T.badAnswer);
    throw failure(T.lost, { network: true });
  } finally {
    clearTimeout(timeout);
    if (signal) signal.removeEventListener('abort', forward);
  }
}

/**
 * The bytes as a data: address. An image shows one without further ado, while a blob: address
 * (from response.blob()) is read through the browser's own process first, which took longer
 * than the preview's whole round trip to the program. @param {string} type @param {Uint8Array} bytes
 */
function dataAddress(type, bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:${type};base64,${btoa(text)}`;
}

/**
 * Failure of a refused request: the program's trimmed text with the status. A refused key of a page
 * that had one means that the program was started again since the page was opened.
 * @param {Response} response @returns {Promise<Failure>}
 */
async function responseError(response) {
  const text = (await response.text()).trim();
  if (response.status === 403 && KEY) return failure(T.keyLost, { status: 403 });
  return failure(text || T.refused + response.status, { status: response.status });
}

/**
 * A sender of live frames: the profile being changed goes to PUT /api/live so that the overlay
 * shows it before the save. One request is in flight at a time and only the latest profile waits
 * behind it; a program without the route (404) is not asked again. Failures are quiet: the save
 * that follows reports them.
 * @param {(profile:any) => Promise<any>} [send] @returns {(profile:any) => void}
 */
export function liveSender(send = (profile) => api('live', 'PUT', { Profile: profile }, 'none')) {
  let busy = false;
  let absent = false;
  /** @type {any} */
  let waiting = null;
  const next = async (/** @type {any} */ profile) => {
    busy = true;
    try {
      await send(profile);
    } catch (error) {
      if (/** @type {Failure} */ (error).status === 404) absent = true;
    }
    busy = false;
    if (waiting && !absent) {
      const latest = waiting;
      waiting = null;
      next(latest);
    }
  };
  return (profile) => {
    if (absent) return;
    const frame = JSON.parse(JSON.stringify(profile));
    if (busy) waiting = frame;
    else next(frame);
  };
}
