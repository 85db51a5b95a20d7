// Pure helpers of the editor: numbers on a step, names, copies. No page, no state.

/** Number of decimals written in a step such as 0.25 or 0.1. @param {number} step @returns {number} */
export function stepDecimals(step) {
  const text = String(step);
  const dot = text.indexOf('.');
  return dot < 0 ? 0 : text.length - dot - 1;
}

/**
 * Nearest multiple of step, clamped to [low, high]; rounded to the step's decimals so that
 * 0.1 steps give 33.3 and not 33.300000000000004.
 * @param {number} value @param {number} low @param {number} high @param {number} step @returns {number}
 */
export function clampStep(value, low, high, step) {
  const snapped = Number((Math.round(value / step) * step).toFixed(stepDecimals(step)));
  return Math.max(low, Math.min(high, snapped));
}

/**
 * The next multiple of stride above (up) or below the value, clamped to [low, high]: from 0.25 a
 * whole-pixel stride goes up to 1, from 3.5 down to 3, so a fraction is left at the first step.
 * @param {number} value @param {boolean} up @param {number} stride @param {number} low @param {number} high
 * @returns {number}
 */
export function stepFrom(value, up, stride, low, high) {
  // The tolerance keeps 0.7 / 0.1 (6.9999…) on its own multiple.
  const at = value / stride;
  const index = up ? Math.floor(at + 1e-9) + 1 : Math.ceil(at - 1e-9) - 1;
  const next = Number((index * stride).toFixed(stepDecimals(stride)));
  return Math.max(low, Math.min(high, next));
}

/** First n characters (code points) of a text. @param {string} text @param {number} n @returns {string} */
export function cut(text, n) {
  return Array.from(text).slice(0, n).join('');
}

/**
 * The name itself when no profile carries it, else the name with the first free number after
 * it ("Вектор 2", "Вектор 3"), shortened to stay within the longest name.
 * @param {string} name @param {Array<{Name:string}>} profiles @param {number} longest code points
 * @returns {string}
 */
export function freeName(name, profiles, longest) {
  const taken = new Set(profiles.map((p) => p.Name));
  if (!taken.has(name)) return name;
  for (let n = 2; ; n++) {
    const suffix = ' ' + n;
    const candidate = cut(name, longest - suffix.length).trimEnd() + suffix;
    if (!taken.has(candidate)) return candidate;
  }
}

/** Deep copy of a JSON value. @template T @param {T} value @returns {T} */
export function copy(value) {
  return JSON.parse(JSON.stringify(value));
}

/**
 * Deep copy of a JSON value that nothing can change: what a store hands out, so that a view
 * that writes into it fails at once instead of changing the store behind its back.
 * @template T @param {T} value @returns {Readonly<T>}
 */
export function frozenCopy(value) {
  const freeze = (/** @type {any} */ item) => {
    if (item && typeof item === 'object') {
      for (const part of Object.values(item)) freeze(part);
      Object.freeze(item);
    }
    return item;
  };
  return freeze(copy(value));
}

/** Colour and glyph name of a profile's swatch. @param {any} p @returns {{color:string, icon:string}} */
export function profileGlyph(p) {
  const armsOn = p.Arms.some((/** @type {any} */ a) => a.On);
  const color = armsOn ? p.Color : p.Ring.On ? p.Ring.Color : p.Dot.Color;
  const glyph = p.ImageID ? 'image' : armsOn ? 'cross' : p.Ring.On ? 'ring' : 'dot';
  return { color, icon: glyph };
}

/** Waits ms milliseconds. @param {number} ms @returns {Promise<void>} */
export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Index of the profile whose JSON text equals the preset's, or −1. @param {any[]} profiles @param {any} preset @returns {number} */
export function sameProfile(profiles, preset) {
  const text = JSON.stringify(preset);
  return profiles.findIndex((p) => JSON.stringify(p) === text);
}

/** Relative luminance of a "#RRGGBB" colour, as contrast is measured for the screen. @param {string} hex @returns {number} */
export function luminance(hex) {
  const channel = (/** @type {number} */ at) => {
    const c = parseInt(hex.slice(at, at + 2), 16) / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
}

/** Contrast ratio of two "#RRGGBB" colours, from 1 (same) to 21. @param {string} a @param {string} b @returns {number} */
export function contrastRatio(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

/** The colours a drawn profile puts on screen; none for a picture. @param {any} p @returns {string[]} */
export function drawnColours(p) {
  if (p.ImageID) return [];
  const colours = [];
  if (p.Arms.some((/** @type {any} */ a) => a.On)) colours.push(p.Color);
  if (p.Dot.On) colours.push(p.Dot.Color);
  if (p.Ring.On) colours.push(p.Ring.Color);
  if (colours.length && p.Outline > 0) colours.push(p.OutlineColor);
  return colours;
}

/**
 * The background to offer when a colour of the profile is hard to see on the current one: the
 * background on which its faintest colour stands out most, or '' when every colour shows.
 * @param {any} p @param {string} current @param {Object<string, string>} fills background to colour
 * @param {number} seen the least contrast that counts as visible @returns {string}
 */
export function clearerBackground(p, current, fills, seen) {
  const colours = drawnColours(p);
  const faintest = (/** @type {string} */ fill) => Math.min(...colours.map((c) => contrastRatio(c, fill)));
  if (!colours.length || faintest(fills[current]) >= seen) return '';
  const best = Object.keys(fills).reduce((a, b) => (faintest(fills[b]) > faintest(fills[a]) ? b : a));
  return best === current ? '' : best;
}
