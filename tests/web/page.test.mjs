// The browser edition in a real headless Chromium: every screen compared
// cell for cell with the native program's over the headless console, given
// the same keys.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, beforeEach, describe, it } from 'node:test';

import {
  artifacts, downloaded, nativeRun, openBrowser, play, rowsText, waitForKeyWait,
} from './harness.mjs';

const TITLES = ['Acme Tools Ltd', 'Fiscal year 1991', 'All figures in dollars', 'Unaudited'];
// The three-category example: its growth rate works out by hand to 0.19998.
const FIGURES = ['3', '100', '200', '300', '1000', '0.34', '40', '0.05', '0.06', '0.07', '60',
  '1000', '150'];
const line = (text) => [`text:${text}`, 'Enter'];
const ENTER_DATA = [...Array(5).fill('ArrowDown'), 'Enter', 'Enter'];
// From the main screen to the report's destination menu, with a snap of the
// category listing and one of the main screen after the entry.
const ANALYSIS = [
  ...ENTER_DATA, ...FIGURES.flatMap(line), 'snap', ...line('y'), 'snap',
  'Enter', ...TITLES.flatMap(line), 'snap',
];

function assertSameScreens(actual, expected) {
  assert.equal(actual.length, expected.length, 'screens taken');
  actual.forEach((screen, i) => {
    assert.deepEqual(rowsText(screen), rowsText(expected[i]), `text of screen ${i + 1}`);
    assert.deepEqual(screen, expected[i], `cells of screen ${i + 1}`);
  });
}

