// What the browser edition's tests share: the page served from localhost,
// a fresh headless Chromium, the program's keys, and the native program run
// over the headless console with the same keys (merivs_screen_script).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../web/static-server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.MERIVS_WEB_SITE ?? join(root, 'build-web/web/site');
export const artifacts = process.env.MERIVS_WEB_ARTIFACTS ?? join(root, 'build-web/artifacts');
const screenScript = process.env.MERIVS_SCREEN_SCRIPT ??
  ['build-ci', 'build'].map((dir) => join(root, dir, 'tests/web/merivs_screen_script'))
    .find(existsSync);
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

function need(what, path) {
  if (!path || !existsSync(path)) throw new Error(`missing ${what}: ${path || 'not built'}`);
}

// The native program's screens at each "snap" of `steps`, its files and printout.
export function nativeRun(steps) {
  need('merivs_screen_script (the native tests build it)', screenScript);
  const out = execFileSync(screenScript, [join(root, 'data'), ...steps], { maxBuffer: 64 << 20 });
  const run = JSON.parse(out);
  const bytes = (hex) => Buffer.from(hex, 'hex');
  return {
    screens: run.screens,
    files: Object.fromEntries(Object.entries(run.files).map(([name, hex]) => [name, bytes(hex)])),
    printed: bytes(run.printed),
  };
}

// A served page (of `folder`, the built site without it) in a fresh browser
// profile, Chromium given `args` as well; close() ends both.
export async function openBrowser({ folder = site, args: more = [] } = {}) {
  need('the page (scripts/test-web builds it)', join(folder, 'merivs.wasm'));
  need('Chromium', chromium);
  const server = await serveFolder(folder);
  const profile = mkdtempSync(join(tmpdir(), 'merivs-chromium-'));
  const downloads = join(profile, 'downloads');
  mkdirSync(downloads);
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    // Containers give /dev/shm too little room for Chromium.
    '--disable-dev-shm-usage',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...more);
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url,
    downloads,
    // A new page on local storage emptied, as a first visit finds it, in a
    // window of `viewport` (puppeteer's: size, touch, device pixels).
    async open(query = '', viewport = { width: 1440, height: 800 }) {
      const page = await browser.newPage();
      await page.goto(`${url}merivs.css`);
      await page.evaluate(() => window.localStorage.clear());
      const errors = [];
      page.on('pageerror', (error) => errors.push(error));
      page.errors = errors;
      await page.setViewport(viewport);
      await page.goto(url + query);
      await waitForKeyWait(page);
      return page;
    },
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Until the program has drawn and waits for a key with none left to take.
export async function waitForKeyWait(page) {
  await page.waitForFunction(
    () => document.body.dataset.state === 'running' && window.merivsWaiting(),
    { timeout: 15000 });
}

// Until the program waits for a key again, or has ended.
async function waitForKeyOrEnd(page) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended' ||
    window.merivsWaiting(), { timeout: 15000 });
}

// Plays `steps` as nativeRun does ("Control+c" with the key held); returns
// the screens at each "snap".
export async function play(page, steps) {
  const screens = [];
  for (const step of steps) {
    if (step === 'snap') {
      screens.push(await page.evaluate(() => window.merivsScreen()));
      continue;
    }
    if (step.startsWith('text:')) {
      await page.keyboard.type(step.slice(5));
    } else if (step.startsWith('Control+')) {
      await page.keyboard.down('Control');
      await page.keyboard.press(step.slice(8));
      await page.keyboard.up('Control');
    } else {
      await page.keyboard.press(step);
    }
    await waitForKeyOrEnd(page);
  }
  return screens;
}

// Until the stage has stopped panning, so that what is on the screen stays put.
export async function settled(page) {
  let last = '';
  for (;;) {
    const now = await page.evaluate(() => {
      const stage = document.getElementById('stage');
      return `${stage.scrollLeft} ${stage.scrollTop}`;
    });
    if (now === last) return;
    last = now;
    await new Promise((wait) => setTimeout(wait, 50));
  }
}

// A finger on the middle of a cell of the screen, the stage panned to it first
// where it is out of sight.
export async function tapCell(page, row, col) {
  await settled(page);
  const point = await page.evaluate((r, c) => {
    const stage = document.getElementById('stage');
    const canvas = document.getElementById('screen');
    const width = canvas.offsetWidth / 80;
    const height = canvas.offsetHeight / 25;
    const inside = () => {
      const box = canvas.getBoundingClientRect();
      const shown = stage.getBoundingClientRect();
      const x = box.left + (c - 0.5) * width;
      const y = box.top + (r - 0.5) * height;
      return x > shown.left && x < shown.right && y > shown.top && y < shown.bottom && { x, y };
    };
    if (!inside()) {
      stage.scrollTo({
        left: canvas.parentElement.offsetLeft + (c - 0.5) * width - stage.clientWidth / 2,
        top: canvas.parentElement.offsetTop + (r - 0.5) * height - stage.clientHeight / 2,
        behavior: 'instant',
      });
    }
    return inside();
  }, row, col);
  if (!point) throw new Error(`cell ${row}, ${col} cannot be brought into sight`);
  await page.touchscreen.tap(point.x, point.y);
}

// A finger on a key of the key bar; F1..F10 are behind Fn.
export async function tapKey(page, name) {
  if (/^F\d+$/.test(name)) await (await page.$('#fn-key')).tap();
  const key = await page.$(`#key-bar button[data-key="${name}"]`);
  if (!key) throw new Error(`no key ${name} on the key bar`);
  await key.tap();
}

// Text typed on the device's own keyboard, as a phone's sends it: each
// character committed by the input method, with no key events.
export async function typeByTouch(page, text) {
  const typing = await page.evaluate(() => document.activeElement?.id === 'typing');
  if (!typing) await (await page.$('#keyboard-key')).tap();
  for (const character of text) {
    await page.keyboard.sendCharacter(character);
    await waitForKeyOrEnd(page);
  }
}

// Plays `steps` as play does, by touch alone: keys on the key bar, text on
// the device's keyboard.
export async function playByTouch(page, steps) {
  const screens = [];
  for (const step of steps) {
    if (step === 'snap') {
      screens.push(await page.evaluate(() => window.merivsScreen()));
      continue;
    }
    if (step.startsWith('text:')) await typeByTouch(page, step.slice(5));
    else await tapKey(page, step);
    await waitForKeyOrEnd(page);
  }
  return screens;
}

// The only file that appears in `folder`, once it is complete.
export async function downloaded(folder, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const names = readdirSync(folder);
    const done = names.filter((name) => !name.endsWith('.crdownload'));
    if (done.length > 0 && done.length === names.length) {
      return { name: done[0], bytes: readFileSync(join(folder, done[0])) };
    }
    if (Date.now() > until) throw new Error(`no download in ${folder}: ${names.join(', ')}`);
    await new Promise((wait) => setTimeout(wait, 50));
  }
}

// Rows as text, for a readable difference when screens differ.
export function rowsText(screen) {
  return screen.map((row) => row.map(([code]) => (code >= 32 && code < 127 ? String.fromCharCode(code) : code === 0 ? ' ' : '#')).join(''));
}
