// The page "Экран и вывод": output mode, monitor, offset, the check in the game and the exit.
import { T } from './texts.js';
import { $, el, btn, group, keepFocus } from './dom.js';
import { field, choice, monitorOptions, rangeOf } from './controls.js';
import { shownKeys } from './hotkeys.js';
import { subscribe } from './topics.js';
import { working, knownDisplays, setOutput, action } from './profile-store.js';
import { playerSettings } from './player-store.js';
import { programLimits } from './limits-store.js';

/** Fills the card from the working state and the program's limits. */
function drawScreen() {
  const S = working();
  const limits = programLimits();
  if (!S || !limits) return;
  const box = $('screen');
  keepFocus(box, () => {
    box.replaceChildren();
    const mode = group();
    const player = playerSettings();
    // A program without the Game Bar output (Linux) says so; it then draws its own window.
    const gameBar = !player || player.GameBar !== false;
    if (gameBar) {
      mode.append(choice('Режим вывода', [['desktop', 'Обычное окно'], ['gamebar', 'Xbox Game Bar']], S.GameBar ? 'gamebar' : 'desktop',
        (v) => { setOutput({ GameBar: v === 'gamebar' }); drawScreen(); }));
    }
    box.append(mode);
    if (S.GameBar && gameBar) {
      mode.append(el('p', 'hint-text', T.gameBarHint), el('p', 'hint-text', T.gameBarRestart),
        el('p', 'hint-text', T.gameBarClicks));
    } else {
      mode.append(choice('Монитор прицела', monitorOptions(knownDisplays(), S.Monitor), S.Monitor, (v) => setOutput({ Monitor: v })));
      const offset = group('Смещение от центра экрана');
      const pixels = rangeOf(limits.Ranges.Offset, 1, 'px');
      offset.append(field('По горизонтали', pixels, S.X, (v) => setOutput({ X: v })));
      offset.append(field('По вертикали', pixels, S.Y, (v) => setOutput({ Y: v })));
      offset.append(btn('Вернуть в центр', 'quiet', () => { setOutput({ X: 0, Y: 0 }); drawScreen(); }));
      box.append(offset);
    }
    const check = group('Проверка в игре');
    check.append(el('p', 'hint-text', T.beaconHint(shownKeys(player ? player.Settings.Beacon : limits.DefaultKeys.Beacon))));
    check.append(btn('Подсветить сейчас', 'primary', () => action('beacon')));
    const end = group();
    end.append(btn('Завершить Велтрейн', 'danger', () => { if (confirm(T.confirmExit)) action('exit'); }));
    box.append(check, end);
  });
}

export function setupScreen() {
  for (const topic of ['state', 'displays', 'player', 'limits']) subscribe(topic, drawScreen);
}
