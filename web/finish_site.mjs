// The last step of the site's build: writes its service worker with the
// site's version, a digest of every file's name and contents, so that a new
// build names a new cache and replaces the old one; then beside each file
// (the worker's included) its brotli and gzip copies, NAME.br and NAME.gz,
// for servers that send them to the browsers that take them.
//   node finish_site.mjs SITE WORKER_TEMPLATE FILE...
// FILE... are the site's files, by their names in SITE.
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [site, template, ...files] = process.argv.slice(2);
if (!site || !template || files.length === 0) {
  process.stderr.write('usage: node finish_site.mjs SITE WORKER_TEMPLATE FILE...\n');
  process.exit(2);
}

const digest = createHash('sha256');
for (const name of files) {
  digest.update(`${name}\0`);
  digest.update(readFileSync(join(site, name)));
}
const workerName = basename(template);
const worker = readFileSync(template, 'utf8')
  .replace('@MERIVS_SITE_VERSION@', digest.digest('hex').slice(0, 20))
  .replace('@MERIVS_SITE_FILES@', JSON.stringify(files));
writeFileSync(join(site, workerName), worker);

for (const name of [...files, workerName]) {
  const bytes = readFileSync(join(site, name));
  writeFileSync(join(site, `${name}.br`), brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }));
  writeFileSync(join(site, `${name}.gz`), gzipSync(bytes, { level: 9 }));
}
