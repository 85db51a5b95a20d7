// The page "Экран и вывод": output mode, monitor, offset, the check in the game and the exit.
import { T } from './texts.js';
import { $, el, btn, group, keepFocus } from './dom.js';
import { field, choice, monitorOptions } from './controls.js';
import { shownKeys } from './hotkeys.js';
import { working, knownDisplays, playerSettings, edit, action, subscribe } from './state.js';

/** The factory highlight, named only until the settings are read. */
const DEFAULT_BEACON = 'Ctrl+Alt+F9';

/** Fills the card from the working state. */
function drawScreen() {
  const S = working();
  if (!S) return;
  const box = $('screen');
  const quiet = () => edit(false);
  keepFocus(box, () => {
    box.replaceChildren();
    const mode = group();
    const player = playerSettings();
    // A program without the Game Bar output (Linux) says so; it then draws its own window.
    const gameBar = !player || player.GameBar !== false;
    if (gameBar) {
      mode.append(choice('Режим вывода', [['desktop', 'Обычное окно'], ['gamebar', 'Xbox Game Bar']], S.GameBar ? 'gamebar' : 'desktop',
        (v) => { S.GameBar = v === 'gamebar'; }, () => { edit(false); drawScreen(); }));
    }
    box.append(mode);
    if (S.GameBar && gameBar) {
      mode.append(el('p', 'hint-text', T.gameBarHint));
    } else {
      mode.append(choice('Монитор прицела', monitorOptions(knownDisplays(), S.Monitor), S.Monitor, (v) => { S.Monitor = v; }, quiet));
      const offset = group('Смещение от центра экрана');
      const pixels = { low: -4096, high: 4096, step: 1, unit: 'px' };
      offset.append(field('По горизонтали', pixels, S.X, (v) => { S.X = v; }, quiet));
      offset.append(field('По вертикали', pixels, S.Y, (v) => { S.Y = v; }, quiet));
      offset.append(btn('Вернуть в центр', 'quiet', () => { S.X = 0; S.Y = 0; edit(false); drawScreen(); }));
      box.append(offset);
    }
    const check = group('Проверка в игре');
    check.append(el('p', 'hint-text', T.beaconHint(shownKeys(player ? player.Settings.Beacon : DEFAULT_BEACON))));
    check.append(btn('Подсветить сейчас', 'primary', () => action('beacon')));
    const end = group();
    end.append(btn('Завершить Велтрейн', 'danger', () => action('exit')));
    box.append(check, end);
  });
}

export function setupScreen() {
  for (const topic of ['state', 'displays', 'player']) subscribe(topic, drawScreen);
}
