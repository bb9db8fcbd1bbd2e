// The browser edition keeping an analysis: a file opened with Open is read by
// the program's own reader, its report shown; a changed figure is kept and
// downloaded with Save as a file that batch mode lists as the native program
// lists the same analysis; a reload comes back to it, and New empties it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, beforeEach, describe, it } from 'node:test';

import { downloaded, openBrowser, play, rowsText, waitForKeyWait } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const example = join(root, 'examples/three-categories.txt');
const merivs = ['build-ci', 'build'].map((dir) => join(root, dir, 'merivs')).find(existsSync);
const batch = (...args) => execFileSync(merivs, ['--batch', ...args]);
const line = (text) => [`text:${text}`, 'Enter'];

// The screen's rows as text, cp437 drawn as the page draws it.
async function screenRows(page) {
  return rowsText(await page.evaluate(() => window.merivsScreen()));
}

// Until a program started again shows the main screen with the bar on `row`.
async function mainScreenWithBarOn(page, row) {
  await page.waitForFunction((r) => {
    if (document.body.dataset.state !== 'running' || !window.merivsWaiting()) return false;
    const cell = window.merivsScreen()[r - 1][3];
    return cell[1] === 15 && cell[2] === 0;
  }, { timeout: 15000 }, row);
}

async function openFile(page, path) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#analysis-open')]);
  await chooser.accept([path]);
}

describe('the browser edition keeps an analysis', () => {
  let browser;
  let folder;
  before(async () => {
    browser = await openBrowser();
    folder = mkdtempSync(join(tmpdir(), 'merivs-analysis-'));
  });
  after(async () => {
    await browser?.close();
    rmSync(folder, { recursive: true, force: true });
  });
  beforeEach(() => {
    rmSync(browser.downloads, { recursive: true, force: true });
    mkdirSync(browser.downloads);
  });

  it('opens a file, saves a changed figure as batch mode lists it, and keeps it', async () => {
    const page = await browser.open();
    await openFile(page, example);
    await mainScreenWithBarOn(page, 9);
    // The report of the file, as the disk report's rows have it.
    await play(page, ['Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'text:s']);
    const disk = batch('--format', 'disk', example).toString('latin1').split('\r\n').slice(1);
    const shown = await screenRows(page);
    for (let r = 0; r < 16; r += 1) {
      assert.equal(shown[r].slice(0, 79).trimEnd(), Buffer.from(disk[r], 'latin1')
        .toString().trimEnd(), `report row ${r + 1}`);
    }

    // Equity changed from 1000 to 2000, every other figure kept with ENTER.
    await play(page, ['Escape', 'ArrowUp', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'Enter',
      ...line('2000'), ...Array(8).fill('Enter'), ...line('y')]);
    await mainScreenWithBarOn(page, 9);
    await page.click('#analysis-save');
    const file = await downloaded(browser.downloads);
    assert.equal(file.name, 'Example-Manufacturing-Co.txt');
    const changed = join(folder, 'changed.txt');
    writeFileSync(changed, readFileSync(example, 'utf8').replace('equity = 1000', 'equity = 2000'));
    const saved = join(folder, file.name);
    writeFileSync(saved, file.bytes);
    assert.deepEqual(batch(saved), batch(changed));

    // A reload comes back to the changed analysis; New empties it.
    await page.reload();
    await mainScreenWithBarOn(page, 9);
    await play(page, ['Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'text:s']);
    assert.match((await screenRows(page))[5], /Equity +\$ +2000\.00/);
    await page.click('#analysis-new');
    await page.click('#discard-confirm');
    await mainScreenWithBarOn(page, 3);
    assert.equal(await page.evaluate(() => window.localStorage.getItem('merivs:analysis.txt')),
      null);
    await page.close();
  });

  it('asks before New discards the kept analysis, naming its company', async () => {
    const page = await browser.open();
    const question = () => page.evaluate(() => {
      const dialog = document.getElementById('discard');
      return dialog.open ? document.getElementById('discard-question').textContent : null;
    });
    const kept = () => page.evaluate(() => window.localStorage.getItem('merivs:analysis.txt'));
    // Nothing kept: nothing to ask.
    await page.click('#analysis-new');
    assert.equal(await question(), null);
    await waitForKeyWait(page);

    await openFile(page, example);
    await mainScreenWithBarOn(page, 9);
    const before = await screenRows(page);
    await page.click('#analysis-new');
    assert.equal(await question(), 'Discard Example Manufacturing Co.\'s analysis?');
    await page.keyboard.press('Escape');
    assert.equal(await question(), null, 'Escape keeps it');
    await page.click('#analysis-new');
    await page.click('#discard button[value="keep"]');
    assert.equal(await question(), null);
    assert.equal(await kept(), readFileSync(example, 'latin1'));
    assert.deepEqual(await screenRows(page), before, 'the program started again');

    // A kept analysis without a company name.
    await page.evaluate(() => window.localStorage.setItem('merivs:analysis.txt',
      window.localStorage.getItem('merivs:analysis.txt').replace(/^company_name = .*$/m, '')));
    await page.click('#analysis-new');
    assert.equal(await question(), 'Discard the analysis?');
    await page.click('#discard-confirm');
    await mainScreenWithBarOn(page, 3);
    assert.equal(await kept(), null);
    await page.close();
  });

  it('shows the reader\'s message for a bad file and keeps what it had', async () => {
    const page = await browser.open();
    const bad = join(folder, 'bad.txt');
    writeFileSync(bad, readFileSync(example, 'utf8').replace('ebit = 240', 'ebit = 1,5'));
    await openFile(page, bad);
    await page.waitForFunction(() => !document.getElementById('analysis-notice').hidden);
    const message = await page.$eval('#analysis-notice-text', (e) => e.textContent);
    assert.match(message, /^bad\.txt:\d+: ebit: "1,5" has a comma/);
    await mainScreenWithBarOn(page, 3);
    await waitForKeyWait(page);
    await page.close();
  });
});
