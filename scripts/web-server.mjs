// Serves the browser build (build-web/) the way a web host would: every file compressed
// once at start-up (brotli where the browser takes it, gzip otherwise), with its
// Content-Encoding, a strong ETag and revalidation, so a reload costs only 304s.
//
//   node scripts/web-server.mjs [--site build-web] [--port 8000] [--encodings br,gzip]
//
// The page benchmark (bench/web) starts the same server through startServer().
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { fileURLToPath } from 'node:url';
import { parseOptions } from './web-options.mjs';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

const compressors = {
  br: (bytes) => zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }),
  gzip: (bytes) => zlib.gzipSync(bytes, { level: 9 }),
};

// Each file of the site, read and compressed in every offered encoding.
function packSite(site, encodings) {
  const files = new Map();
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    if (!fs.statSync(file).isFile()) continue;
    const raw = fs.readFileSync(file);
    const forms = { identity: raw };
    for (const encoding of encodings) forms[encoding] = compressors[encoding](raw);
    const etag = `"${crypto.createHash('sha1').update(raw).digest('base64url')}"`;
    files.set(`/${name}`, { forms, etag, type: types[path.extname(name)] || 'application/octet-stream' });
  }
  return files;
}

// The first offered encoding the request accepts (a q=0 refuses one).
function pickEncoding(acceptHeader, encodings) {
  const accepted = new Map();
  for (const part of String(acceptHeader || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    accepted.set(name.trim().toLowerCase(), q ? Number(q.slice(2)) : 1);
  }
  return encodings.find((e) => (accepted.get(e) ?? accepted.get('*') ?? 0) > 0) ?? 'identity';
}

// Starts serving `site` on 127.0.0.1 (port 0: any free one); resolves to the server,
// whose `sizes()` lists each file's raw and compressed sizes.
export async function startServer({ site, port = 0, encodings = ['br', 'gzip'] }) {
  for (const e of encodings) {
    if (!compressors[e]) throw new Error(`unknown encoding "${e}" (br, gzip)`);
  }
  const files = packSite(site, encodings);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const entry = files.get(url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname));
    if (!entry) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': entry.type, 'Cache-Control': 'no-cache', ETag: entry.etag,
                      Vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    const encoding = pickEncoding(request.headers['accept-encoding'], encodings);
    const body = entry.forms[encoding];
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  server.sizes = () => [...files].map(([name, { forms }]) => ({
    name: name.slice(1), ...Object.fromEntries(Object.entries(forms).map(([k, v]) => [k, v.length])),
  }));
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const options = parseOptions(process.argv.slice(2),
                               { site: 'build-web', port: process.env.PORT || '8000', encodings: 'br,gzip' },
                               'node scripts/web-server.mjs [--site DIR] [--port N] [--encodings br,gzip]');
  const server = await startServer({ site: path.resolve(options.site), port: Number(options.port),
                                     encodings: options.encodings.split(',').filter(Boolean) });
  for (const size of server.sizes()) {
    console.log(`${size.name}: ${size.identity} bytes` +
                Object.entries(size).filter(([k]) => k !== 'name' && k !== 'identity')
                  .map(([k, v]) => `, ${v} ${k}`).join(''));
  }
  console.log(`serving ${options.site} compressed on http://127.0.0.1:${server.address().port}/`);
}
