// The stores' notices: a store names the topic of what it changed, and the views that draw it
// are called. Topics: 'state' (the profiles, everything), 'profile' (the active profile's look),
// 'saved', 'visible', 'displays', 'player', 'limits', 'view', 'status', 'alert', 'stopped'.

/** @type {Map<string, Array<{fn:() => void, early:boolean}>>} */
const listeners = new Map();

/**
 * Calls fn whenever a topic changes. Early listeners (the preview) run first, so that the
 * picture's request leaves before the rest of the page is drawn.
 * @param {string} topic @param {() => void} fn @param {boolean} [early]
 */
export function subscribe(topic, fn, early = false) {
  if (!listeners.has(topic)) listeners.set(topic, []);
  const list = /** @type {Array<{fn:() => void, early:boolean}>} */ (listeners.get(topic));
  list.push({ fn, early });
  list.sort((a, b) => Number(b.early) - Number(a.early));
}

/** Tells the views of a topic; only stores call it. @param {string} topic */
export function notify(topic) {
  const list = listeners.get(topic) || [];
  for (const { fn } of list) fn();
}
