// The browser edition's targets, measured in headless Chromium on the page
// served from localhost (build it first: scripts/test-web or the web preset):
// the bytes a first visit transfers, navigation to the first complete frame,
// key event to repainted cells, and the page's CPU while the menu sits idle.
//   node bench/web_page_bench.mjs
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { openBrowser, site, waitForKeyWait } from '../tests/web/harness.mjs';

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
};
const ms = (value) => `${value.toFixed(1)} ms`;

// The site's files as its service worker lists them, each as it is and as brotli sends it.
const files = [...JSON.parse(/JSON\.parse\('(.*)'\)/
  .exec(readFileSync(join(site, 'merivs-worker.js'), 'utf8'))[1]), 'merivs-worker.js'];
const sizes = files.map((name) => [name, statSync(join(site, name)).size,
  statSync(join(site, `${name}.br`)).size]);
const sum = (column) => sizes.reduce((total, row) => total + row[column], 0);
console.log(`files: ${sizes.map(([name, size, brotli]) => `${name} ${size} (${brotli})`).join(', ')};` +
  ` total ${sum(1)} bytes, ${sum(2)} as brotli`);

// A first visit in a new profile, until the program waits at its menu and
// the service worker has kept the site: every byte its sockets received
// (headers, the worker's own requests and all), from Chromium's network log.
async function firstVisitBytes() {
  const folder = mkdtempSync(join(tmpdir(), 'merivs-netlog-'));
  const log = join(folder, 'netlog.json');
  const browser = await openBrowser({ args: [`--log-net-log=${log}`] });
  try {
    const page = await browser.browser.newPage();
    await page.goto(browser.url);
    await waitForKeyWait(page);
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) &&
      navigator.serviceWorker.controller !== null, { timeout: 15000 });
  } finally {
    await browser.close();
  }
  const netlog = JSON.parse(readFileSync(log, 'utf8'));
  rmSync(folder, { recursive: true, force: true });
  const received = netlog.constants.logEventTypes.SOCKET_BYTES_RECEIVED;
  return netlog.events.filter((event) => event.type === received)
    .reduce((total, event) => total + event.params.byte_count, 0);
}
console.log(`first visit, transferred: ${await firstVisitBytes()} bytes`);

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
