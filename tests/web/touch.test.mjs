// The browser edition by touch, in headless Chromium emulating phones and
// tablets: the key bar, typing on the device's keyboard, touches on the
// menu, and a page that fits and stays legible at every size. Screens are
// compared cell for cell with the native program's, given the keys the
// touches stand for.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import {
  artifacts, nativeRun, openBrowser, playByTouch, rowsText, settled, tapCell, tapKey,
  typeByTouch, waitForKeyWait,
} from './harness.mjs';

const TITLES = ['Acme Tools Ltd', 'Fiscal year 1991', 'All figures in dollars', 'Unaudited'];
const FIGURES = ['3', '100', '200', '300', '1000', '0.34', '40', '0.05', '0.06', '0.07', '60',
  '1000', '150'];
const line = (text) => [`text:${text}`, 'Enter'];
const ENTER_DATA = [...Array(5).fill('ArrowDown'), 'Enter', 'Enter'];
// The menu's rows and where the bar stands on them.
const MENU = { about: 3, enterData: 8, printReport: 9, help: 11, divider: 12, exit: 13 };
const BAR_COL = 10;

const PHONE = { isMobile: true, hasTouch: true };
const SIZES = [
  { width: 390, height: 844, deviceScaleFactor: 3, ...PHONE },
  { width: 844, height: 390, deviceScaleFactor: 3, ...PHONE },
  { width: 768, height: 1024, deviceScaleFactor: 2, ...PHONE },
  { width: 1280, height: 800, deviceScaleFactor: 1, ...PHONE },
];
const NARROWEST = { width: 320, height: 568, deviceScaleFactor: 2, ...PHONE };
const LEGIBLE_CELL_WIDTH = 8;

function assertSameScreens(actual, expected) {
  assert.equal(actual.length, expected.length, 'screens taken');
  actual.forEach((screen, i) => {
    assert.deepEqual(rowsText(screen), rowsText(expected[i]), `text of screen ${i + 1}`);
    assert.deepEqual(screen, expected[i], `cells of screen ${i + 1}`);
  });
}

const snap = (page) => page.evaluate(() => window.merivsScreen());

// Every box of the page that is shown, outside the stage (which pans over
// the screen), that reaches beyond the window's width; and the cell width.
function layoutFaults(page) {
  return page.evaluate(() => {
    const stage = document.getElementById('stage');
    const width = document.documentElement.clientWidth;
    const outside = [];
    for (const node of document.body.querySelectorAll('*')) {
      if (stage.contains(node) && node !== stage) continue;
      for (const box of node.getClientRects()) {
        if (box.width > 0 && (box.left < -0.5 || box.right > width + 0.5)) {
          outside.push(`${node.tagName.toLowerCase()}#${node.id} ${box.left}..${box.right}`);
        }
      }
    }
    const keys = [...document.querySelectorAll('#key-bar button')]
      .map((key) => key.getBoundingClientRect())
      .filter((box) => box.width > 0)
      .map((box) => Math.min(box.width, box.height));
    return {
      outside,
      scrollWidth: document.documentElement.scrollWidth - width,
      cellWidth: document.getElementById('screen').getBoundingClientRect().width / 80,
      smallestKey: Math.min(...keys),
    };
  });
}

async function assertFits(page, what) {
  const layout = await layoutFaults(page);
  assert.deepEqual(layout.outside, [], `${what}: boxes beyond the window`);
  assert.ok(layout.scrollWidth <= 0, `${what}: the page scrolls sideways`);
  assert.ok(layout.cellWidth >= LEGIBLE_CELL_WIDTH, `${what}: cells ${layout.cellWidth} px wide`);
  assert.ok(layout.smallestKey >= 44, `${what}: a key of ${layout.smallestKey} px`);
}

