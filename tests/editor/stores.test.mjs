// The editor's stores in Node against the real test host: what they hand out cannot be written
// into, and the data changes only through their named operations, which reach the program.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { startHost, callAPI } from './harness.mjs';

/** @type {Awaited<ReturnType<typeof startHost>>} */
let host;
/** @type {any} */
let stores;

before(async () => {
  host = await startHost();
  // The page asks its own origin with the run's key; here every such request goes to the host.
  const realFetch = globalThis.fetch;
  globalThis.fetch = (path, init = {}) => realFetch(new URL(String(path), host.origin),
    { ...init, headers: { ...init.headers, 'X-Veltrane-Key': host.key } });
  const [profiles, player, limits, view, topics] = await Promise.all(
    ['profile-store', 'player-store', 'limits-store', 'view-store', 'topics'].map((name) => import(`../../editor/${name}.js`)));
  stores = { ...profiles, ...player, ...limits, ...view, ...topics };
  assert.equal(await stores.sync(true), true, 'the first read reached the host');
  await stores.loadLimits();
  await stores.readPlayer(true);
});

after(() => host.stop());

/** Resolves once the status line says that everything is stored. */
function saved() {
  return new Promise((done) => stores.subscribe('status', () => { if (stores.statusLine().state === 'saved') done(); }));
}

test('a view that writes into what a store hands out fails, and the store keeps its data', () => {
  const writes = [
    ['a profile\'s name', () => { stores.working().Profiles[0].Name = 'Чужое'; }],
    ['the active index', () => { stores.working().Active = 2; }],
    ['a new profile', () => { stores.working().Profiles.push({}); }],
    ['a dot of the active profile', () => { stores.selected().Dot.Size = 9; }],
    ['an arm', () => { stores.selected().Arms[1].Length = 9; }],
    ['a display', () => { stores.knownDisplays().push({}); }],
    ['a game rule', () => { stores.playerSettings().Settings.Rules.push({ Program: 'a.exe', Profile: 'Вектор' }); }],
    ['a hotkey', () => { stores.playerSettings().Settings.Toggle = 'Ctrl+K'; }],
    ['a limit', () => { stores.programLimits().Ranges.Angle.High = 360; }],
    ['a form', () => { stores.programLimits().RingForms.push('star'); }],
    ['the page', () => { stores.viewOf().page = 'library'; }],
    ['the status line', () => { stores.statusLine().state = 'saved'; }],
  ];
  const before = JSON.stringify([stores.working(), stores.playerSettings(), stores.programLimits(), stores.viewOf()]);
  for (const [what, write] of writes) assert.throws(write, TypeError, what);
  assert.equal(JSON.stringify([stores.working(), stores.playerSettings(), stores.programLimits(), stores.viewOf()]), before);
});

test('named operations change the profiles, leave earlier copies as they were, and are saved', async () => {
  const earlier = stores.selected();
  assert.equal(earlier.Name, 'Простая точка');
  assert.equal(earlier.Dot.Size, 1);
  const stored = saved();
  stores.setProfileField('Dot.Size', 3.5);
  stores.setArmsField([0, 2], 'Length', 12);
  assert.equal(stores.selected().Dot.Size, 3.5);
  assert.deepEqual(stores.selected().Arms.map((/** @type {any} */ a) => a.Length), [12, 7, 12, 7]);
  assert.equal(earlier.Dot.Size, 1, 'a copy handed out before stays as it was');
  await stored;
  const state = (await callAPI(host, 'GET', 'state')).State;
  assert.equal(state.Profiles[0].Dot.Size, 3.5);
  assert.deepEqual(state.Profiles[0].Arms.map((/** @type {any} */ a) => a.Length), [12, 7, 12, 7]);
});

test('an operation on a field the profile has not, or with a value of another kind, is refused whole', () => {
  const before = JSON.stringify(stores.working());
  const cases = [
    ['Dot.Radius', 2],
    ['Nope', 1],
    ['Arms.7.Length', 1],
    ['Dot.Size', '3'],
    ['Rounded', 1],
  ];
  for (const [path, value] of cases) assert.throws(() => stores.setProfileField(path, value), TypeError, path);
  // One bad change among good ones changes nothing.
  assert.throws(() => stores.setProfileFields([['Angle', 45], ['Dot.Radius', 2]]), TypeError);
  assert.throws(() => stores.setOutput({ Visible: false }), TypeError);
  assert.equal(JSON.stringify(stores.working()), before);
});

test('profiles are added, renamed and removed through the store, the rename stated to the program', async () => {
  const names = () => stores.working().Profiles.map((/** @type {any} */ p) => p.Name);
  stores.selectProfile(1);
  assert.equal(stores.addProfile('Вектор'), true);
  assert.deepEqual(names(), ['Простая точка', 'Вектор', 'Орбита', 'Импульс', 'Вектор 2']);
  assert.equal(stores.working().Active, 4);
  const current = await callAPI(host, 'GET', 'settings');
  const rules = [{ Program: 'a.exe', Profile: 'Орбита' }];
  await callAPI(host, 'PUT', 'settings', { Settings: { ...current.Settings, Rules: rules }, Revision: current.Revision });
  const stored = saved();
  stores.selectProfile(2);
  stores.renameProfile('Луна');
  stores.selectProfile(4);
  stores.removeProfile();
  assert.deepEqual(names(), ['Простая точка', 'Вектор', 'Луна', 'Импульс']);
  assert.equal(stores.working().Active, 3);
  await stored;
  assert.deepEqual((await callAPI(host, 'GET', 'state')).State.Profiles.map((/** @type {any} */ p) => p.Name), names());
  assert.deepEqual((await callAPI(host, 'GET', 'settings')).Settings.Rules, [{ Program: 'a.exe', Profile: 'Луна' }]);
});

test('views told of a change read the changed profiles, whichever store tells them first', () => {
  /** @type {Array<[string, number, string]>} */
  const seen = [];
  const look = (/** @type {string} */ topic) => () => {
    const state = stores.working();
    seen.push([topic, state.Profiles.length, state.Profiles[state.Active].Name]);
  };
  stores.subscribe('view', look('view'));
  stores.subscribe('state', look('state'));
  const count = stores.working().Profiles.length;
  const preset = { ...stores.selected(), Name: 'Ромб', Angle: 45 };
  assert.equal(stores.takeProfile(preset), true);
  stores.removeProfile();
  assert.deepEqual(seen, [
    ['view', count + 1, 'Ромб'], ['state', count + 1, 'Ромб'],
    ['view', count, stores.working().Profiles[count - 1].Name], ['state', count, stores.working().Profiles[count - 1].Name],
  ]);
});

test('the profile limit comes from the program: one more than it keeps is not added', async () => {
  const stored = saved();
  const most = stores.programLimits().Profiles;
  assert.equal(most, 64);
  while (stores.working().Profiles.length < most) assert.equal(stores.addProfile('П'), true);
  assert.equal(stores.roomForProfile(), false);
  assert.equal(stores.addProfile('Лишний'), false);
  assert.equal(stores.takeProfile({ ...stores.selected(), Name: 'Другой', Angle: 45 }), false);
  assert.equal(stores.working().Profiles.length, 64);
  await stored;
  assert.equal((await callAPI(host, 'GET', 'state')).State.Profiles.length, 64);
});
