// The charts of `merivs --batch --format svg` as a browser draws them:
// one analysis's (waterfall, tornado, levers) and the distribution of
// 100 000 growth rates, each rendered in headless Chromium and left as a
// screenshot among the artifacts.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';

import { artifacts, openBrowser } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const merivs = process.env.MERIVS_BINARY ??
  ['build-ci', 'build'].map((dir) => join(root, dir, 'merivs')).find(existsSync);

// splitmix-free and simple: a table whose rates spread over a few points.
function companies(rows) {
  const lines = ['company_name,equity,tax_rate,dividends,earnings_after_dividends,' +
    'beginning_assets,ebit,debt_A,interest_rate_A,debt_B,interest_rate_B'];
  let seed = 22;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  for (let i = 0; i < rows; i++) {
    const equity = 1e5 + next() * 1e7;
    const debtA = next() * 5e6;
    const debtB = next() * 5e6;
    lines.push([`Company ${i}`, equity.toFixed(2), '0.3', (1e4 + next() * 1e6).toFixed(2),
      (next() * 2e6).toFixed(2), (equity + debtA + debtB).toFixed(2),
      (next() * 0.25 * (equity + debtA + debtB)).toFixed(2), debtA.toFixed(2),
      (0.02 + next() * 0.1).toFixed(4), debtB.toFixed(2), (0.02 + next() * 0.1).toFixed(4)]
      .join(','));
  }
  return lines.join('\n') + '\n';
}

describe('the charts', () => {
  let browser;
  let folder;
  before(async () => {
    assert.ok(merivs, 'the native program (the native tests build it)');
    browser = await openBrowser();
    folder = mkdtempSync(join(tmpdir(), 'merivs-charts-'));
    mkdirSync(artifacts, { recursive: true });
  });
  after(async () => {
    await browser?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  // The document drawn alone in a page of its own size; what the browser
  // made of it, and a screenshot.
  async function draw(svg, shot) {
    const path = join(folder, shot.replace('.png', '.svg'));
    writeFileSync(path, svg);
    const page = await browser.browser.newPage();
    const errors = [];
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.setViewport({ width: 800, height: 600 });
    await page.goto(`file://${path}`);
    const drawn = await page.evaluate(() => {
      const svg = document.documentElement;
      const texts = [...svg.querySelectorAll('text')];
      return {
        tag: svg.tagName,
        width: svg.width.baseVal.value,
        height: svg.height.baseVal.value,
        texts: texts.map((t) => t.textContent),
        blankTexts: texts.filter((t) => t.getBBox().width === 0).length,
        bars: [...svg.querySelectorAll('rect')].filter((r) => r.getBBox().height > 0).length,
      };
    });
    await page.setViewport({ width: Math.ceil(drawn.width), height: Math.ceil(drawn.height) });
    await page.screenshot({ path: join(artifacts, shot) });
    await page.close();
    assert.deepEqual(errors, []);
    return drawn;
  }

  it('draws one analysis with its tornado and levers', async () => {
    const svg = execFileSync(merivs, ['--batch', '--format', 'svg', '--target', '0.12',
      '--sensitivity', join(root, 'examples/three-categories.txt')]);
    const drawn = await draw(svg, 'what-if-one-analysis.png');
    assert.equal(drawn.tag, 'svg');
    assert.equal(drawn.blankTexts, 0, 'every text has a font to draw it in');
    for (const text of ['Where the growth rate comes from', 'How much each figure matters',
      'What reaches a growth rate of 0.1200', 'Debt C', 'interest_rate_C']) {
      assert.ok(drawn.texts.includes(text), text);
    }
    assert.ok(drawn.bars > 15, 'the bars of the waterfall and the tornado');
  });

  it('draws the distribution of 100 000 growth rates', async () => {
    const table = join(folder, 'companies.csv');
    writeFileSync(table, companies(100000));
    const svg = execFileSync(merivs, ['--batch', '--format', 'svg', table],
      { maxBuffer: 16 << 20 });
    const drawn = await draw(svg, 'what-if-distribution.png');
    assert.equal(drawn.blankTexts, 0, 'every text has a font to draw it in');
    assert.ok(drawn.texts.includes('100,000 growth rates'), drawn.texts.slice(0, 3).join(' | '));
    assert.ok(drawn.texts.some((t) => t.startsWith('median ')));
    assert.ok(drawn.bars > 20, 'the histogram');
  });
});