describe('the browser edition', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
  });
  after(async () => {
    await browser?.close();
  });
  beforeEach(() => {
    rmSync(browser.downloads, { recursive: true, force: true });
    mkdirSync(browser.downloads);
  });

  it('shows the main screen as the native program does, and saves a screenshot', async () => {
    const page = await browser.open();
    assertSameScreens(await play(page, ['snap']), nativeRun(['snap']).screens);
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, 'main-screen.png') });
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('paints the background of each blank cell in the VGA colour of its number', async () => {
    // Backgrounds 0..7 as a VGA card shows them.
    const VGA = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa'];
    const page = await browser.open();
    const painted = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const [width, height] = [canvas.width / 80, canvas.height / 25];
      const hex = (at) => Array.from(pixels.slice(at, at + 3), (byte) => byte.toString(16).padStart(2, '0')).join('');
      // The top left pixel of every blank cell, by the cell's background.
      const seen = {};
      window.merivsScreen().forEach((row, r) => row.forEach(([code, , background], c) => {
        if (code !== 32 && code !== 0) return;
        (seen[background] ??= new Set()).add(hex((r * height * canvas.width + c * width) * 4));
      }));
      return Object.fromEntries(Object.entries(seen).map(([background, colours]) => [background, [...colours]]));
    });
    assert.ok(Object.keys(painted).length >= 2, `backgrounds ${Object.keys(painted)}`);
    for (const [background, colours] of Object.entries(painted)) {
      assert.deepEqual(colours, [VGA[background]], `background ${background}`);
    }
    await page.close();
  });

  it('moves the menu bar and wraps at both ends', async () => {
    const steps = ['ArrowUp', 'snap', 'ArrowDown', 'snap', 'ArrowDown', 'ArrowDown', 'snap',
      ...Array(7).fill('ArrowDown'), 'snap'];
    const page = await browser.open();
    assertSameScreens(await play(page, steps), nativeRun(steps).screens);
    await page.close();
  });

  it('shows the information pages that come inside the program', async () => {
    const steps = ['Enter', 'snap', 'Enter', 'snap', 'Escape', 'snap', ...Array(8).fill('ArrowDown'),
      'Enter', 'snap', 'Escape', 'snap'];
    const page = await browser.open();
    assertSameScreens(await play(page, steps), nativeRun(steps).screens);
    await page.close();
  });

  it('takes the example analysis and shows both report pages', async () => {
    const steps = [...ANALYSIS, 'text:s', 'snap', 'PageDown', 'snap', 'PageUp', 'snap',
      'Escape', 'snap'];
    const page = await browser.open();
    assertSameScreens(await play(page, steps), nativeRun(steps).screens);
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
    await page.close();
  });

  it('edits a line with every editing and function key as natively', async () => {
    const steps = [...ENTER_DATA, 'text:12345', 'Home', 'Delete', 'End', 'Backspace', 'ArrowLeft',
      'ArrowLeft', 'text:9', 'Insert', 'text:7', 'ArrowRight', 'snap', 'F1', 'F5', 'F10', 'Tab',
      'PageUp', 'PageDown', 'snap', 'Enter', 'snap'];
    const page = await browser.open();
    assertSameScreens(await play(page, steps), nativeRun(steps).screens);
    await page.close();
  });

  it('breaks a line being edited on Ctrl+C as natively', async () => {
    const steps = [...ENTER_DATA, 'text:12', 'Control+c', 'snap'];
    const page = await browser.open();
    assertSameScreens(await play(page, steps), nativeRun(steps).screens);
    await page.close();
  });

  it('types pasted text as keys, a line end as ENTER', async () => {
    const page = await browser.open();
    await play(page, ENTER_DATA);
    await page.evaluate(() => {
      const data = new DataTransfer();
      // Control characters other than line ends and tabs are no keys.
      data.setData('text/plain', '3\r\n1\u000000\u0003\n200\n');
      window.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data }));
    });
    await waitForKeyWait(page);
    const expected = nativeRun([...ENTER_DATA, ...['3', '100', '200'].flatMap(line), 'snap']);
    assertSameScreens(await play(page, ['snap']), expected.screens);
    await page.close();
  });

  it('downloads the disk report with the native file\'s bytes', async () => {
    const steps = [...ANALYSIS, 'text:d', ...line('report.txt'), 'snap'];
    const page = await browser.open();
    const screens = await play(page, steps);
    const native = nativeRun(steps);
    assertSameScreens(screens, native.screens);
    const file = await downloaded(browser.downloads);
    assert.equal(file.name, 'report.txt');
    assert.ok(native.files['report.txt'].length > 0);
    assert.deepEqual(file.bytes, native.files['report.txt']);
    await page.close();
  });

  it('prints the listing to the print dialog and offers the same bytes', async () => {
    const steps = [...ANALYSIS, 'text:p', 'snap'];
    const page = await browser.open();
    await page.evaluate(() => {
      window.printed = 0;
      window.print = () => {
        window.printed += 1;
      };
    });
    const screens = await play(page, steps);
    const native = nativeRun(steps);
    assertSameScreens(screens, native.screens);
    await page.waitForFunction(() => window.printed === 1);
    const offered = await page.evaluate(async () => {
      const link = document.getElementById('listing-download');
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      return { bytes: Array.from(bytes), shown: !document.getElementById('printed').hidden };
    });
    assert.ok(offered.shown);
    assert.deepEqual(Buffer.from(offered.bytes), native.printed);
    const listing = await page.evaluate(() => document.getElementById('listing').textContent);
    assert.equal(listing, native.printed.toString('latin1').replace(/\r/g, ''));
    await page.close();
  });

  it('keeps the colours across a reload', async () => {
    // "Colors" steps the colour pair once; the bar then goes back to the top.
    const cycle = [...Array(7).fill('ArrowDown'), 'Enter'];
    const page = await browser.open();
    await play(page, cycle);
    await page.reload();
    await waitForKeyWait(page);
    const cycled = nativeRun([...cycle, ...Array(7).fill('ArrowUp'), 'snap']).screens;
    assertSameScreens(await play(page, ['snap']), cycled);
    assert.notDeepEqual(cycled[0], nativeRun(['snap']).screens[0]);
    await page.close();
  });

  describe('the toolbar by keyboard', () => {
    const focused = (page) => page.evaluate(() => document.activeElement?.id ?? '');
    const ring = (page) => page.evaluate(() => {
      const style = getComputedStyle(document.activeElement);
      return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2;
    });
    const screen = (page) => page.evaluate(() => window.merivsScreen());

    it('moves with Tab, acts on Enter and Space, and sends the program nothing meanwhile', async () => {
      const page = await browser.open();
      const before = await screen(page);
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
      assert.equal(await focused(page), 'analysis-open', 'Shift+Tab from the screen');
      await page.click('#analysis-save');
      assert.equal(await focused(page), 'analysis-save');
      assert.ok(await ring(page), 'no focus ring on the focused button');
      await page.click('#analysis-notice-close');
      await page.focus('#analysis-save');
      await page.keyboard.press('Enter');
      assert.equal(await page.$eval('#analysis-notice', (notice) => notice.hidden), false,
        'Enter on Save does what a click does');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'analysis-new');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'key-bar-toggle');
      await page.keyboard.press('Space');
      assert.equal(await page.$eval('#key-bar', (bar) => bar.hidden), false, 'Space on the toggle');
      await page.keyboard.press('ArrowDown');
      assert.deepEqual(await screen(page), before, 'a key reached the program');
      await page.close();
    });

    it('gives the keys back to the program on Escape and on a click on the screen', async () => {
      const page = await browser.open();
      const expected = nativeRun(['ArrowDown', 'snap', 'ArrowDown', 'snap']).screens;
      await page.focus('#key-bar-toggle');
      await page.keyboard.press('Escape');
      assert.equal(await focused(page), 'screen');
      assert.ok(await ring(page), 'no focus ring on the screen');
      await page.keyboard.press('ArrowDown');
      await waitForKeyWait(page);
      const screens = [await screen(page)];
      await page.focus('#analysis-new');
      await page.click('#screen');
      await page.keyboard.press('ArrowDown');
      await waitForKeyWait(page);
      screens.push(await screen(page));
      assertSameScreens(screens, expected);
      await page.close();
    });
  });

  it('ends on X, says so, and starts again on the button', async () => {
    const page = await browser.open();
    await play(page, ['text:x']);
    await page.waitForFunction(() => document.body.dataset.state === 'ended');
    const shown = await page.evaluate(() => ({
      text: document.getElementById('ended-text').textContent,
      visible: !document.getElementById('ended').hidden,
    }));
    assert.deepEqual(shown, { text: 'The program has ended.', visible: true });
    await page.click('#restart');
    await waitForKeyWait(page);
    assertSameScreens(await play(page, ['snap']), nativeRun(['snap']).screens);
    await page.close();
  });
});
