// The browser edition by touch: a bar of the keys a phone or tablet lacks,
// typing through the device's own keyboard, a touch on a main-menu row as
// the arrows and ENTER that move the bar there and choose it, and a screen
// larger than its stage panned to follow the cursor. merivs-page.js starts
// it with the pieces of the page it works on.
'use strict';

// eslint-disable-next-line no-unused-vars
function merivsTouch({ view, columns, rows, sendKey, sendCharacter }) {
  const element = (id) => document.getElementById(id);
  const stage = element('stage');
  const typing = element('typing');
  const keyBar = element('key-bar');
  const toggle = element('key-bar-toggle');
  const mainKeys = element('main-keys');
  const functionKeys = element('function-keys');
  const fnKey = element('fn-key');
  const turnHint = element('turn-hint');
  // Phones and tablets: a touch screen is the only pointer.
  const coarse = window.matchMedia('(pointer: coarse)');
  const portrait = window.matchMedia('(orientation: portrait)');

  // The key bar: shown on touch screens, on any window by its toggle.
  function showKeyBar(shown) {
    keyBar.hidden = !shown;
    document.body.classList.toggle('keys-shown', shown);
    toggle.setAttribute('aria-pressed', String(shown));
  }
  const isFunctionKey = (name) => /^F\d+$/.test(name ?? '');
  function showFunctionKeys(shown) {
    functionKeys.hidden = !shown;
    mainKeys.hidden = shown;
    fnKey.setAttribute('aria-pressed', String(shown));
  }
  showKeyBar(coarse.matches);
  toggle.addEventListener('click', () => showKeyBar(keyBar.hidden));
  // A key of the bar must not take the focus from the typing box, or the
  // device's keyboard would close at every arrow.
  keyBar.addEventListener('mousedown', (event) => event.preventDefault());
  keyBar.addEventListener('contextmenu', (event) => event.preventDefault());
  keyBar.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button) return;
    if (button.id === 'fn-key') showFunctionKeys(true);
    else if (button.id === 'fn-back') showFunctionKeys(false);
    else if (button.id === 'keyboard-key') toggleTyping();
    // After the finger has left an F key, so that its click lands on it.
    else if (isFunctionKey(button.dataset.key)) showFunctionKeys(false);
  });

  // A key acts when it goes down, as a keyboard's does. Held, a key that
  // moves or deletes repeats, after REPEAT_DELAY_MS every REPEAT_INTERVAL_MS;
  // the others act once, so that a long touch does not run through screens.
  const REPEAT_DELAY_MS = 500;
  const REPEAT_INTERVAL_MS = 50;
  const REPEATING = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Backspace',
    'Delete']);
  let repeatTimer = 0;
  function stopRepeating() {
    window.clearTimeout(repeatTimer);
    window.clearInterval(repeatTimer);
    repeatTimer = 0;
  }
  function press(name, timeStamp) {
    sendKey(name, timeStamp);
    startTypingAfresh();
  }
  keyBar.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    stopRepeating();
    if (!button || event.button !== 0) return;
    const name = button.dataset.key;
    press(name, event.timeStamp);
    if (!REPEATING.has(name)) return;
    repeatTimer = window.setTimeout(() => {
      repeatTimer = window.setInterval(() => press(name, performance.now()), REPEAT_INTERVAL_MS);
    }, REPEAT_DELAY_MS);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerout']) {
    keyBar.addEventListener(type, stopRepeating);
  }
  window.addEventListener('blur', stopRepeating);

  // Typing by touch. The device's keyboard types into the hidden box, which
  // holds what was typed since it was last emptied; each change of it is
  // sent as the keys that turn what was sent into what it holds now:
  // Backspace for each character taken back, then the new ones. Composition,
  // autocorrect and word suggestions all rewrite the box, so the program's
  // line always ends up as the box reads, each character sent once. A key
  // that does not type (an arrow, ENTER, ESC) or a key the page took from a
  // keyboard empties the box, as the line's cursor may have moved.
  let sent = [];
  let composing = false;
  const typeable = (character) => {
    const code = character.codePointAt(0);
    return character === '\n' || (code >= 32 && (code < 127 || view.glyphs.includes(character)));
  };
  function startTypingAfresh() {
    // Emptying the box under a composition would confuse the input method:
    // what it holds stays, as already sent.
    if (!composing) typing.value = '';
    sent = Array.from(typing.value).filter(typeable);
  }
  typing.addEventListener('compositionstart', () => {
    composing = true;
  });
  typing.addEventListener('compositionend', () => {
    composing = false;
  });
  typing.addEventListener('input', (event) => {
    composing = event.isComposing;
    const now = Array.from(typing.value.replace(/\r\n?/g, '\n')).filter(typeable);
    let same = 0;
    while (same < now.length && same < sent.length && now[same] === sent[same]) same += 1;
    for (let i = same; i < sent.length; i += 1) sendKey('Backspace', event.timeStamp);
    let lineEnded = false;
    for (const character of now.slice(same)) {
      if (character === '\n') {
        sendKey('Enter', event.timeStamp);
        lineEnded = true;
      } else {
        sendCharacter(character, event.timeStamp);
      }
    }
    sent = now;
    if (lineEnded) startTypingAfresh();
  });
  function startTyping() {
    if (document.activeElement === typing) return;
    startTypingAfresh();
    typing.focus({ preventScroll: true });
  }
  function toggleTyping() {
    if (document.activeElement === typing) typing.blur();
    else startTyping();
  }

  // The main menu, as the program describes it: its rows, top to bottom,
  // with their labels, and where and in which colours the bar stands.
  const menu = { rows: [], labels: [], labelCol: 0, bar: null };

  // The row of the bar when the screen shows the main menu, else 0.
  function menuBarRow() {
    if (!menu.bar || menu.rows.length === 0) return 0;
    const cell = (row, col) => (row - 1) * columns + col - 1;
    const labelShown = (row, label) => Array.from(label).every((character, i) =>
      view.cells[cell(row, menu.labelCol + i) * 3] === character.charCodeAt(0));
    const barOn = (row) => {
      for (let col = menu.bar.left; col <= menu.bar.left + menu.bar.span; col += 1) {
        const at = cell(row, col) * 3;
        if (view.cells[at + 1] !== menu.bar.fg || view.cells[at + 2] % 8 !== menu.bar.bg % 8) {
          return false;
        }
      }
      return true;
    };
    if (!menu.rows.every((row, i) => labelShown(row, menu.labels[i]))) return 0;
    const barRows = menu.rows.filter(barOn);
    return barRows.length === 1 ? barRows[0] : 0;
  }

  // A touch on a menu row sends the arrows that bring the bar there, the
  // shorter way round; a touch on the bar sends ENTER.
  function touchMenu(row, col, timeStamp) {
    const barRow = menuBarRow();
    const target = menu.rows.indexOf(row);
    if (!barRow || target < 0 || col < menu.bar.left || col > menu.bar.left + menu.bar.span) {
      return false;
    }
    if (row === barRow) {
      sendKey('Enter', timeStamp);
      return true;
    }
    const count = menu.rows.length;
    const down = (target - menu.rows.indexOf(barRow) + count) % count;
    const [key, presses] = down <= count - down ? ['ArrowDown', down] : ['ArrowUp', count - down];
    for (let i = 0; i < presses; i += 1) sendKey(key, timeStamp);
    return true;
  }

  // Touches on the screen: a menu row, or the place a reply is typed. The
  // mouse keeps the desktop page as it was.
  let touchPointer = false;
  view.canvas.addEventListener('pointerdown', (event) => {
    touchPointer = event.pointerType === 'touch' || event.pointerType === 'pen';
  });
  view.canvas.addEventListener('click', (event) => {
    if (!touchPointer || document.body.dataset.state !== 'running') return;
    const box = view.canvas.getBoundingClientRect();
    const col = Math.floor(((event.clientX - box.left) / box.width) * columns) + 1;
    const row = Math.floor(((event.clientY - box.top) / box.height) * rows) + 1;
    if (touchMenu(row, col, event.timeStamp)) return;
    if (view.cursor.visible) startTyping();
  });

  // Panning: when the screen is larger than its stage, the stage scrolls (by
  // a finger as well). It follows the work: at the main menu it comes back to
  // the menu; elsewhere it keeps the panel the cursor stands in, whole where
  // it fits and else its right part, where figures and replies stand, as far
  // as the cursor stays in sight; and rows above and below the cursor.
  const isBoxCode = (code) => code >= 179 && code <= 218;
  const ROWS_AROUND_CURSOR = 3;
  const COLUMNS_BESIDE_CURSOR = 2;

  // The columns of the frame around `col` on `row`, or none.
  function frameAround(row, col) {
    const code = (c) => view.cells[((row - 1) * columns + c - 1) * 3];
    let left = Math.min(col, columns) - 1;
    while (left >= 1 && !isBoxCode(code(left))) left -= 1;
    let right = Math.min(col, columns);
    while (right <= columns && !isBoxCode(code(right))) right += 1;
    return left >= 1 && right <= columns ? { left, right } : null;
  }

  // The scroll that shows `want` (first..last, 1-based cells of `size` px
  // each) on `room` px, moving from `now` as little as may be; where `want` is
  // wider than that, its end, so far as `must` (a part of it) stays shown.
  function scrollFor(now, room, size, want, must) {
    const [start, end] = [(want.first - 1) * size, want.last * size];
    if (end - start <= room) return Math.min(Math.max(now, end - room), start);
    return Math.min(end - room, (must.first - 1) * size);
  }

  let followed = '';
  function follow(force) {
    const { row, col, visible } = view.cursor;
    const menuRow = menuBarRow();
    const state = `${menuRow} ${row} ${col} ${visible}`;
    if (!force && state === followed) return;
    followed = state;
    const box = view.canvas.parentElement;
    const width = view.canvas.offsetWidth / columns;
    const height = view.canvas.offsetHeight / rows;
    // The cursor's cell; one waiting past the last column stands on it.
    const cursorCol = Math.min(Math.max(col, 1), columns);
    const cursorRow = Math.min(Math.max(row, 1), rows);
    typing.style.left = `${(cursorCol - 1) * width}px`;
    typing.style.top = `${(cursorRow - 1) * height}px`;
    typing.style.width = `${width}px`;
    typing.style.height = `${height}px`;
    let across;
    let down;
    if (menuRow) {
      const menuColumns = { first: 1, last: menu.bar.left + menu.bar.span + 1 };
      const menuRows = { first: 1, last: menu.rows[menu.rows.length - 1] + 1 };
      across = [menuColumns, menuColumns];
      down = [menuRows, { first: menuRow, last: menuRow }];
    } else if (visible) {
      const beside = {
        first: Math.max(1, cursorCol - COLUMNS_BESIDE_CURSOR),
        last: Math.min(columns, cursorCol + COLUMNS_BESIDE_CURSOR),
      };
      const frame = frameAround(cursorRow, cursorCol);
      across = [frame ? { first: frame.left, last: frame.right } : beside, beside];
      const around = {
        first: Math.max(1, cursorRow - ROWS_AROUND_CURSOR),
        last: Math.min(rows, cursorRow + ROWS_AROUND_CURSOR),
      };
      down = [around, around];
    } else {
      return;
    }
    const left = box.offsetLeft + scrollFor(stage.scrollLeft - box.offsetLeft, stage.clientWidth, width, ...across);
    const top = box.offsetTop + scrollFor(stage.scrollTop - box.offsetTop, stage.clientHeight, height, ...down);
    if (Math.round(left) !== stage.scrollLeft || Math.round(top) !== stage.scrollTop) {
      stage.scrollTo({ left, top, behavior: 'smooth' });
    }
  }

  // The hint to turn a phone held upright, while the screen is panned.
  let hintClosed = false;
  function updateTurnHint() {
    turnHint.hidden = hintClosed || !view.panned || !portrait.matches || !coarse.matches;
  }
  element('turn-hint-close').addEventListener('click', () => {
    hintClosed = true;
    updateTurnHint();
  });
  portrait.addEventListener('change', updateTurnHint);

  return {
    setMenu(menuRows, labels, labelCol, bar) {
      Object.assign(menu, { rows: menuRows, labels, labelCol, bar });
    },
    // A key reached the program from a keyboard.
    keyPressed() {
      startTypingAfresh();
    },
    presented() {
      follow(false);
      // No reply is being typed: the device's keyboard goes.
      if (!view.cursor.visible && document.activeElement === typing) typing.blur();
    },
    // The device's keyboard for figures while a figure is asked, else for text.
    replyAsked(figure) {
      typing.inputMode = figure ? 'decimal' : 'text';
    },
    laidOut() {
      follow(true);
      updateTurnHint();
    },
  };
}
