#!/usr/bin/env node
// A small static file server for the browser build: correct types for wasm, JavaScript, JSON and
// the manifest; the brotli or gzipped copy when the browser takes it; revalidation by ETag.
//   node server.js --root DIR [--host 127.0.0.1] [--port 8080]   (port 0: any free port)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const opts = { root: null, host: '127.0.0.1', port: 8080 };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i++) {
  const k = argv[i], v = argv[i + 1];
  if (k === '--root') opts.root = v;
  else if (k === '--host') opts.host = v;
  else if (k === '--port') opts.port = Number(v);
  else { console.error(`server: unknown option ${k}`); process.exit(2); }
  i++;
}
if (!opts.root || !Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) {
  console.error('usage: node server.js --root DIR [--host H] [--port P]');
  process.exit(2);
}
const root = path.resolve(opts.root);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.pack': 'application/octet-stream',
};

function send(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  res.end(body);
}

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(res, 405, 'method not allowed\n');
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch (e) {
    return send(res, 400, 'bad request\n');
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) return send(res, 404, 'not found\n');
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (e) {
    return send(res, 404, 'not found\n');
  }
  if (!stat.isFile()) return send(res, 404, 'not found\n');
  let body = file, size = stat.size;
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    'ETag': `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`,
    'Vary': 'Accept-Encoding',
  };
  if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
  if (req.headers['if-none-match'] === headers.ETag) {
    res.writeHead(304, headers);
    return res.end();
  }
  // The brotli copy, else the gzipped one, when the browser takes it and it is not older.
  const accepts = req.headers['accept-encoding'] || '';
  for (const [suffix, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
    if (!new RegExp(`\\b${coding}\\b`).test(accepts)) continue;
    try {
      const packed = fs.statSync(file + suffix);
      if (packed.isFile() && packed.mtimeMs >= stat.mtimeMs) {
        body = file + suffix;
        size = packed.size;
        headers['Content-Encoding'] = coding;
        break;
      }
    } catch (e) { /* no such copy */ }
  }
  headers['Content-Length'] = size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') return res.end();
  fs.createReadStream(body).on('error', () => res.destroy()).pipe(res);
});

server.on('error', (e) => {
  console.error(`server: cannot listen on ${opts.host}:${opts.port}: ${e.message}`);
  process.exit(1);
});
server.listen(opts.port, opts.host, () => {
  const { port } = server.address();
  const shown = opts.host.includes(':') ? `[${opts.host}]` : opts.host;
  console.log(`Tiny Clinic is served on http://${shown}:${port}/  (Ctrl+C stops)`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
