// Every text the page shows, in one table; labels that name a control stay beside it in the
// module that builds the control. Texts that carry a number or a combination are functions, so
// that the number comes from the program's limit and a combination from the stored settings.

export const T = {
  saved: 'Сохранено локально',
  saving: 'Сохранение…',
  offline: 'Нет связи',
  saveFailed: 'Ошибка сохранения',
  closed: 'Приложение закрыто',
  connecting: 'Подключение…',
  closedAlert: 'Велтрейн закрыт. Эту вкладку можно закрыть.',
  stale: 'В другом окне изменили профиль. Загружена актуальная версия.',
  saveFirst: 'Сначала сохраните изменения.',
  beacon: 'Центр экрана подсвечен на 5 секунд.',
  lost: 'Нет связи с Велтрейном. Изменения после последнего сохранения не сохранены. ' +
    'Откройте редактор заново из значка Велтрейна в трее или снова запустите Велтрейн.',
  keyLost: 'Велтрейн был перезапущен, и ключ этой вкладки больше не действует. Изменения после последнего ' +
    'сохранения не сохранены. Откройте редактор заново из значка Велтрейна в трее или снова запустите Велтрейн.',
  badAnswer: 'Велтрейн прислал непонятный ответ.',
  refused: 'Велтрейн отказал в запросе, код ',
  previewUnreadable: 'Не удалось показать предпросмотр.',
  visibleOn: 'Прицел включён',
  visibleOff: 'Прицел скрыт',
  visibleUnknown: 'Прицел: нет данных',
  titles: { editor: 'Редактор прицела', library: 'Библиотека прицелов', screen: 'Экран и вывод', settings: 'Настройки' },
  newProfile: 'Новый профиль',
  renameProfile: 'Имя профиля',
  copySuffix: ' · копия',
  emptyName: 'Введите название: одни пробелы не подойдут.',
  nameTaken: 'Профиль с таким названием уже есть.',
  confirmExit: 'Завершить Велтрейн? Прицел исчезнет с экрана, а редактор отключится.',
  confirmDelete: (/** @type {string} */ name) => 'Удалить профиль «' + name + '»?',
  notNumber: 'Введите число: цифры и запятая или точка.',
  rounded: (/** @type {string} */ step) => 'Округлено до шага ' + step + '.',
  lowest: (/** @type {string} */ low) => 'Наименьшее значение — ' + low + '.',
  highest: (/** @type {string} */ high) => 'Наибольшее значение — ' + high + '.',
  loadingLibrary: 'Загружаем прицелы…',
  loadingLimits: 'Пределы Велтрейна ещё загружаются. Повторите через секунду.',
  noPresets: 'Прицелов по этому запросу нет.',
  libraryFull: (/** @type {number} */ n) => 'Сохранено ' + n + ' профиля. Удалите ненужный кнопкой «Удалить профиль» в редакторе, чтобы добавить новый.',
  importFull: (/** @type {number} */ n) => 'Достигнут предел в ' + n + ' профиля. Удалите ненужный профиль и повторите импорт.',
  importFullNow: (/** @type {number} */ n) => 'Достигнут предел в ' + n + ' профиля.',
  codeLost: 'Из кода перенесено не всё:',
  valuesLost: 'Из значений Overwatch 2 перенесено не всё:',
  hideNotice: 'Скрыть',
  copied: 'Код скопирован.',
  profileAdded: (/** @type {string} */ name) => 'Добавлен профиль «' + name + '».',
  profileThere: (/** @type {string} */ name) => 'Такой профиль уже есть — выбран «' + name + '».',
  nameCount: (/** @type {number} */ used, /** @type {number} */ most) => 'Знаков: ' + used + ' из ' + most + '.',
  nameFull: (/** @type {number} */ most) => 'Знаков: ' + most + ' из ' + most + ' — длиннее нельзя.',
  noWindows: 'Открытых окон программ не найдено. Запустите игру и обновите список или введите имя файла.',
  noWindowsLinux: 'Открытых окон программ не найдено: ни одна программа не показывает окно, ' +
    'или в системе нет оконного менеджера. Запустите игру и обновите список или введите имя файла.',
  copyByHand: 'Код выделен: нажмите Ctrl + C, чтобы скопировать.',
  tooLarge: (/** @type {number} */ mebibytes) => 'Максимальный размер файла — ' + mebibytes + ' МиБ.',
  notPNG: 'Выберите файл в формате PNG.',
  tooManyPixels: (/** @type {number} */ megapixels, /** @type {number} */ side) =>
    'Допустимый PNG — до ' + megapixels + ' мегапикселей и ' + side + ' px по стороне.',
  undecodable: 'Не удалось прочитать изображение PNG.',
  badPixels: 'Не удалось прочитать пиксели PNG',
  myPNG: 'Мой PNG',
  exact: ' · точное значение',
  fineStep: (/** @type {string} */ stride, /** @type {string} */ step) => 'Стрелки и мышь — шаг ' + stride + ', с Shift — ' + step + '.',
  differs: ' · разные',
  allPresets: 'Все',
  gameBarHint: 'Нажмите Win + G → Меню виджетов → Велтрейн. Закрепите виджет булавкой и закройте Game Bar. ' +
    'Монитор и положение виджета выбираются в Game Bar.',
  gameBarRestart: 'После каждой перезагрузки Windows закреплённый прицел появляется, только когда вы один раз откроете ' +
    'Game Bar (Win + G) и закроете его.',
  gameBarClicks: 'Чтобы щелчки проходили сквозь виджет в игру, включите для закреплённых виджетов «Щелчок насквозь» ' +
    '(Click-through) в Game Bar.',
  /** @param {string} keys the combination the highlight holds, as shown ("Ctrl + Alt + F9") @param {boolean} widget the Game Bar output exists */
  beaconHint: (keys, widget) => 'В игре нажмите ' + keys + '. На 5 секунд появится жёлтое кольцо.' + (widget
    ? ' Если используется виджет, сначала убедитесь, что он закреплён и виден при закрытой панели Win + G.' : ''),
  beaconNoKeys: 'У подсветки сейчас нет действующего сочетания: назначьте его в разделе «Настройки» или нажмите «Подсветить сейчас».',
  /** @param {string} background the name of a background that shows the crosshair, as the choice names it */
  showOn: (background) => 'Плохо видно? Показать на фоне «' + background + '»',
  primaryMonitor: 'Основной монитор',
  monitor: (/** @type {number} */ n, /** @type {number} */ width, /** @type {number} */ height) => 'Экран ' + n + ' · ' + width + ' × ' + height,
  disconnected: 'Отключён · используется основной',

  // The program's warning block: the button of a line, by the page that mends it.
  warningGo: { settings: 'Открыть настройки', screen: 'Открыть «Экран и вывод»' },
  // The help a line opens in place, by its place: a Wayland session's remedy is the desktop's
  // own shortcuts, each running a command of the program.
  warningHelp: { shortcuts: 'Как назначить сочетания' },
  shortcutsIntro: 'В настройках рабочего стола создайте своё сочетание клавиш и укажите для него команду:',
  shortcutsDesktops: [
    'GNOME: Параметры › Клавиатура › Комбинации клавиш › Дополнительные комбинации › «+»: название, команда и сочетание.',
    'KDE Plasma: Параметры системы › Комбинации клавиш › «Добавить» › «Команда или сценарий»: команда, затем сочетание.',
  ],
  copyCommandLabel: (/** @type {string} */ command) => 'Скопировать команду ' + command,
  copyCommand: 'Скопировать',
  commandCopied: (/** @type {string} */ command) => 'Скопировано: ' + command,
  commandByHand: (/** @type {string} */ command) => 'Команда ' + command + ' выделена: нажмите Ctrl + C, чтобы скопировать.',
  warningsMore: (/** @type {number} */ n) => 'Ещё ' + n,
  warningsFewer: 'Свернуть',

  // The player's settings.
  change: 'Изменить',
  reset: 'Сбросить',
  pressKeys: 'Нажмите сочетание…',
  captureHint: (/** @type {string} */ win) => 'Нажмите сочетание с Ctrl, Alt, Shift или ' + win + '. Esc — отмена.',
  captureEnded: 'Выбор сочетания отменён.',
  needModifier: (/** @type {string} */ win) => 'Нужна хотя бы одна из клавиш Ctrl, Alt, Shift, ' + win + '.',
  sameAsOther: 'Это сочетание уже назначено другому действию.',
  unknownKey: 'Эту клавишу назначить нельзя.',
  notHeld: 'сейчас не действует',
  noCombination: 'не назначено',
  onRule: (/** @type {string} */ n, /** @type {string} */ p) => 'На экране «' + n + '»: в фокусе ' + p + '.',
  onActive: (/** @type {string} */ n) => 'На экране активный профиль «' + n + '».',
  otherOnScreen: (/** @type {string} */ shown, /** @type {string} */ program, /** @type {string} */ edited) =>
    'На экране сейчас «' + shown + '» — правило для ' + program + '. Здесь открыт «' + edited + '».',
  editOnScreen: (/** @type {string} */ n) => 'Открыть «' + n + '»',
  broken: ' · профиль удалён',
  firstOfNames: ' · профилей с этим названием несколько: берётся первый',
  badProgram: 'Укажите имя файла программы, например game.exe.',
  badProgramLinux: 'Укажите имя файла программы, например cs2 или game.exe.',
  longProgram: (/** @type {number} */ n) => 'Имя файла программы слишком длинное: можно до ' + n + ' знаков.',
  tooManyRules: (/** @type {number} */ n) => 'Можно задать до ' + n + ' правил.',
  sameProgram: (/** @type {string} */ program, /** @type {string} */ profile) =>
    'Для ' + program + ' уже есть правило: профиль «' + profile + '». Удалите его, чтобы задать другое.',
  gamesHint: 'Когда в фокусе окно указанной программы, на экране её профиль; иначе — активный профиль.',
  refresh: 'Обновить список',
  rulesLabel: 'Правила для игр',
  autostart: 'Запускать вместе с Windows',
  autostartDisabled: 'Выключено в диспетчере задач',
  autostartLinux: 'Запускать вместе с системой',
  autostartDisabledLinux: 'Выключено в настройках рабочего стола',
  autostartElevated: 'С правами администратора',
  autostartElevatedHint: 'Нужно для игр, запущенных от имени администратора: иначе Windows не даёт Велтрейну видеть '
    + 'кнопку мыши и держаться над ними. Windows спросит разрешение один раз, при включении (и при выключении).',
  autostartOther: (/** @type {string} */ path) => 'Автозапуск указывает на другую копию: ' + path + '. Включите, чтобы запускать эту.',
  notStored: (/** @type {string} */ reason) => 'Не сохранено, показано сохранённое значение. ' + reason,
  aimSide: 'Кнопки мыши считать',
  aimSides: [['logical', 'как их назначила система'], ['physical', 'как на корпусе мыши']],
  aimSideHint: 'По умолчанию — как назначила система: если кнопки поменяны местами для левой руки, правая — та, ' +
    'что в системе работает как правая. Игры, читающие мышь напрямую (raw input), смену кнопок не учитывают: для ' +
    'них правая — правая клавиша на корпусе. Если в такой игре прицел прячется при выстреле, а не при ' +
    'прицеливании, выберите «как на корпусе мыши».',
  settingsCards: { keys: 'Горячие клавиши', aim: 'Прицеливание', games: 'Профили для игр', start: 'Запуск' },
};
