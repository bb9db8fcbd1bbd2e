// The page side of the browser edition: draws the program's 80x25 screen on
// a canvas, queues the keys typed and pasted for it, and shows what its
// printer and files hand over. The program (merivs.js, merivs.wasm) calls the
// methods of the `page` object below.
'use strict';

(() => {
  const COLS = 80;
  const ROWS = 25;
  const CELLS = COLS * ROWS;
  const FONT = '"DejaVu Sans Mono", "Cascadia Mono", Consolas, Menlo, "Liberation Mono", monospace';
  // A cell is 9 by 16 as on the VGA; the screen keeps that shape.
  const CELL_WIDTH = 9;
  const CELL_HEIGHT = 16;
  // The cursor blinks at each tick, blinking characters every second tick.
  const BLINK_TICK_MS = 267;
  // The narrowest cell drawn, in CSS pixels: a screen that would be smaller
  // is shown at this size, and its stage pans over it.
  const LEGIBLE_CELL_WIDTH = 8;
  // Keys waiting beyond this (a huge paste) are dropped.
  const KEY_QUEUE_LIMIT = 4096;

  // The keys the program binds by the browser's names for them
  // (KeyboardEvent.key, "Control+c"): the code each goes to the program as,
  // and whether it counts while Ctrl, Alt or Meta is held. Other keys go as
  // their Unicode code points.
  const namedKeys = new Map();

  // Box-drawing characters as the weight of their arm towards the top,
  // bottom, left and right (1 single, 2 double): codes 179..218.
  const BOX_ARMS = [
    '1100', '1110', '1120', '2210', '0210', '0120', '2220', '2200', '0220', '2020',
    '2010', '1020', '0110', '1001', '1011', '0111', '1101', '0011', '1111', '1102',
    '2201', '2002', '0202', '2022', '0222', '2202', '0022', '2222', '1022', '2011',
    '0122', '0211', '2001', '1002', '0102', '0201', '2211', '1122', '1010', '0101',
  ].map((arms) => Array.from(arms, Number));

  // Code page 437 bytes that are drawn as geometry, so that they join.
  const isBox = (code) => code >= 179 && code <= 218;
  const isBlock = (code) => code >= 219 && code <= 223;
  const isShade = (code) => code >= 176 && code <= 178;

  class ScreenView {
    constructor(canvas, stage) {
      this.canvas = canvas;
      this.stage = stage;
      this.context = canvas.getContext('2d', { alpha: false });
      this.cells = new Uint8Array(CELLS * 3);
      this.glyphs = new Array(256).fill(' ');
      // The colour of each colour number 0..15, as the program gives them.
      this.palette = new Array(16).fill('#000000');
      this.cursor = { row: 1, col: 1, visible: false };
      this.tick = 0;
      this.timer = 0;
      this.blinking = 0;
      this.patterns = new Map();
      this.layout();
    }

    setGlyphs(codePoints) {
      this.glyphs = Array.from(codePoints, (cp) => String.fromCodePoint(cp));
    }

    // Red, green and blue of each colour number, a byte each.
    setPalette(rgb) {
      const hex = (byte) => byte.toString(16).padStart(2, '0');
      this.palette = Array.from({ length: rgb.length / 3 },
        (_, i) => `#${hex(rgb[i * 3])}${hex(rgb[i * 3 + 1])}${hex(rgb[i * 3 + 2])}`);
      this.patterns.clear();
      this.drawAll();
    }

    // Whole device pixels per cell, as large as the stage allows and never
    // below the legible size.
    layout() {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, this.stage.clientWidth * ratio);
      const height = Math.max(1, this.stage.clientHeight * ratio);
      let cellWidth = Math.floor(width / COLS);
      let cellHeight = Math.round((cellWidth * CELL_HEIGHT) / CELL_WIDTH);
      if (cellHeight * ROWS > height) {
        cellHeight = Math.floor(height / ROWS);
        cellWidth = Math.round((cellHeight * CELL_WIDTH) / CELL_HEIGHT);
      }
      const legible = Math.ceil(LEGIBLE_CELL_WIDTH * ratio);
      if (cellWidth < legible) {
        cellWidth = legible;
        cellHeight = Math.round((cellWidth * CELL_HEIGHT) / CELL_WIDTH);
      }
      this.cellWidth = cellWidth;
      this.cellHeight = cellHeight;
      this.panned = cellWidth * COLS > width || cellHeight * ROWS > height;
      this.canvas.width = this.cellWidth * COLS;
      this.canvas.height = this.cellHeight * ROWS;
      this.canvas.style.width = `${this.canvas.width / ratio}px`;
      this.canvas.style.height = `${this.canvas.height / ratio}px`;
      // One VGA pixel, and the line the box characters are drawn with.
      this.unit = Math.max(1, Math.round(this.cellWidth / CELL_WIDTH));
      this.fontSize = Math.max(4, Math.floor(Math.min(this.cellHeight * 0.9, this.cellWidth / 0.6)));
      this.patterns.clear();
      this.drawAll();
    }

    // `frame` holds code, foreground, background per cell, row by row.
    show(frame, row, col, cursorVisible) {
      const old = this.cursor;
      this.cursor = { row, col, visible: cursorVisible };
      let blinking = 0;
      for (let i = 0; i < CELLS; i += 1) {
        const at = i * 3;
        if (frame[at + 1] >= 16) blinking += 1;
        if (frame[at] !== this.cells[at] || frame[at + 1] !== this.cells[at + 1] ||
            frame[at + 2] !== this.cells[at + 2]) {
          this.cells[at] = frame[at];
          this.cells[at + 1] = frame[at + 1];
          this.cells[at + 2] = frame[at + 2];
          this.drawCell(i);
        }
      }
      this.blinking = blinking;
      if (old.row !== row || old.col !== col || old.visible !== cursorVisible) {
        this.drawCursorCell(old);
        this.drawCursorCell(this.cursor);
      }
      this.updateTimer();
    }

    cellsAsRows() {
      const rows = [];
      for (let r = 0; r < ROWS; r += 1) {
        const row = [];
        for (let c = 0; c < COLS; c += 1) {
          const at = (r * COLS + c) * 3;
          row.push([this.cells[at], this.cells[at + 1], this.cells[at + 2] % 8]);
        }
        rows.push(row);
      }
      return rows;
    }

    // Blinking runs a timer only while something on the screen blinks.
    updateTimer() {
      const needed = this.blinking > 0 || this.cursorShown();
      if (needed && !this.timer) {
        this.timer = window.setInterval(() => this.blink(), BLINK_TICK_MS);
      } else if (!needed && this.timer) {
        window.clearInterval(this.timer);
        this.timer = 0;
        this.tick = 0;
      }
    }

    stop() {
      this.blinking = 0;
      this.cursor = { row: 1, col: 1, visible: false };
      this.updateTimer();
    }

    blink() {
      this.tick += 1;
      if (this.tick % 2 === 0 && this.blinking > 0) {
        for (let i = 0; i < CELLS; i += 1) if (this.cells[i * 3 + 1] >= 16) this.drawCell(i);
      }
      this.drawCursorCell(this.cursor);
    }

    cursorShown() {
      const { row, col, visible } = this.cursor;
      return visible && row >= 1 && row <= ROWS && col >= 1 && col <= COLS;
    }

    drawCursorCell({ row, col }) {
      if (row >= 1 && row <= ROWS && col >= 1 && col <= COLS) this.drawCell((row - 1) * COLS + col - 1);
    }

    drawAll() {
      for (let i = 0; i < CELLS; i += 1) this.drawCell(i);
    }

    drawCell(i) {
      const ctx = this.context;
      const code = this.cells[i * 3];
      const fg = this.cells[i * 3 + 1];
      const bg = this.cells[i * 3 + 2] % 8;
      const w = this.cellWidth;
      const h = this.cellHeight;
      const x = (i % COLS) * w;
      const y = Math.floor(i / COLS) * h;
      ctx.fillStyle = this.palette[bg];
      ctx.fillRect(x, y, w, h);
      const color = this.palette[fg % 16];
      const blinkedOff = fg >= 16 && this.tick % 4 >= 2;
      if (!blinkedOff) {
        if (isBox(code)) this.drawBox(BOX_ARMS[code - 179], x, y, color, this.palette[bg]);
        else if (isBlock(code)) this.drawBlock(code, x, y, color);
        else if (isShade(code)) this.drawShade(code, x, y, color, this.palette[bg]);
        else this.drawText(this.glyphs[code], x, y, color);
      }
      const cursor = this.cursor;
      if (this.cursorShown() && i === (cursor.row - 1) * COLS + cursor.col - 1 && this.tick % 2 === 0) {
        // The text-mode underline cursor, scan lines 13 and 14 of 16.
        ctx.fillStyle = color;
        const top = Math.round((h * 13) / CELL_HEIGHT);
        ctx.fillRect(x, y + top, w, Math.max(1, Math.round((h * 15) / CELL_HEIGHT) - top));
      }
    }

    drawText(glyph, x, y, color) {
      if (glyph === ' ' || glyph === '\u00a0') return;
      const ctx = this.context;
      ctx.fillStyle = color;
      ctx.font = `${this.fontSize}px ${FONT}`;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillText(glyph, x + this.cellWidth / 2, y + this.cellHeight / 2);
    }

    drawBlock(code, x, y, color) {
      const ctx = this.context;
      const w = this.cellWidth;
      const h = this.cellHeight;
      const halfW = Math.round(w / 2);
      const halfH = Math.round(h / 2);
      ctx.fillStyle = color;
      if (code === 219) ctx.fillRect(x, y, w, h);
      if (code === 220) ctx.fillRect(x, y + halfH, w, h - halfH);
      if (code === 221) ctx.fillRect(x, y, halfW, h);
      if (code === 222) ctx.fillRect(x + halfW, y, w - halfW, h);
      if (code === 223) ctx.fillRect(x, y, w, halfH);
    }

    // Light, medium and dark shade: a quarter, half and three quarters of
    // the VGA pixels lit, in a tile anchored to the canvas so cells continue.
    drawShade(code, x, y, color, background) {
      const key = `${code} ${color} ${background}`;
      let pattern = this.patterns.get(key);
      if (!pattern) {
        const u = this.unit;
        const tile = document.createElement('canvas');
        tile.width = 2 * u;
        tile.height = 2 * u;
        const t = tile.getContext('2d');
        t.fillStyle = code === 178 ? color : background;
        t.fillRect(0, 0, 2 * u, 2 * u);
        t.fillStyle = code === 178 ? background : color;
        if (code === 177) {
          t.fillRect(0, 0, u, u);
          t.fillRect(u, u, u, u);
        } else {
          t.fillRect(0, 0, u, u);
        }
        pattern = this.context.createPattern(tile, 'repeat');
        this.patterns.set(key, pattern);
      }
      this.context.fillStyle = pattern;
      this.context.fillRect(x, y, this.cellWidth, this.cellHeight);
    }

    // Each arm runs from the cell's edge to its middle. A double arm is two
    // lines, drawn as a band whose inside is then cleared, so that corners
    // and junctions meet as the glyphs do; single arms come last, on top.
    drawBox([up, down, left, right], x, y, color, background) {
      const ctx = this.context;
      const w = this.cellWidth;
      const h = this.cellHeight;
      const t = this.unit;
      const gap = Math.max(t + 1, Math.round((w * 2) / CELL_WIDTH));
      const rect = (x0, y0, x1, y1) => ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
      // A single line lies at the middle; a double pair at middle - gap and
      // middle + gap. `first` and `last` are the pair's outer edges,
      // `firstInner` and `lastInner` the edges that face each other.
      const pair = (middle) => ({
        middle, first: middle - gap, firstInner: middle - gap + t,
        lastInner: middle + gap, last: middle + gap + t,
      });
      const columns = pair(x + Math.floor((w - t) / 2));  // the vertical lines
      const rows = pair(y + Math.floor((h - t) / 2));   // the horizontal lines
      const verticalDouble = Math.max(up, down) === 2;
      const horizontalDouble = Math.max(left, right) === 2;

      // A double arm crossing double lines reaches their far line (its inside
      // that line's near edge); otherwise both end at the middle.
      const toMiddle = (lines, crossed, fromStart) => {
        if (!crossed) return fromStart ? { outer: lines.middle, inner: lines.middle }
          : { outer: lines.middle + t, inner: lines.middle + t };
        return fromStart ? { outer: lines.first, inner: lines.firstInner }
          : { outer: lines.last, inner: lines.lastInner };
      };
      const insides = [];
      ctx.fillStyle = color;
      if (up === 2) {
        const end = toMiddle(rows, horizontalDouble, false);
        rect(columns.first, y, columns.last, end.outer);
        insides.push([columns.firstInner, y, columns.lastInner, end.inner]);
      }
      if (down === 2) {
        const start = toMiddle(rows, horizontalDouble, true);
        rect(columns.first, start.outer, columns.last, y + h);
        insides.push([columns.firstInner, start.inner, columns.lastInner, y + h]);
      }
      if (left === 2) {
        const end = toMiddle(columns, verticalDouble, false);
        rect(x, rows.first, end.outer, rows.last);
        insides.push([x, rows.firstInner, end.inner, rows.lastInner]);
      }
      if (right === 2) {
        const start = toMiddle(columns, verticalDouble, true);
        rect(start.outer, rows.first, x + w, rows.last);
        insides.push([start.inner, rows.firstInner, x + w, rows.lastInner]);
      }
      ctx.fillStyle = background;
      for (const inside of insides) rect(...inside);

      // A single arm meets double lines that run on through at their near
      // line, and a double corner or end at its far line; with its opposite
      // arm single as well, it crosses the middle unbroken.
      const singleEnd = (lines, crossA, crossB, opposite, fromStart) => {
        if (opposite !== 1 && crossA === 2 && crossB === 2) {
          return fromStart ? lines.lastInner : lines.firstInner;
        }
        if (opposite !== 1 && (crossA === 2 || crossB === 2)) return fromStart ? lines.first : lines.last;
        return fromStart ? lines.middle : lines.middle + t;
      };
      ctx.fillStyle = color;
      const cx = columns.middle;
      const cy = rows.middle;
      if (up === 1) rect(cx, y, cx + t, singleEnd(rows, left, right, down, false));
      if (down === 1) rect(cx, singleEnd(rows, left, right, up, true), cx + t, y + h);
      if (left === 1) rect(x, cy, singleEnd(columns, up, down, right, false), cy + t);
      if (right === 1) rect(singleEnd(columns, up, down, left, true), cy, x + w, cy + t);
    }
  }

  // Every key for the program, and the one wait for a key it may be in.
  class KeyQueue {
    constructor() {
      this.keys = [];
      this.waiter = null;
    }

    push(key, eventTime) {
      if (this.waiter) {
        const resolve = this.waiter;
        this.waiter = null;
        page.keyTaken(eventTime);
        resolve(key);
      } else if (this.keys.length < KEY_QUEUE_LIMIT) {
        this.keys.push({ key, eventTime });
      }
    }

    take() {
      const next = this.keys.shift();
      if (!next) return -1;
      page.keyTaken(next.eventTime);
      return next.key;
    }

    // The next key, as soon as there is one.
    wait() {
      const key = this.take();
      if (key >= 0) return Promise.resolve(key);
      return new Promise((resolve) => {
        this.waiter = resolve;
      });
    }

    clear() {
      this.keys = [];
    }

    // Ends a wait for good: the program it belonged to is gone.
    abandon() {
      this.waiter = null;
      this.keys = [];
    }
  }

  function keyOf(event) {
    if (event.isComposing) return null;
    const named = namedKeys.get(event.key);
    const modified = event.ctrlKey || event.altKey || event.metaKey;
    if (named && (named.modified || !modified)) return named.code;
    // Ctrl and Meta keys the program does not bind stay the browser's.
    if (event.ctrlKey && !event.altKey) {
      return namedKeys.get(`Control+${event.key.toLowerCase()}`)?.code ?? null;
    }
    if (event.metaKey) return null;
    const chars = Array.from(event.key);
    return chars.length === 1 ? chars[0].codePointAt(0) : null;
  }

  // Text as the keys that type it: a line end is ENTER, a tab Tab; other
  // control characters are no keys.
  function keysOfText(text) {
    const enter = namedKeys.get('Enter').code;
    const tab = namedKeys.get('Tab').code;
    const keyOfChar = (ch) => (ch === '\n' ? enter : ch === '\t' ? tab : ch.codePointAt(0));
    return Array.from(text.replace(/\r\n?/g, '\n'), keyOfChar)
      .filter((key) => key >= 32 || key === enter || key === tab);
  }

  // Files kept in local storage, each as a string of one character per byte.
  const STORAGE_PREFIX = 'merivs:';

  function keptText(name) {
    try {
      return window.localStorage.getItem(STORAGE_PREFIX + name);
    } catch {
      return null;
    }
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    window.setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  const element = (id) => document.getElementById(id);
  const view = new ScreenView(element('screen'), element('stage'));
  const keys = new KeyQueue();
  // eslint-disable-next-line no-undef
  const touch = merivsTouch({
    view,
    columns: COLS,
    rows: ROWS,
    // The key the keyboard sends for a key name (a KeyboardEvent's key),
    // while the program runs.
    sendKey(name, eventTime) {
      if (document.body.dataset.state === 'running') keys.push(keyOf({ key: name }), eventTime);
    },
    sendCharacter(character, eventTime) {
      if (document.body.dataset.state === 'running') keys.push(character.codePointAt(0), eventTime);
    },
  });
  // The program's record as the Explore panel sees it: the handle the
  // program gave, passed back with each call.
  let explorer = null;
  // eslint-disable-next-line no-undef
  const explore = merivsExplore({
    explore(request) {
      if (program && explorer !== null) program.ccall('merivs_explore', null, ['number', 'string'], [explorer, request]);
    },
    useFigures(request) {
      if (program && explorer !== null && document.body.dataset.state === 'running') {
        program.ccall('merivs_explore_use', null, ['number', 'string'], [explorer, request]);
      }
    },
    atMainMenu() {
      return program !== null && explorer !== null && program._merivs_explore_at_main_menu(explorer) === 1;
    },
  });
  // The record changed (an entry confirmed, a file opened): the panel starts from it.
  function recordChanged() {
    if (program && explorer !== null) program._merivs_explore_record(explorer);
  }
  let listingUrl = null;
  // The running program, and a file the visitor opened for the next start to take.
  let program = null;
  let opened = null;
  // An analysis file is at most 1 MiB; one byte more says it is larger.
  const ANALYSIS_FILE_LIMIT = (1 << 20) + 1;
  // When the program took a key, for the time until the screen shows its effect.
  let keyTime = null;

  const timings = { firstFrame: null, keyToFrame: [] };

  const page = {
    setGlyphs(codePoints) {
      view.setGlyphs(codePoints);
    },

    setPalette(rgb) {
      view.setPalette(rgb);
    },

    // The main menu's rows top to bottom, their labels, the labels' column,
    // and the bar: its first column, span and colours.
    setMenu(rows, labels, labelCol, bar) {
      touch.setMenu(rows, labels, labelCol, bar);
    },

    bindKey(name, code, modified) {
      namedKeys.set(name, { code, modified });
    },

    present(frame, row, col, cursorVisible) {
      view.show(frame, row, col, cursorVisible);
      touch.presented();
      if (timings.firstFrame === null) {
        timings.firstFrame = performance.now();
        document.body.dataset.state = 'running';
      }
      if (keyTime !== null) {
        if (timings.keyToFrame.length < 10000) timings.keyToFrame.push(performance.now() - keyTime);
        keyTime = null;
      }
    },

    keyTaken(eventTime) {
      if (keyTime === null) keyTime = eventTime;
    },

    takeKey() {
      return keys.take();
    },

    waitKey() {
      // After the program is suspended in its wait, where the panel may ask whether it is at its menu.
      window.setTimeout(() => explore.waiting(), 0);
      return keys.wait();
    },

    discardKeys() {
      keys.clear();
    },

    // A reply is asked for at the cursor: a figure, or any text.
    replyAsked(figure) {
      touch.replyAsked(figure);
    },

    // One print job: the listing on an 80-column page in the print dialog,
    // and its bytes as they are, CR LF and all, as a download.
    print(bytes) {
      const text = Array.from(bytes, (b) => (b === 13 ? '' : b === 10 ? '\n' : view.glyphs[b]))
        .join('');
      const listing = element('listing');
      listing.replaceChildren(...text.split('\f').map((part) => {
        const sheet = document.createElement('div');
        sheet.className = 'page';
        sheet.textContent = part;
        return sheet;
      }));
      if (listingUrl) URL.revokeObjectURL(listingUrl);
      listingUrl = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
      element('listing-download').href = listingUrl;
      element('printed').hidden = false;
      // After the program is back waiting for its key, so the screen is drawn first.
      window.setTimeout(() => window.print(), 0);
    },

    keptSize(name) {
      const text = keptText(name);
      return text === null ? -1 : text.length;
    },

    keptBytes(name) {
      return Uint8Array.from(keptText(name) ?? '', (ch) => ch.charCodeAt(0));
    },

    // 0 kept, 1 the storage is full, 2 the page may not keep files.
    keep(name, bytes) {
      try {
        window.localStorage.setItem(STORAGE_PREFIX + name, String.fromCharCode(...bytes));
        if (name === 'analysis.txt') window.setTimeout(recordChanged, 0);
        return 0;
      } catch (error) {
        return error && error.name === 'QuotaExceededError' ? 1 : 2;
      }
    },

    saveFile(name, bytes) {
      download(name, bytes);
    },

    openedSize() {
      return opened ? opened.bytes.length : -1;
    },

    takeOpened() {
      const file = opened;
      opened = null;
      return file;
    },

    openRefused(message) {
      element('analysis-notice-text').textContent = message;
      element('analysis-notice').hidden = false;
    },

    offerAnalysis(name, bytes) {
      download(name, bytes);
    },

    keptCompany(name) {
      if (name) element('discard-question').textContent = `Discard ${name}'s analysis?`;
    },

    setExplorer(handle) {
      explorer = handle;
    },

    exploreRecord(record) {
      explore.record(record);
    },

    explored(outcome) {
      explore.explored(outcome);
    },

    figuresUsed(refusal) {
      explore.used(refusal);
    },

    ended(status, fault) {
      // The record the panel worked on has gone with the run.
      explorer = null;
      explore.record(null);
      keys.abandon();
      view.stop();
      document.body.dataset.state = 'ended';
      element('ended-text').textContent = fault
        ? `The program stopped: ${fault}`
        : 'The program has ended.';
      element('ended').hidden = false;
      element('restart').focus();
    },
  };

  function start() {
    element('ended').hidden = true;
    element('printed').hidden = true;
    timings.firstFrame = null;
    keyTime = null;
    document.body.dataset.state = 'loading';
    const args = new URLSearchParams(window.location.search).getAll('arg');
    // eslint-disable-next-line no-undef
    // A fault that stops the module itself (a trap, memory exhausted) ends the run as well.
    const onAbort = (what) => page.ended(1, `internal error: ${what}`);
    program = null;
    explorer = null;
    createMerivs({ merivsPage: page, arguments: args, onAbort }).then((module) => {
      program = module;
      recordChanged();
    }, (error) => {
      document.body.dataset.state = 'failed';
      element('ended-text').textContent = `The program could not be started: ${error}`;
      element('ended').hidden = false;
    });
  }

  // Keys go to the program unless one of the page's own controls has the
  // focus (a button, an Explore field): there Tab, Enter and Space are the
  // browser's, and Escape gives the keys back to the program.
  const screenCanvas = element('screen');
  const forPage = (event) => event.target instanceof Element && event.target.id !== 'typing' &&
    event.target.closest('button, input, select, textarea, a[href], #explore') !== null;
  window.addEventListener('keydown', (event) => {
    if (forPage(event)) {
      if (event.key === 'Escape' && document.body.dataset.state === 'running' &&
          !event.target.closest('dialog')) {
        event.preventDefault();
        screenCanvas.focus({ preventScroll: true });
      }
      return;
    }
    if (document.body.dataset.state !== 'running') return;
    // Shift+Tab, which the terminal program never gets as Tab either, takes
    // the focus from the screen to the buttons.
    if (event.key === 'Tab' && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      event.preventDefault();
      [...element('tools').querySelectorAll('button')].find((button) => !button.hidden)?.focus();
      return;
    }
    const key = keyOf(event);
    if (key === null) return;
    event.preventDefault();
    keys.push(key, event.timeStamp);
    touch.keyPressed();
  });
  window.addEventListener('paste', (event) => {
    if (document.body.dataset.state !== 'running' || forPage(event)) return;
    event.preventDefault();
    for (const key of keysOfText(event.clipboardData.getData('text'))) keys.push(key, event.timeStamp);
    touch.keyPressed();
  });
  // The stage changes with the window, the key bar and the notices below it.
  new ResizeObserver(() => {
    view.layout();
    touch.laidOut();
  }).observe(element('stage'));
  element('restart').addEventListener('click', start);

  // Open, Save and New: the program starts again on the analysis chosen (or
  // none); it reads and checks the file itself, and keeps it.
  // The keys go to the program started again.
  function startAgain() {
    keys.abandon();
    view.stop();
    element('analysis-notice').hidden = true;
    screenCanvas.focus({ preventScroll: true });
    start();
  }
  element('analysis-open').addEventListener('click', () => element('analysis-file').click());
  element('analysis-file').addEventListener('change', async () => {
    const input = element('analysis-file');
    const file = input.files[0];
    input.value = '';
    if (!file) return;
    const bytes = new Uint8Array(await file.slice(0, ANALYSIS_FILE_LIMIT).arrayBuffer());
    opened = { name: file.name, bytes };
    startAgain();
  });
  element('analysis-save').addEventListener('click', () => {
    if (!program || document.body.dataset.state !== 'running') return;
    if (keptText('analysis.txt') === null) {
      page.openRefused('Nothing to save yet: open an analysis, or enter one and confirm it.');
      return;
    }
    program._merivs_offer_analysis();
  });
  function startNew() {
    try {
      window.localStorage.removeItem(`${STORAGE_PREFIX}analysis.txt`);
    } catch {
      // A page that may not keep files keeps no analysis either.
    }
    startAgain();
  }
  // New asks before it discards a kept analysis, naming its company.
  const discard = element('discard');
  element('analysis-new').addEventListener('click', () => {
    if (keptText('analysis.txt') === null) {
      startNew();
      return;
    }
    element('discard-question').textContent = 'Discard the analysis?';
    if (program) program._merivs_describe_kept_company();
    discard.returnValue = '';
    discard.showModal();
  });
  discard.addEventListener('close', () => {
    if (discard.returnValue === 'discard') startNew();
  });
  element('analysis-notice-close').addEventListener('click', () => {
    element('analysis-notice').hidden = true;
  });
  element('print-again').addEventListener('click', () => window.print());
  element('printed-close').addEventListener('click', () => {
    element('printed').hidden = true;
  });

  // For tests: the cells as [code, foreground 0..31, background 0..7], row by
  // row, and whether the program waits for a key with none queued.
  window.merivsScreen = () => view.cellsAsRows();
  window.merivsWaiting = () => keys.waiter !== null;
  window.merivsTimings = timings;

  // Kept for visits with no network, where the browser allows (served over
  // HTTPS or from this computer).
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('merivs-worker.js').catch((error) => {
      console.warn(`merivs: no offline copy: ${error}`);
    });
  }

  start();
})();
