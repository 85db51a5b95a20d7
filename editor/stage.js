// The preview card: the picture of the active profile as the program renders it, its zoom and
// background. A request is on its way at most once; an answer that is no longer wanted is
// never shown. The stage's data-preview attribute tells "busy" from "ready" and "failed".
import { T } from './texts.js';
import { $ } from './dom.js';
import { api, failure } from './requests.js';
import { firstPreview } from './opening.js';
import { paintTerrain, FILLS } from './contours.js';
import { subscribe } from './topics.js';
import { working, selected, isStopped } from './profile-store.js';
import { clearerBackground } from './helpers.js';
import { viewOf, setView, setPreviewError } from './view-store.js';

/**
 * The least contrast at which a colour of the crosshair still shows on the stage's background; a
 * dark outline on the dark relief stays far below it.
 */
const SEEN = 1.6;

/**
 * Loads a picture; its load event, unlike decode(), does not wait for the next frame, and the
 * small picture is decoded while that frame is drawn. @param {HTMLImageElement} picture
 * @param {string} url a data: address @returns {Promise<void>} rejected when the browser cannot read it
 */
function loaded(picture, url) {
  return new Promise((resolve, reject) => {
    picture.onload = () => resolve();
    picture.onerror = reject;
    picture.src = url;
  });
}

/** Wires the stage and draws the preview on every change of the active profile. */
export function setupStage() {
  let wanted = 0;
  let rendering = false;
  let openingUsed = false; // the opening module's preview, used for the first picture only
  let shownWidth = 0;
  /** @type {ResizeObserver|null} */
  let observer = null;
  const stage = $('stage');
  const shot = $('shot');

  const schedule = () => {
    if (!working()) return;
    offerBackground();
    wanted++;
    stage.dataset.preview = 'busy';
    $('stage-name').textContent = selected().Name;
    // No waiting for the input to rest: a request goes out at once unless one is on its way,
    // and that one sends the latest profile when it is back, so a drag shows every picture
    // the program can render and never queues stale ones.
    render();
  };

  /** The opening module's picture when it shows `profile`, else null. @param {any} profile @returns {Promise<string|null>} */
  const openingPicture = async (profile) => {
    const first = await firstPreview;
    return first && first.profile === JSON.stringify(profile) ? first.url : null;
  };

  const render = async () => {
    if (rendering || !working() || isStopped()) return;
    rendering = true;
    const id = wanted;
    try {
      const profile = selected();
      let url = openingUsed ? null : await openingPicture(profile);
      openingUsed = true;
      if (!url) url = (await api('preview', 'POST', profile, 'picture')).url;
      if (id === wanted) {
        const picture = new Image();
        try {
          await loaded(picture, url);
        } catch {
          throw failure(T.previewUnreadable);
        }
        if (id === wanted) show(picture, url);
      }
    } catch (error) {
      if (!isStopped() && id === wanted) fail(/** @type {import('./requests.js').Failure} */ (error));
    }
    rendering = false;
    if (id !== wanted) render();
  };

  const show = (/** @type {HTMLImageElement} */ picture, /** @type {string} */ url) => {
    shot.src = url;
    shot.hidden = false;
    shownWidth = picture.naturalWidth;
    size();
    setPreviewError('');
    stage.dataset.preview = 'ready';
    if (!performance.getEntriesByName('veltrane-first-preview').length) performance.mark('veltrane-first-preview');
    // The contour map costs more than the first picture; it follows once that is on screen.
    if (!observer) requestAnimationFrame(() => setTimeout(watch));
  };

  // A failed preview empties the stage, so that no earlier picture stands under the new name,
  // and its error stays in the alert line until a preview succeeds.
  const fail = (/** @type {import('./requests.js').Failure} */ error) => {
    shot.hidden = true;
    shot.removeAttribute('src');
    stage.dataset.preview = 'failed';
    setPreviewError(error.message, Boolean(error.network));
  };

  const size = () => {
    const { zoom } = viewOf();
    shot.style.width = shownWidth * zoom + 'px';
    for (const button of $('zoom').querySelectorAll('button')) button.setAttribute('aria-pressed', String(Number(button.dataset.zoom) === zoom));
  };

  const paint = () => {
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    if (!width || !height) return;
    const { background } = viewOf();
    paintTerrain($('terrain'), width, height, Math.min(window.devicePixelRatio || 1, 2), /** @type {keyof FILLS} */ (background));
  };

  // A colour that the background swallows gets an offer of the background that shows it.
  const offerBackground = () => {
    const offer = $('stage-offer');
    const better = working() && !isStopped() ? clearerBackground(selected(), viewOf().background, FILLS, SEEN) : '';
    offer.hidden = !better;
    offer.dataset.background = better;
    const option = better && $('background').querySelector(`option[value="${better}"]`);
    offer.textContent = option ? T.showOn(option.textContent) : '';
  };

  const chooseBackground = (/** @type {string} */ kind) => {
    setView({ background: kind in FILLS ? kind : 'relief' });
    $('background').value = viewOf().background;
    stage.classList.toggle('light', viewOf().background === 'light');
    paint();
    offerBackground();
  };

  const watch = () => {
    if (observer) return;
    observer = new ResizeObserver(paint);
    observer.observe(stage);
  };

  subscribe('state', schedule, true);
  subscribe('profile', schedule, true);
  for (const button of $('zoom').querySelectorAll('button')) {
    button.addEventListener('click', () => { setView({ zoom: Number(button.dataset.zoom) }); size(); });
  }
  $('background').addEventListener('change', () => chooseBackground($('background').value));
  $('stage-offer').addEventListener('click', () => {
    chooseBackground($('stage-offer').dataset.background);
    $('background').focus(); // the offer is gone; focus stays by the choice it made
  });
  setTimeout(watch, 1500); // in case no preview comes
  size();
}
