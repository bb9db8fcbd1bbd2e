// The page's layout at the sizes of phones, tablets and desktops, in
// Chromium (touch emulated on the phones and tablets, the device's keyboard
// by a shorter window): the screen gets the room first, whole and legible,
// Explore opens as a sheet over it without changing its size, and every
// control is inside the window, none over another.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';

import { artifacts, openBrowser, waitForKeyWait } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const example = readFileSync(join(root, 'examples/three-categories.txt'), 'latin1');

const TOUCH = { isMobile: true, hasTouch: true };
const SIZES = [
  { width: 390, height: 844, deviceScaleFactor: 3, ...TOUCH },
  { width: 844, height: 390, deviceScaleFactor: 3, ...TOUCH },
  { width: 768, height: 1024, deviceScaleFactor: 2, ...TOUCH },
  { width: 1280, height: 720, deviceScaleFactor: 1 },
  { width: 1440, height: 900, deviceScaleFactor: 1 },
];
// A phone held sideways with its keyboard up.
const KEYBOARD_UP = { width: 844, height: 190, deviceScaleFactor: 3, ...TOUCH };
const LEGIBLE_CELL_WIDTH = 8;
const FEWEST_ROWS_WITH_KEYBOARD = 8;

const sizeName = (size) => `${size.width}x${size.height}`;

// Where the screen is and how much of it the stage shows; the controls
// shown, each with its box; the boxes of the page beyond the window.
function measure(page) {
  return page.evaluate(() => {
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    const screen = canvas.getBoundingClientRect();
    const [width, height] = [document.documentElement.clientWidth, document.documentElement.clientHeight];
    const controls = [...document.querySelectorAll('button, input:not([type="file"]), textarea')]
      .filter((node) => node.id !== 'typing' && node.getClientRects().length > 0)
      // Those a scrolling sheet holds count where its scrolled box shows them.
      .filter((node) => {
        const holder = node.closest('#explore');
        if (!holder) return true;
        const box = node.getBoundingClientRect();
        const shown = holder.getBoundingClientRect();
        return box.top >= shown.top && box.bottom <= shown.bottom;
      })
      .map((node) => {
        const box = node.getBoundingClientRect();
        return { name: `${node.tagName.toLowerCase()}#${node.id || node.dataset.key || node.textContent}`,
          left: box.left, top: box.top, right: box.right, bottom: box.bottom };
      });
    return {
      window: { width, height },
      cellWidth: screen.width / 80,
      cellHeight: screen.height / 25,
      screen: { width: screen.width, height: screen.height },
      rowsShown: stage.clientHeight / (screen.height / 25),
      columnsShown: stage.clientWidth / (screen.width / 80),
      stage: stage.getBoundingClientRect().toJSON(),
      keyBar: document.getElementById('key-bar').getBoundingClientRect().toJSON(),
      controls,
      scroll: [document.documentElement.scrollWidth - width, document.documentElement.scrollHeight - height],
    };
  });
}

function assertControlsPlaced({ controls, window }, what) {
  const half = 0.5;
  for (const box of controls) {
    assert.ok(box.left >= -half && box.top >= -half && box.right <= window.width + half &&
      box.bottom <= window.height + half, `${what}: ${box.name} outside the window ${JSON.stringify(box)}`);
  }
  for (let i = 0; i < controls.length; i += 1) {
    for (let j = i + 1; j < controls.length; j += 1) {
      const [a, b] = [controls[i], controls[j]];
      const apart = a.right <= b.left + half || b.right <= a.left + half ||
        a.bottom <= b.top + half || b.bottom <= a.top + half;
      assert.ok(apart, `${what}: ${a.name} overlaps ${b.name}`);
    }
  }
}

// A first visit with the example analysis kept, so that Explore is offered.
async function openWithAnalysis(browser, size) {
  const page = await browser.open('', size);
  await page.evaluate((text) => window.localStorage.setItem('merivs:analysis.txt', text), example);
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('explore-toggle').hidden);
  await waitForKeyWait(page);
  return page;
}

async function toggleExplore(page) {
  await page.click('#explore-toggle');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('explore')).display !== 'none');
}

