// The site's precompressed copies and the page's own server: each copy the
// build writes is its file, and the server sends the best one a request
// takes, the file as it is to one that takes none, and 304 to a browser
// that has it already.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { serveFolder } from '../../web/static-server.mjs';
import { site } from './harness.mjs';

const DECODE = { br: brotliDecompressSync, gzip: gunzipSync };

describe('precompressed files', () => {
  it('the build writes a brotli and a gzip copy of each file of the site, the same bytes', () => {
    const names = readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name) && !name.startsWith('.'));
    assert.ok(names.includes('merivs.wasm') && names.includes('merivs-worker.js'), names.join(' '));
    for (const name of names) {
      const bytes = readFileSync(join(site, name));
      assert.deepEqual(brotliDecompressSync(readFileSync(join(site, `${name}.br`))), bytes, `${name}.br`);
      assert.deepEqual(gunzipSync(readFileSync(join(site, `${name}.gz`))), bytes, `${name}.gz`);
    }
  });

  describe('the page\'s server', () => {
    let folder;
    let server;
    const text = 'The growth rate, and the figures it came from.\n'.repeat(20);
    before(async () => {
      folder = mkdtempSync(join(tmpdir(), 'merivs-served-'));
      writeFileSync(join(folder, 'both.js'), text);
      writeFileSync(join(folder, 'both.js.br'), brotliCompressSync(text));
      writeFileSync(join(folder, 'both.js.gz'), gzipSync(text));
      writeFileSync(join(folder, 'gzip-only.css'), text);
      writeFileSync(join(folder, 'gzip-only.css.gz'), gzipSync(text));
      writeFileSync(join(folder, 'plain.txt'), text);
      server = await serveFolder(folder);
    });
    after(async () => {
      await new Promise((done) => server.close(done));
      rmSync(folder, { recursive: true, force: true });
    });
    const get = (name, headers = {}) =>
      fetch(`http://127.0.0.1:${server.address().port}/${name}`, { headers });

    const cases = [
      ['both.js', 'gzip, deflate, br', 'br'],
      ['both.js', 'br;q=0, gzip', 'gzip'],
      ['both.js', 'gzip;q=0.5, *', 'br'],
      ['both.js', 'identity', null],
      ['both.js', '', null],
      ['gzip-only.css', 'br, gzip', 'gzip'],
      ['plain.txt', 'br, gzip', null],
    ];
    for (const [name, accepted, expected] of cases) {
      it(`sends ${name} to "${accepted}" ${expected ?? 'as it is'}`, async () => {
        // fetch would decode the body itself: the raw bytes come by node:http instead.
        const response = await new Promise((done, fail) => {
          request({ port: server.address().port, host: '127.0.0.1', path: `/${name}`,
            headers: { 'Accept-Encoding': accepted } }, done).on('error', fail).end();
        });
        const chunks = [];
        for await (const chunk of response) chunks.push(chunk);
        const body = Buffer.concat(chunks);
        assert.equal(response.headers['content-encoding'], expected ?? undefined);
        assert.equal(response.headers.vary, 'Accept-Encoding');
        assert.equal((expected ? DECODE[expected](body) : body).toString(), text);
        assert.match(response.headers['content-type'], /^(text\/javascript|text\/css|text\/plain)/);
      });
    }

    it('answers 304 to a request that has the file already', async () => {
      const first = await get('both.js');
      const tag = first.headers.get('etag');
      assert.ok(tag);
      const again = await get('both.js', { 'If-None-Match': tag });
      assert.equal(again.status, 304);
      assert.equal((await again.arrayBuffer()).byteLength, 0);
      const changed = await get('both.js', { 'If-None-Match': '"another"' });
      assert.equal(changed.status, 200);
    });
  });
});