describe('the browser edition by touch', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
    mkdirSync(artifacts, { recursive: true });
  });
  after(async () => {
    await browser?.close();
  });

  for (const size of SIZES) {
    const name = `${size.width}x${size.height}`;
    describe(`at ${name}`, () => {
      it('sends each key of the key bar as the keyboard does', async () => {
        const page = await browser.open('', size);
        assert.equal(await page.$eval('#key-bar', (bar) => bar.hidden), false);
        const fKeys = Array.from({ length: 10 }, (_, i) => `F${i + 1}`);
        const steps = ['ArrowUp', 'snap', 'ArrowDown', 'ArrowDown', 'snap', 'Escape', 'snap',
          ...ENTER_DATA, 'text:12345', 'Home', 'Delete', 'End', 'Backspace', 'ArrowLeft',
          'ArrowLeft', 'text:9', 'ArrowRight', 'snap', ...fKeys, 'PageUp', 'PageDown', 'snap',
          'Escape', 'text:7', 'snap', 'Enter', 'snap'];
        assertSameScreens(await playByTouch(page, steps), nativeRun(steps).screens);
        assert.deepEqual(page.errors, []);
        await page.close();
      });

      it('takes the example analysis and shows both report pages by touch alone', async () => {
        const page = await browser.open('', size);
        await assertFits(page, 'the main screen');
        await page.screenshot({ path: join(artifacts, `touch-${name}-menu.png`) });
        const screens = [];
        // "Enter Data": a touch brings the bar, a second one chooses it.
        await tapCell(page, MENU.enterData, BAR_COL);
        await waitForKeyWait(page);
        await tapCell(page, MENU.enterData, BAR_COL);
        await waitForKeyWait(page);
        screens.push(...await playByTouch(page, [
          'Enter', ...FIGURES.flatMap(line), 'snap', ...line('y'), 'snap', 'Enter',
          ...TITLES.flatMap(line), 'text:s', 'snap', 'PageDown', 'snap', 'PageUp', 'snap']));
        await page.screenshot({ path: join(artifacts, `touch-${name}-report.png`) });
        await assertFits(page, 'the report');
        // The print notice as printing leaves it (the print path is the desktop tests').
        await page.evaluate(() => {
          document.getElementById('printed').hidden = false;
        });
        await assertFits(page, 'the report with the print notice');
        screens.push(...await playByTouch(page, ['Escape', 'snap']));
        const native = nativeRun([...ENTER_DATA, ...FIGURES.flatMap(line), 'snap', ...line('y'),
          'snap', 'Enter', ...TITLES.flatMap(line), 'text:s', 'snap', 'PageDown', 'snap',
          'PageUp', 'snap', 'Escape', 'snap']);
        assertSameScreens(screens, native.screens);
        await page.close();
      });
    });
  }

  it('moves the bar to a touched menu row, and a second touch chooses it',
    async () => {
      const page = await browser.open('', SIZES[0]);
      const screens = [];
      // From "About", "Help" is two rows up past "Exit".
      await tapCell(page, MENU.help, BAR_COL);
      await waitForKeyWait(page);
      screens.push(await snap(page));
      // The divider and the title area are no rows: nothing happens.
      await tapCell(page, MENU.divider, BAR_COL);
      await tapCell(page, MENU.about, 40);
      await waitForKeyWait(page);
      screens.push(await snap(page));
      await tapCell(page, MENU.printReport, BAR_COL);
      await waitForKeyWait(page);
      screens.push(await snap(page));
      await tapCell(page, MENU.printReport, BAR_COL);
      await waitForKeyWait(page);
      screens.push(await snap(page));
      const native = nativeRun(['ArrowUp', 'ArrowUp', 'snap', 'snap', 'ArrowUp', 'ArrowUp',
        'snap', 'Enter', 'snap']);
      assertSameScreens(screens, native.screens);
      await page.close();
    });

  describe('the view on a phone held upright follows the work', () => {
    // The screen's columns and rows the stage shows whole, once it has settled.
    async function inView(page) {
      await settled(page);
      return page.evaluate(() => {
        const stage = document.getElementById('stage');
        const canvas = document.getElementById('screen');
        const [width, height] = [canvas.offsetWidth / 80, canvas.offsetHeight / 25];
        const x = stage.scrollLeft - canvas.parentElement.offsetLeft;
        const y = stage.scrollTop - canvas.parentElement.offsetTop;
        const span = (from, room, size, count) => [Math.max(1, Math.ceil(from / size - 0.01) + 1),
          Math.min(count, Math.floor((from + room) / size + 0.01))];
        return {
          columns: span(x, stage.clientWidth, width, 80),
          rows: span(y, stage.clientHeight, height, 25),
        };
      });
    }
    const cursorColumn = (page) => page.evaluate(() => {
      const typing = document.getElementById('typing');
      return Math.round(typing.offsetLeft / typing.offsetWidth) + 1;
    });
    function assertShown(shown, [firstColumn, lastColumn], what) {
      assert.ok(shown.columns[0] <= firstColumn && shown.columns[1] >= lastColumn,
        `${what}: columns ${firstColumn}..${lastColumn} not all within ${shown.columns.join('..')}`);
      assert.deepEqual(shown.rows, [1, 25], `${what}: all rows`);
    }
    // The main menu's box, bar and shadow.
    const MENU_COLUMNS = [1, 20];
    // The figures data entry lists, and the confirmation's panel.
    const FIGURE_COLUMNS = [67, 76];
    const CONFIRMATION_COLUMNS = [2, 38];

    it('keeps the figures and the cursor in view, the question whole, and comes back to the menu',
      async () => {
        const page = await browser.open('', SIZES[0]);
        await playByTouch(page, ENTER_DATA);
        for (const figure of FIGURES) {
          const cursor = await cursorColumn(page);
          assertShown(await inView(page), [Math.min(cursor, FIGURE_COLUMNS[0]), FIGURE_COLUMNS[1]],
            `the question before ${figure}, cursor at ${cursor}`);
          await playByTouch(page, line(figure));
        }
        assertShown(await inView(page), CONFIRMATION_COLUMNS, 'the confirmation');
        await page.screenshot({ path: join(artifacts, 'touch-390x844-confirmation.png') });
        await playByTouch(page, line('y'));
        assertShown(await inView(page), MENU_COLUMNS, 'the main menu after the entry');
        assert.equal(await page.$eval('#explore', (sheet) => sheet.hidden), true, 'Explore opened by itself');

        // A report on the screen, and back.
        await playByTouch(page, ['Enter', ...TITLES.flatMap(line), 'text:s', 'End']);
        await playByTouch(page, ['Escape']);
        assertShown(await inView(page), MENU_COLUMNS, 'the main menu after the report');
        await page.screenshot({ path: join(artifacts, 'touch-390x844-after-report.png') });
        await page.close();
      });
  });

  describe('typing on the device\'s keyboard', () => {
    // Into the first title line of the report, which takes any text.
    async function atFirstTitle() {
      const page = await browser.open('', SIZES[0]);
      await playByTouch(page, [...Array(6).fill('ArrowDown'), 'Enter']);
      return page;
    }
    // The first title's screen after the keys `steps`.
    const firstTitle = (...steps) => nativeRun([...Array(6).fill('ArrowDown'), 'Enter',
      ...steps, 'snap']).screens;
    const session = (page) => page.target().createCDPSession();

    it('brings up the keyboard on a touch where a reply is asked for', async () => {
      const page = await atFirstTitle();
      const cursor = await page.evaluate(() => {
        const box = document.getElementById('typing').getBoundingClientRect();
        const screen = document.getElementById('screen').getBoundingClientRect();
        return { row: Math.round(((box.top - screen.top) / screen.height) * 25) + 1 };
      });
      await tapCell(page, cursor.row, 40);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
      await page.close();
    });

    it('offers the keyboard for figures while a figure is asked, and puts it away after the reply',
      async () => {
        const page = await browser.open('', SIZES[0]);
        const typing = () => page.evaluate(() => ({
          mode: document.getElementById('typing').inputMode,
          focused: document.activeElement?.id === 'typing',
        }));
        await playByTouch(page, ENTER_DATA);
        await typeByTouch(page, '');
        assert.deepEqual(await typing(), { mode: 'decimal', focused: true }, 'the count of categories');
        await playByTouch(page, FIGURES.flatMap(line));
        assert.deepEqual(await typing(), { mode: 'text', focused: true }, 'the confirmation');
        await playByTouch(page, line('y'));
        assert.equal((await typing()).focused, false, 'the keyboard stays up at the main menu');
        await playByTouch(page, ['Enter']);
        await typeByTouch(page, '');
        assert.deepEqual(await typing(), { mode: 'text', focused: true }, 'a title');
        await page.close();
      });

    it('sends a composed word once, as the input method commits it', async () => {
      const page = await atFirstTitle();
      await typeByTouch(page, '');
      const cdp = await session(page);
      for (const text of ['A', 'Ac', 'Acm', 'Acme']) {
        await cdp.send('Input.imeSetComposition', {
          text, selectionStart: text.length, selectionEnd: text.length,
        });
      }
      await cdp.send('Input.insertText', { text: 'Acme' });
      await typeByTouch(page, ' ');
      await waitForKeyWait(page);
      assertSameScreens([await snap(page)], firstTitle('text:Acme '));
      await page.close();
    });

    it('follows autocorrect and the keyboard\'s deletions, and ignores what the screen cannot show',
      async () => {
        const page = await atFirstTitle();
        await typeByTouch(page, 'Teh tolls');
        await page.evaluate(() => {
          // Autocorrect as mobile browsers send it: the word replaced in place.
          const typing = document.getElementById('typing');
          typing.setSelectionRange(0, 3);
          document.execCommand('insertText', false, 'The');
          typing.setSelectionRange(typing.value.length, typing.value.length);
        });
        await typeByTouch(page, '\u{1F600}');
        await page.evaluate(() => {
          // deleteContentBackward: the emoji, then "s".
          document.execCommand('delete');
          document.execCommand('delete');
        });
        await waitForKeyWait(page);
        // The keys that turn each text into the next: what a keyboard would have sent.
        assertSameScreens([await snap(page)], firstTitle('text:Teh tolls',
          ...Array(8).fill('Backspace'), 'text:he tolls', 'Backspace'));
        await page.close();
      });

    it('takes a key the keyboard sends as a key event once, not again as input', async () => {
      const page = await atFirstTitle();
      await typeByTouch(page, 'ab');
      await page.keyboard.type('cd');
      await page.keyboard.press('Backspace');
      await typeByTouch(page, 'e');
      await waitForKeyWait(page);
      assertSameScreens([await snap(page)], firstTitle('text:abcd', 'Backspace', 'text:e'));
      await page.close();
    });

    it('pans the screen to keep the cursor in sight', async () => {
      const page = await atFirstTitle();
      // From a keyboard, so that no focused box of the browser's scrolls it.
      await page.keyboard.type('Acme Tools');
      await waitForKeyWait(page);
      await settled(page);
      const sight = await page.evaluate(() => {
        const stage = document.getElementById('stage').getBoundingClientRect();
        const cursor = document.getElementById('typing').getBoundingClientRect();
        return { stage: stage.toJSON(), cursor: cursor.toJSON() };
      });
      assert.ok(sight.cursor.left >= sight.stage.left && sight.cursor.right <= sight.stage.right &&
        sight.cursor.top >= sight.stage.top && sight.cursor.bottom <= sight.stage.bottom,
      `cursor ${JSON.stringify(sight.cursor)} outside ${JSON.stringify(sight.stage)}`);
      assert.ok(await page.$eval('#stage', (stage) => stage.scrollLeft > 0), 'not panned');
      await page.close();
    });

    it('repeats a key of the bar while it is held, as a keyboard does', async () => {
      const typed = 'abcdefghijklmnop';
      const page = await atFirstTitle();
      await typeByTouch(page, typed);
      const key = await (await page.$('#key-bar button[data-key="Backspace"]')).boundingBox();
      await page.touchscreen.touchStart(key.x + key.width / 2, key.y + key.height / 2);
      await new Promise((wait) => setTimeout(wait, 800));
      await page.touchscreen.touchEnd();
      await waitForKeyWait(page);
      const shown = rowsText(await snap(page)).join('\n');
      const left = [...typed].findIndex((_, i) => !shown.includes(typed.slice(0, i + 1)));
      const deleted = typed.length - (left < 0 ? typed.length : left);
      assert.ok(deleted >= 2, `${deleted} characters deleted`);
      assertSameScreens([await snap(page)],
        firstTitle(`text:${typed}`, ...Array(deleted).fill('Backspace')));
      await page.close();
    });

    it('ends the line on the keyboard\'s line break', async () => {
      const page = await atFirstTitle();
      await typeByTouch(page, 'Acme');
      await page.evaluate(() => document.execCommand('insertLineBreak'));
      await typeByTouch(page, 'Fiscal');
      await waitForKeyWait(page);
      const expected = nativeRun([...Array(6).fill('ArrowDown'), 'Enter', 'text:Acme', 'Enter',
        'text:Fiscal', 'snap']);
      assertSameScreens([await snap(page)], expected.screens);
      await page.close();
    });
  });

  it(`fits at ${NARROWEST.width} pixels wide: key bar, function keys, hints and the ended panel`,
    async () => {
      const page = await browser.open('', NARROWEST);
      assert.equal(await page.$eval('#turn-hint', (hint) => hint.hidden), false);
      await assertFits(page, 'the main screen and the turning hint');
      await tapKey(page, 'F1');
      await (await page.$('#fn-key')).tap();
      await assertFits(page, 'the function keys');
      const shot = `touch-${NARROWEST.width}x${NARROWEST.height}.png`;
      await page.screenshot({ path: join(artifacts, shot) });
      await (await page.$('#turn-hint-close')).tap();
      assert.equal(await page.$eval('#turn-hint', (hint) => hint.hidden), true);
      await page.evaluate(() => {
        document.getElementById('printed').hidden = false;
      });
      await assertFits(page, 'the print notice');
      await (await page.$('#fn-back')).tap();
      await typeByTouch(page, 'x');
      await page.waitForFunction(() => document.body.dataset.state === 'ended');
      await assertFits(page, 'the ended panel');
      await (await page.$('#restart')).tap();
      await waitForKeyWait(page);
      await page.close();
    });

  it('leaves the key bar to a toggle on a window without touch, and pinch zoom to the browser',
    async () => {
      const page = await browser.open('', { width: 1280, height: 800 });
      assert.equal(await page.$eval('#key-bar', (bar) => bar.hidden), true);
      await page.click('#key-bar-toggle');
      assert.equal(await page.$eval('#key-bar', (bar) => bar.hidden), false);
      await page.click('#key-bar button[data-key="ArrowDown"]');
      await waitForKeyWait(page);
      assertSameScreens([await snap(page)], nativeRun(['ArrowDown', 'snap']).screens);
      const zoom = await page.evaluate(() => ({
        viewport: document.querySelector('meta[name="viewport"]').content,
        touchAction: [...document.querySelectorAll('body, body *')]
          .map((node) => getComputedStyle(node).touchAction)
          .filter((action) => !['auto', 'manipulation'].includes(action)),
      }));
      assert.doesNotMatch(zoom.viewport, /user-scalable|maximum-scale/);
      assert.deepEqual(zoom.touchAction, []);
      await page.close();
    });
});
