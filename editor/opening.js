// The page's first read and first preview, asked for together when this module is evaluated,
// ahead of every page module (app.js imports it before them), so that both are on their way
// while the page sets up: the program draws its stored active profile, and the picture counts
// only when it belongs to the state this read got (the same revision). The state and stage
// modules use what it fetched once they run (each once: they keep that in their own state). A
// failed read reaches the state module as its own request's failure would; a failed or
// outdated preview is null, and the stage asks again.
import { api } from './requests.js';

/** @type {Promise<any>} the answer of GET /api/state */
export const firstState = api('state');
// Kept from the unhandled-rejection report until the state module takes it.
firstState.catch(() => {});

/** @type {Promise<{url:string, revision:number}>} */
const activePicture = api('preview', 'GET', undefined, 'picture');
activePicture.catch(() => {});

/** @type {Promise<{profile:string, url:string}|null>} the active profile's preview (a data: address), with the profile (as JSON) it shows */
export const firstPreview = Promise.all([firstState, activePicture]).then(([answer, drawn]) => {
  if (drawn.revision !== answer.Revision) return null;
  return { profile: JSON.stringify(answer.State.Profiles[answer.State.Active]), url: drawn.url };
}).catch(() => null);
