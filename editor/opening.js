// The page's first read and first preview, started when this module is evaluated, ahead of
// every page module (app.js imports it before them), so that they are on their way while the
// page sets up; the state and stage modules use what it fetched once they run (each once:
// they keep that in their own state). A failed read reaches the state module as its own
// request's failure would; a failed preview is null, and the stage asks again.
import { api } from './requests.js';

/** @type {Promise<any>} the answer of GET /api/state */
export const firstState = api('state');
// Kept from the unhandled-rejection report until the state module takes it.
firstState.catch(() => {});

/** @type {Promise<{profile:string, picture:Blob}|null>} the active profile's preview, with the profile (as JSON) it shows */
export const firstPreview = firstState.then(async (answer) => {
  const profile = answer.State.Profiles[answer.State.Active];
  return { profile: JSON.stringify(profile), picture: await api('preview', 'POST', profile, 'blob') };
}).catch(() => null);
