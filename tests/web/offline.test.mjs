// The browser edition installable and offline: its manifest satisfies
// Chromium, its service worker keeps every file of the site, so that a
// second visit runs with the network gone, and a new build (a new worker,
// named after the new contents) replaces the cache.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';

import { nativeRun, openBrowser, rowsText, site, waitForKeyWait } from './harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// The site's files as its worker lists them, and the caches the page's origin holds.
const workerFiles = (folder) => JSON.parse(
  /JSON\.parse\('(.*)'\)/.exec(readFileSync(join(folder, 'merivs-worker.js'), 'utf8'))[1]);
const cachedSite = (page) => page.evaluate(async () => Promise.all((await caches.keys())
  .map(async (name) => [name, (await (await caches.open(name)).keys()).length])));

describe('the browser edition offline', () => {
  let folder;
  let browser;
  before(async () => {
    // A copy of the site, which the test builds again.
    folder = mkdtempSync(join(tmpdir(), 'merivs-site-'));
    cpSync(site, folder, { recursive: true });
    browser = await openBrowser({ folder });
  });
  after(async () => {
    await browser?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it('is installable, runs a second visit without the network, and takes a new build', async () => {
    const page = await browser.open();
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    const files = workerFiles(folder);
    assert.ok(files.includes('merivs.wasm') && files.includes('index.html'), files.join(' '));
    await page.waitForFunction(async () => (await navigator.serviceWorker.ready) &&
      navigator.serviceWorker.controller !== null, { timeout: 15000 });
    const [first] = await cachedSite(page);
    assert.equal(first[1], files.length, 'every file cached');

    await page.setOfflineMode(true);
    const fromWorker = [];
    page.on('response', (response) => fromWorker.push(response.fromServiceWorker()));
    await page.reload();
    await waitForKeyWait(page);
    assert.ok(fromWorker.length >= files.length - 2 && fromWorker.every(Boolean),
      `${fromWorker.length} responses, not all from the cache`);
    assert.deepEqual(rowsText(await page.evaluate(() => window.merivsScreen())),
      rowsText(nativeRun(['snap']).screens[0]));
    // A file of the site opened by itself is that file, not the page.
    const stylesheet = await page.goto(`${browser.url}merivs.css`);
    assert.equal(await stylesheet.text(), readFileSync(join(folder, 'merivs.css'), 'utf8'));
    await page.goto(`${browser.url}?arg=M`);
    await waitForKeyWait(page);
    await page.setOfflineMode(false);

    // A new build: the page changed, its worker written again.
    appendFileSync(join(folder, 'index.html'), '<!-- the next build -->\n');
    execFileSync(process.execPath, [join(root, 'web/finish_site.mjs'), folder,
      join(root, 'web/page/merivs-worker.js'), ...files]);
    await page.reload();
    await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, { timeout: 15000 }, first[0]);
    await page.reload();
    await waitForKeyWait(page);
    assert.match(await page.content(), /the next build/);
    await page.close();
  });
});
