// The Explore panel: figures typed in it are read and calculated by the
// program itself, so its results, levers, sensitivities and chart equal
// batch mode's for the same figures; "Use these figures" makes them the
// record only at the main menu, and keeps them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';

import { artifacts, openBrowser, play, rowsText } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const example = join(root, 'examples/three-categories.txt');
const merivs = ['build-ci', 'build'].map((dir) => join(root, dir, 'merivs')).find(existsSync);
const batch = (...args) => execFileSync(merivs, ['--batch', ...args], { stdio: 'pipe' })
  .toString();

// The panel's edits, and the same edits made to the example file.
// Debt A of 0 leaves its rate without a lever.
const edits = { equity: '1500', debt_A: '0', debt_B: '250', interest_rate_C: '0.09', tax_rate: '0.3' };
const target = '0.15';
function editedFile(folder) {
  let text = readFileSync(example, 'utf8')
    .replace('equity = 1000', 'equity = 1500')
    .replace('tax_rate = 0.34', 'tax_rate = 0.3')
    .replace('debt = 100, 200, 300', 'debt = 0, 250, 300')
    .replace('interest_rate = 0.05, 0.06, 0.07', 'interest_rate = 0.05, 0.06, 0.09');
  const path = join(folder, 'edited.txt');
  writeFileSync(path, text);
  return path;
}

// Opens the file, and then Explore, which never opens by itself.
async function openFile(page, path) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#analysis-open')]);
  await chooser.accept([path]);
  await page.waitForFunction(() => !document.getElementById('explore-toggle').hidden &&
    window.merivsWaiting(), { timeout: 15000 });
  assert.equal(await page.$eval('#explore', (sheet) => sheet.hidden), true, 'Explore opened by itself');
  await page.click('#explore-toggle');
}

// Replaces a field's text as a visitor would: select all, type.
async function typeInto(page, selector, text) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.type(text);
}

// Keys for the program again, as after a click on its screen.
async function backToScreen(page) {
  await page.click('#screen');
}

// Until the panel shows results for what is typed now.
async function calculated(page) {
  await page.evaluate(() => new Promise((done) =>
    window.requestAnimationFrame(() => window.requestAnimationFrame(done))));
}

// A table of the panel as { name: [cell values, why none or null] }; a
// figure that is none is null.
function panelTable(page, id) {
  return page.$$eval(`#${id} tbody tr`, (rows) => {
    const table = {};
    let last = null;
    for (const row of rows) {
      if (row.classList.contains('reason')) {
        last[last.length - 1] = row.textContent;
        continue;
      }
      last = [...row.querySelectorAll('td.figure')].map((td) => (td.dataset.value === ''
        ? null : Number(td.dataset.value)));
      last.push(null);
      table[row.dataset.name] = last;
    }
    return table;
  });
}

// What the reason row under an item says: why a figure is none, and why
// one given is not feasible; null for neither.
function notes(...reasons) {
  return reasons.filter(Boolean).join('; ') || null;
}

// An SVG's elements in order, each as its name, attributes and own text.
function svgShape(svg) {
  return [...svg.querySelectorAll('*')].map((node) => [node.localName,
    [...node.attributes].filter((a) => a.name !== 'xmlns').map((a) => `${a.name}=${a.value}`)
      .sort().join(' '),
    [...node.childNodes].filter((c) => c.nodeType === 3).map((c) => c.data).join('')]);
}

