// A small static file server for the browser edition's folder, bound to
// the loopback address. `node web/static-server.mjs FOLDER` serves FOLDER on
// the port PORT names (8080 without it) until it is stopped; the tests
// import serveFolder instead. A file's brotli or gzip copy beside it (NAME.br,
// NAME.gz, which the build writes) goes to a browser that takes it, and a
// browser that has a file already is told so (ETag, 304).
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};

// The encodings of the copies beside a file, best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// Those of ENCODINGS an Accept-Encoding header takes (a q of 0 refuses one).
function acceptedEncodings(header = '') {
  const weights = new Map(header.split(',').map((part) => {
    const [name, ...parameters] = part.split(';').map((text) => text.trim());
    const weight = parameters.find((parameter) => parameter.startsWith('q='));
    return [name.toLowerCase(), weight === undefined ? 1 : Number(weight.slice(2))];
  }));
  return ENCODINGS.filter(([name]) => (weights.get(name) ?? weights.get('*') ?? 0) > 0);
}

// The file's bytes in the best encoding the request takes, and that encoding
// (none for the file as it is).
async function representation(file, acceptEncoding) {
  for (const [encoding, suffix] of acceptedEncodings(acceptEncoding)) {
    try {
      return { body: await readFile(file + suffix), encoding };
    } catch {
      // No copy in this encoding: the next one.
    }
  }
  return { body: await readFile(file), encoding: null };
}

// Resolves with the listening server; its address() says the port
// (0 picks a free one).
export function serveFolder(folder, port = 0, host = '127.0.0.1') {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const send = (status, body, type = 'text/plain; charset=utf-8', more = {}) => {
      response.writeHead(status, {
        'Content-Type': type,
        'Cache-Control': 'no-cache',
        'X-Content-Type-Options': 'nosniff',
        ...more,
      });
      response.end(request.method === 'HEAD' || status === 304 ? undefined : body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      send(405, 'Method not allowed\n');
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      send(400, 'Bad request\n');
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(root + sep) || path.includes('\0')) {
      send(404, 'Not found\n');
      return;
    }
    let found;
    try {
      found = await representation(file, request.headers['accept-encoding']);
    } catch {
      send(404, 'Not found\n');
      return;
    }
    const tag = `"${createHash('sha256').update(found.body).digest('base64url').slice(0, 27)}"`;
    const headers = { ETag: tag, Vary: 'Accept-Encoding' };
    if (found.encoding) headers['Content-Encoding'] = found.encoding;
    const known = (request.headers['if-none-match'] ?? '').split(',').map((text) => text.trim());
    send(known.includes(tag) ? 304 : 200, found.body, TYPES[extname(file)] ?? 'application/octet-stream',
      headers);
  });
  return new Promise((resolveServer, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolveServer(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const folder = process.argv[2];
  if (!folder) {
    process.stderr.write('usage: node static-server.mjs FOLDER\n');
    process.exit(2);
  }
  const port = Number(process.env.PORT ?? 8080);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    process.stderr.write(`static-server: PORT must be a port number, not "${process.env.PORT}"\n`);
    process.exit(2);
  }
  serveFolder(folder, port)
    .then((server) => {
      process.stdout.write(`Serving ${resolve(folder)} on http://127.0.0.1:${server.address().port}/\n`);
      const stop = () => server.close(() => process.exit(0));
      process.on('SIGINT', stop);
      process.on('SIGTERM', stop);
    })
    .catch((error) => {
      process.stderr.write(`static-server: ${error.message}\n`);
      process.exit(1);
    });
}
