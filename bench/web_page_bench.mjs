// The browser edition's targets, measured in headless Chromium on the page
// served from localhost (build it first: scripts/test-web or the web preset):
// the bytes a visit loads, navigation to the first complete frame, key
// event to repainted cells, and the page's CPU while the menu sits idle.
//   node bench/web_page_bench.mjs
import { statSync } from 'node:fs';
import { join } from 'node:path';

import { openBrowser, site, waitForKeyWait } from '../tests/web/harness.mjs';

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const ms = (value) => `${value.toFixed(1)} ms`;

const files = ['index.html', 'merivs-page.js', 'merivs-touch.js', 'merivs-explore.js', 'merivs.css', 'merivs.js',
  'merivs.wasm'];
const sizes = files.map((name) => [name, statSync(join(site, name)).size]);
const total = sizes.reduce((sum, [, size]) => sum + size, 0);
console.log(`bytes: ${sizes.map(([name, size]) => `${name} ${size}`).join(', ')}; total ${total}` +
  ` (${(total / 1048576).toFixed(2)} MiB)`);

const browser = await openBrowser();
try {
  const firstFrames = [];
  for (let i = 0; i < 10; i += 1) {
    const page = await browser.open();
    firstFrames.push(await page.evaluate(() => window.merivsTimings.firstFrame));
    await page.close();
  }
  console.log(`first frame after navigation, 10 loads: median ${ms(percentile(firstFrames, 50))},` +
    ` max ${ms(Math.max(...firstFrames))}`);

  const page = await browser.open();
  // Down and Up on the menu, and into and out of an information page.
  for (let i = 0; i < 400; i += 1) {
    await page.keyboard.press(i % 2 ? 'ArrowUp' : 'ArrowDown');
    await waitForKeyWait(page);
  }
  for (let i = 0; i < 50; i += 1) {
    await page.keyboard.press('Enter');
    await waitForKeyWait(page);
    await page.keyboard.press('Escape');
    await waitForKeyWait(page);
  }
  const latencies = await page.evaluate(() => window.merivsTimings.keyToFrame);
  console.log(`key event to repainted cells, ${latencies.length} keys: p50` +
    ` ${ms(percentile(latencies, 50))}, p99 ${ms(percentile(latencies, 99))},` +
    ` max ${ms(Math.max(...latencies))}`);

  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metrics = async () => Object.fromEntries(
    (await session.send('Performance.getMetrics')).metrics.map(({ name, value }) => [name, value]));
  const before = await metrics();
  await new Promise((wait) => setTimeout(wait, 5000));
  const idle = await metrics();
  console.log(`idle at the menu for 5 s: script ${ms((idle.ScriptDuration - before.ScriptDuration) * 1000)},` +
    ` tasks ${ms((idle.TaskDuration - before.TaskDuration) * 1000)},` +
    ` layouts ${idle.LayoutCount - before.LayoutCount}`);
} finally {
  await browser.close();
}
