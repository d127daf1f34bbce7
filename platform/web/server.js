#!/usr/bin/env node
// A small static file server for the browser build: correct types for wasm, JavaScript, JSON and
// the manifest; the brotli or gzipped copy when the browser takes it, with an ETag of its own;
// content-named files cached for a year, the rest revalidated; single byte ranges (resumed
// downloads) of the uncompressed file.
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
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.pack': 'application/octet-stream',
};
// Files named by their content never change: a year in any cache, never asked again. The rest
// (the page, build.json, the service worker, the manifest, icons) is revalidated each time.
const CONTENT_NAMED = /\.[0-9a-f]{10}\.(js|wasm|pack)$/;
const IMMUTABLE = 'public, max-age=31536000, immutable';

function send(res, status, body, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  res.end(body);
}

/// The body to send: the brotli copy, else the gzipped one, when the browser takes it and it is
/// not older than the file; the file itself otherwise. A range request gets the file itself.
/// Opens what a request gets: the precompressed copy the browser takes where it is as new as the
/// file, else the file; its stat comes from the open file, so that the headers and the bytes are
/// of one file even when a deploy swaps the folder between them. Null for no regular file.
function representation(file, req) {
  const open = (p) => {
    let fd = null;
    try {
      fd = fs.openSync(p, 'r');
      const stat = fs.fstatSync(fd);
      if (stat.isFile()) return { fd, stat };
    } catch (e) { /* no such file */ }
    if (fd !== null) fs.closeSync(fd);
    return null;
  };
  const plain = open(file);
  if (!plain) return null;
  const accepts = req.headers['accept-encoding'] || '';
  if (!req.headers.range) {
    for (const [suffix, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (!new RegExp(`\\b${coding}\\b`).test(accepts)) continue;
      const packed = open(file + suffix);
      if (!packed) continue;
      if (packed.stat.mtimeMs >= plain.stat.mtimeMs) {
        fs.closeSync(plain.fd);
        return { ...packed, coding };
      }
      fs.closeSync(packed.fd);
    }
  }
  return { ...plain, coding: null };
}

/// A strong ETag per representation: each encoding's bytes have their own.
const etagOf = (r) => `"${r.stat.size.toString(16)}-${Math.floor(r.stat.mtimeMs).toString(16)}` +
  `${r.coding ? '-' + r.coding : ''}"`;

function matches(header, etag) {
  if (!header) return false;
  if (header.trim() === '*') return true;
  return header.split(',').some((t) => t.trim().replace(/^W\//, '') === etag);
}

/// [start, end] of a single "bytes=" range within `size`, 'bad' when it cannot be met, or null
/// for the whole file (no range, several ranges, or a syntax this server does not read).
function byteRange(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/.exec((header || '').trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  let start, end;
  if (m[1] === '') {
    start = Math.max(0, size - Number(m[2]));
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  }
  if (start >= size || start > end) return 'bad';
  return [start, end];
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
  const body = representation(file, req);
  if (!body) return send(res, 404, 'not found\n');
  // Answers without the file's bytes (304, 416, HEAD) close it; the stream of them at its end.
  const done = () => fs.closeSync(body.fd);
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': CONTENT_NAMED.test(file) ? IMMUTABLE : 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    'ETag': etagOf(body),
    'Vary': 'Accept-Encoding',
  };
  if (body.coding) headers['Content-Encoding'] = body.coding;
  else headers['Accept-Ranges'] = 'bytes';
  if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
  if (matches(req.headers['if-none-match'], headers.ETag)) {
    done();
    res.writeHead(304, headers);
    return res.end();
  }
  let range = body.coding ? null : byteRange(req.headers.range, body.stat.size);
  const ifRange = req.headers['if-range'];
  if (range && ifRange && ifRange !== headers.ETag) range = null;  // changed since: all of it
  if (range === 'bad') {
    done();
    return send(res, 416, 'range not satisfiable\n', { 'Content-Range': `bytes */${body.stat.size}` });
  }
  let status = 200, stream = {};
  if (range) {
    status = 206;
    stream = { start: range[0], end: range[1] };
    headers['Content-Range'] = `bytes ${range[0]}-${range[1]}/${body.stat.size}`;
    headers['Content-Length'] = range[1] - range[0] + 1;
  } else {
    headers['Content-Length'] = body.stat.size;
  }
  res.writeHead(status, headers);
  if (req.method === 'HEAD') {
    done();
    return res.end();
  }
  const bytes = fs.createReadStream(null, { fd: body.fd, ...stream });
  bytes.on('error', () => res.destroy()).pipe(res);
  res.on('close', () => bytes.destroy());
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