describe('the layout', () => {
  let browser;
  before(async () => {
    browser = await openBrowser();
    mkdirSync(artifacts, { recursive: true });
  });
  after(async () => {
    await browser?.close();
  });

  for (const size of SIZES) {
    it(`at ${sizeName(size)} shows all 25 rows legibly, Explore over the screen, every control in sight`,
      async () => {
        const page = await openWithAnalysis(browser, size);
        const bare = await measure(page);
        await page.screenshot({ path: join(artifacts, `layout-${sizeName(size)}.png`) });
        assert.ok(bare.cellWidth >= LEGIBLE_CELL_WIDTH, `cells ${bare.cellWidth} px wide`);
        assert.ok(bare.rowsShown >= 25, `${bare.rowsShown} rows shown`);
        assert.deepEqual(bare.scroll, [0, 0], 'the page itself scrolls');
        assertControlsPlaced(bare, 'without Explore');
        if (size.hasTouch) {
          const smallest = await page.$$eval('#tools button', (buttons) => Math.min(...buttons
            .filter((button) => button.getClientRects().length > 0)
            .map((button) => Math.min(button.offsetWidth, button.offsetHeight))));
          assert.ok(smallest >= 44, `a toolbar button of ${smallest} px`);
        }
        if (size.hasTouch && size.width > size.height) {
          assert.ok(bare.keyBar.left >= bare.stage.right, 'the key bar beside the screen');
        }

        await toggleExplore(page);
        const exploring = await measure(page);
        await page.screenshot({ path: join(artifacts, `layout-${sizeName(size)}-explore.png`) });
        assert.deepEqual(exploring.screen, bare.screen, 'Explore leaves the screen its size');
        assert.deepEqual(exploring.stage, bare.stage, 'Explore leaves the stage its room');
        assertControlsPlaced(exploring, 'with Explore');
        assert.equal(await page.$eval('#explore-toggle', (toggle) => toggle.getAttribute('aria-pressed')), 'true');
        await page.click('#explore-close');
        assert.equal(await page.$eval('#explore', (sheet) => sheet.hidden), true);
        await page.close();
      });
  }

  it(`at ${sizeName(KEYBOARD_UP)}, a phone held sideways with its keyboard up, keeps rows around the cursor`,
    async () => {
      const page = await openWithAnalysis(browser, { ...KEYBOARD_UP, height: 390 });
      // "Enter Data": the first question, then the device's keyboard comes up.
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('Enter');
      await waitForKeyWait(page);
      await page.setViewport(KEYBOARD_UP);
      for (const steps of [['Enter'], ['Enter', 'Enter', 'Enter', 'Enter', 'Enter']]) {
        for (const key of steps) await page.keyboard.press(key);
        await waitForKeyWait(page);
        await page.waitForFunction(() => {
          const stage = document.getElementById('stage');
          const { scrollTop } = stage;
          return new Promise((done) => setTimeout(() => done(stage.scrollTop === scrollTop), 100));
        });
        const shown = await measure(page);
        assert.ok(shown.cellWidth >= LEGIBLE_CELL_WIDTH, `cells ${shown.cellWidth} px wide: squeezed`);
        assert.ok(shown.rowsShown >= FEWEST_ROWS_WITH_KEYBOARD, `${shown.rowsShown} rows shown`);
        assert.ok(shown.columnsShown >= 80, `${shown.columnsShown} columns shown`);
        assertControlsPlaced(shown, 'with the keyboard up');
        // The rows shown above and below the cursor's, as many as the screen has up to three.
        const cursor = await page.evaluate(() => {
          const stage = document.getElementById('stage').getBoundingClientRect();
          const screen = document.getElementById('screen').getBoundingClientRect();
          const box = document.getElementById('typing').getBoundingClientRect();
          const row = Math.round((box.top - screen.top) / box.height) + 1;
          return { row, above: (box.top - stage.top) / box.height, below: (stage.bottom - box.bottom) / box.height };
        });
        const half = 0.01;
        assert.ok(cursor.above >= Math.min(3, cursor.row - 1) - half &&
          cursor.below >= Math.min(3, 25 - cursor.row) - half, `rows around the cursor: ${JSON.stringify(cursor)}`);
      }
      await page.screenshot({ path: join(artifacts, `layout-${sizeName(KEYBOARD_UP)}.png`) });
      await toggleExplore(page);
      assertControlsPlaced(await measure(page), 'with the keyboard up and Explore');
      await page.screenshot({ path: join(artifacts, `layout-${sizeName(KEYBOARD_UP)}-explore.png`) });
      await page.close();
    });

  it('keeps the function keys in sight with the keyboard up', async () => {
    const page = await openWithAnalysis(browser, KEYBOARD_UP);
    await (await page.$('#fn-key')).tap();
    assertControlsPlaced(await measure(page), 'the function keys');
    await page.close();
  });
});