describe('the Explore panel', () => {
  let browser;
  let folder;
  before(async () => {
    assert.ok(merivs, 'the native program (the native tests build it)');
    browser = await openBrowser();
    folder = mkdtempSync(join(tmpdir(), 'merivs-explore-'));
    mkdirSync(artifacts, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it('is there only while the run has an analysis', async () => {
    const page = await browser.open();
    const shown = () => page.evaluate(() => [document.getElementById('explore').hidden,
      document.getElementById('explore-toggle').hidden]);
    assert.deepEqual(await shown(), [true, true]);
    await openFile(page, example);
    assert.deepEqual(await shown(), [false, false]);
    // Closed, it stays closed when the program keeps another entry (Debt A 150).
    await page.click('#explore-toggle');
    await backToScreen(page);
    await play(page, ['ArrowUp', 'Enter', 'Enter', 'Enter', 'text:150', ...Array(12).fill('Enter'),
      'text:y', 'Enter']);
    await page.waitForFunction(() => document.getElementById('explore-debt_A').value === '150');
    assert.deepEqual(await shown(), [true, false]);
    await backToScreen(page);
    await play(page, ['x']);
    assert.deepEqual(await shown(), [true, true]);
    await page.close();
  });

  it('gives batch mode\'s figures and chart for the figures typed', async () => {
    const page = await browser.open();
    await openFile(page, example);
    for (const [name, text] of Object.entries(edits)) await typeInto(page, `#explore-${name}`, text);
    await typeInto(page, '#explore-target', target);
    await calculated(page);

    const edited = editedFile(folder);
    const [expected] = JSON.parse(batch('--format', 'json', '--target', target, '--sensitivity',
      edited));
    const results = await panelTable(page, 'explore-results');
    for (const [name, { value }] of Object.entries(expected.results)) {
      assert.deepEqual(results[name], [value, null], name);
    }
    for (const category of expected.categories) {
      for (const name of ['debt_to_equity', 'spread', 'leverage_term']) {
        assert.deepEqual(results[`${name}_${category.letter}`], [category[name].value, null],
          `${name}_${category.letter}`);
      }
    }
    const levers = await panelTable(page, 'explore-levers');
    assert.equal(levers.interest_rate_A[0], null, 'a rate whose debt is 0 has no lever');
    assert.equal(Object.keys(levers).length, expected.target.levers.length);
    for (const lever of expected.target.levers) {
      assert.deepEqual(levers[lever.input],
        [lever.figure, lever.growth_rate, notes(lever.none, lever.not_feasible)], lever.input);
    }
    const sensitivity = await panelTable(page, 'explore-sensitivity');
    for (const input of expected.sensitivity.inputs) {
      assert.deepEqual(sensitivity[input.input],
        [input.low_growth_rate, input.high_growth_rate, input.elasticity,
          notes(input.none, input.high_figure_refused)],
        input.input);
    }
    // Listed by swing, as batch mode ranks them.
    const order = await page.$$eval('#explore-sensitivity tbody tr[data-name]', (rows) =>
      rows.map((row) => row.dataset.name));
    assert.deepEqual(order, [...expected.sensitivity.inputs]
      .sort((a, b) => a.swing_rank - b.swing_rank).map((input) => input.input));

    // The chart is batch mode's SVG, element for element.
    const svg = batch('--format', 'svg', '--sensitivity', edited);
    const same = await page.evaluate((text, shape) => {
      const shapeOf = new Function(`return ${shape}`)();
      const batchSvg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
      const shown = document.querySelector('#explore-chart svg');
      return JSON.stringify(shapeOf(shown)) === JSON.stringify(shapeOf(batchSvg)) &&
        shown.querySelectorAll('text').length > 10;
    }, svg, svgShape.toString());
    assert.ok(same, 'the panel draws the SVG batch mode writes');

    // Nothing the panel did touched the record.
    assert.equal(await page.evaluate(() => window.localStorage.getItem('merivs:analysis.txt')),
      readFileSync(example, 'latin1'));

    await page.screenshot({ path: join(artifacts, 'explore-1440x800.png') });
    // Tall enough for the whole panel: the tables and the chart.
    await page.setViewport({ width: 1440, height: 2600 });
    await page.screenshot({ path: join(artifacts, 'explore-1440-whole-panel.png') });
    await page.close();
  });

  it('names the figures as the report does and shows rates as per cent, amounts grouped', async () => {
    const page = await browser.open();
    await openFile(page, example);
    await calculated(page);
    const rows = await page.$$eval('#explore-results tbody tr[data-name], #explore-levers tbody tr[data-name]',
      (found) => found.map((row) => {
        const [label, ...figures] = row.cells;
        return { name: row.dataset.name, label: label.textContent, figures: figures.map((td) => td.textContent),
          exact: figures.map((td) => td.title) };
      }));
    const byName = Object.fromEntries(rows.map((row) => [row.name, row]));
    for (const { name, label } of rows) {
      assert.doesNotMatch(label, /_|^[a-z]/, `${name} shown as "${label}"`);
    }
    const cases = [
      ['eoa', 'EOA (EBIT on Assets)', '15.00 %', '0.1500000059604644775390625'],
      ['total_debt', 'Total Debt', '600.00', '600'],
      ['growth_rate', 'Sustainable Growth Rate', '20.00 %', '0.1999799907207489013671875'],
      ['debt_to_equity_B', 'Debt B to Equity Ratio', '0.20', '0.20000000298023223876953125'],
      ['interest_rate_B', 'Int Rate B', null, null],
    ];
    for (const [name, label, shown, exact] of cases) {
      assert.equal(byName[name]?.label, label, name);
      if (shown) assert.deepEqual([byName[name].figures[0], byName[name].exact[0]], [shown, exact], name);
    }
    // A lever on an amount: groups of three, two decimals.
    assert.match(byName.beginning_assets.figures[0], /^\d{1,3}( \d{3})+\.\d\d$/);
    assert.equal(await page.$eval('#explore-growth', (growth) => growth.textContent), '20.00 %');
    await page.close();
  });

  it('opens on a phone as a sheet over the screen, within its width', async () => {
    const page = await browser.open('', { width: 390, height: 844, deviceScaleFactor: 2,
      isMobile: true, hasTouch: true });
    const stage = () => page.$eval('#stage', (box) => box.getBoundingClientRect().toJSON());
    const before = await stage();
    await openFile(page, example);
    await typeInto(page, '#explore-equity', '1500');
    await calculated(page);
    const [scrollWidth, width, sheet] = await page.evaluate(() => [
      document.documentElement.scrollWidth, window.innerWidth,
      document.getElementById('explore').getBoundingClientRect().toJSON()]);
    assert.ok(scrollWidth <= width, `no sideways scroll: ${scrollWidth} > ${width}`);
    assert.deepEqual(await stage(), before, 'the screen keeps its room');
    assert.deepEqual([sheet.top, sheet.bottom], [before.top, before.bottom], 'the sheet over the screen');
    const widest = await page.$$eval('#explore *', (nodes) =>
      Math.max(...nodes.map((node) => node.getBoundingClientRect().right)));
    assert.ok(widest <= width, `the panel's contents fit: ${widest}`);
    await page.screenshot({ path: join(artifacts, 'explore-390x844.png') });
    await page.$eval('#explore', (panel) => { panel.scrollTop = panel.scrollHeight; });
    await page.screenshot({ path: join(artifacts, 'explore-390x844-chart.png') });
    await page.close();
  });

  it('names a refused figure in its field, as data entry refuses it', async () => {
    const page = await browser.open();
    await openFile(page, example);
    const cases = [
      ['tax_rate', '1.5'],
      ['equity', '12x'],
      ['debt_A', '1e10'],
    ];
    for (const [name, text] of cases) {
      await typeInto(page, `#explore-${name}`, text);
      await calculated(page);
      const refusal = await page.$eval(`label[data-name="${name}"] .refusal`, (e) => e.textContent);
      let expected = '';
      try {
        batch('--set', `${name}=${text}`, example);
      } catch (error) {
        expected = error.stderr.toString();
      }
      assert.ok(refusal.length > 0 && expected.includes(refusal), `${name}=${text}: ${refusal}`);
      assert.equal(await page.$eval('#explore-use', (e) => e.disabled), true);
      await typeInto(page, `#explore-${name}`, '1');
    }
    await typeInto(page, '#explore-target', 'twelve');
    await calculated(page);
    assert.notEqual(await page.$eval('#explore-target-refusal', (e) => e.textContent), '');
    await page.close();
  });

  it('uses the figures only at the main menu, and keeps them', async () => {
    const page = await browser.open();
    await openFile(page, example);
    for (const [name, text] of Object.entries(edits)) await typeInto(page, `#explore-${name}`, text);
    await calculated(page);

    // At the titles the report asks first, the button says why it does nothing.
    await backToScreen(page);
    await play(page, ['Enter']);
    await page.waitForFunction(() => document.getElementById('explore-use').classList
      .contains('blocked'));
    await page.click('#explore-use');
    assert.match(await page.$eval('#explore-use-note', (e) => e.textContent), /main menu/);
    assert.equal(await page.evaluate(() => window.localStorage.getItem('merivs:analysis.txt')),
      readFileSync(example, 'latin1'));

    // Back at the main menu it takes them, keeps them, and reports them.
    await backToScreen(page);
    await play(page, ['Enter', 'Enter', 'Enter', 'Enter', 'text:s', 'Escape']);
    await page.waitForFunction(() => !document.getElementById('explore-use').classList
      .contains('blocked'));
    await page.click('#explore-use');
    assert.equal(await page.$eval('#explore-use-note', (e) => e.textContent), 'In use, and kept.');
    const kept = join(folder, 'kept.txt');
    writeFileSync(kept, await page.evaluate(() =>
      window.localStorage.getItem('merivs:analysis.txt')), 'latin1');
    const edited = editedFile(folder);
    assert.equal(batch('--format', 'json', kept).replace(kept, ''),
      batch('--format', 'json', edited).replace(edited, ''));
    await backToScreen(page);
    await play(page, ['Enter', 'Enter', 'Enter', 'Enter', 'Enter', 'text:s']);
    const shown = rowsText(await page.evaluate(() => window.merivsScreen()));
    const disk = Buffer.from(batch('--format', 'disk', edited), 'latin1').toString()
      .split('\r\n').slice(1);
    for (let r = 0; r < 16; r += 1) {
      assert.equal(shown[r].slice(0, 79).trimEnd(), disk[r].trimEnd(), `report row ${r + 1}`);
    }
    await page.close();
  });
});
