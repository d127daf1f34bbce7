#!/usr/bin/env node
// A small throttling reverse proxy for benchmarks: it serves one loopback site on 127.0.0.1 as a
// slow mobile link would. Every request waits one round trip before its answer starts (and a new
// connection one more, for its handshake); all answers share one downstream link of a fixed rate,
// so parallel downloads split it as they would on a phone. It listens on loopback only, forwards
// to a loopback target only, and stops itself after a while.
//
//   node proxy.js --target http://127.0.0.1:PORT/ [--kbit 1600] [--rtt 150] [--seconds 600]
//
// As a module: const p = await startProxy({ target, kbit, rttMs, seconds }); ... p.close().
// For the tests of what goes wrong on the way, p.fault(fn) sets what happens to each answer:
// fn(path, hit) (hit counts the requests for that path from 1) returns null for a plain answer,
// or one of
//   { drop: true }        the connection is closed before any answer
//   { status: 404 }       that status and a short text, the target never asked
//   { path: '/other' }    the target's answer for another path (a page, another file)
//   { cutAt: n }          the connection is closed soon after n bytes of the body
//   { stallAt: n }        n bytes of the body, then nothing more (the connection stays open)
//   { truncate: n }       the first n bytes of the file, as if that were all of it
//   { flip: n }           the file with its byte n changed
// p.requests lists every request the proxy saw: { path, range, noCache }.
'use strict';
const http = require('http');

const SLOW_4G = { kbit: 1600, rttMs: 150 };
const PIECE = 8192;  // bytes written at a time, so that parallel answers interleave
const HEADER_BYTES = 300;  // about what the status line and headers of an answer take

function startProxy({ target, kbit = SLOW_4G.kbit, rttMs = SLOW_4G.rttMs, seconds = 600 }) {
  let faultFor = () => null;
  const hits = new Map();
  const requests = [];
  const to = new URL(target);
  if (to.protocol !== 'http:' || !['127.0.0.1', 'localhost', '[::1]'].includes(to.hostname)) {
    return Promise.reject(new Error('proxy: the target must be an http:// loopback address'));
  }
  if (!(kbit > 0 && kbit <= 1e6) || !(rttMs >= 0 && rttMs <= 10000) || !(seconds > 0 && seconds <= 3600)) {
    return Promise.reject(new Error('proxy: --kbit 1..1000000, --rtt 0..10000, --seconds 1..3600'));
  }
  const bytesPerMs = kbit * 1000 / 8 / 1000;
  const streams = [];  // answers with pieces waiting for the link: [{ pieces: [[bytes, write]] }]
  let turn = 0, linkFreeAt = 0, pumping = false, sent = 0;
  const sockets = new Set();

  /// Sends one piece at a time, taking the answers in turn (as parallel connections share a
  /// link); a piece's `write` runs when its last byte would have arrived.
  function pump() {
    if (streams.length === 0) {
      pumping = false;
      return;
    }
    pumping = true;
    turn %= streams.length;
    const stream = streams[turn];
    const [bytes, write] = stream.pieces.shift();
    if (stream.pieces.length === 0) streams.splice(turn, 1); else turn++;
    const now = Date.now();
    linkFreeAt = Math.max(now, linkFreeAt) + bytes / bytesPerMs;
    sent += bytes;
    setTimeout(() => {
      write();
      pump();
    }, Math.max(0, linkFreeAt - now)).unref();
  }
  /// Queues an answer's pieces: [[bytes, write], ...].
  function transmit(pieces) {
    streams.push({ pieces });
    if (!pumping) pump();
  }

  const server = http.createServer((req, res) => {
    const fresh = !req.socket.tcSeen;
    req.socket.tcSeen = true;
    const wait = rttMs * (fresh ? 2 : 1);
    const started = Date.now();
    const pathname = new URL(req.url, 'http://x').pathname;
    const hit = (hits.get(pathname) || 0) + 1;
    hits.set(pathname, hit);
    requests.push({ path: pathname, range: req.headers.range || null,
      noCache: /no-cache/.test(req.headers['cache-control'] || '') });
    const fault = faultFor(pathname, hit) || {};
    if (fault.drop) return req.socket.destroy();
    if (fault.status) {
      res.writeHead(fault.status, { 'Content-Type': 'text/plain' });
      return res.end(`${fault.status}\n`);
    }
    const headers = { ...req.headers, host: to.host };
    if (fault.truncate !== undefined || fault.flip !== undefined) headers['accept-encoding'] = 'identity';
    const upstream = http.request({
      host: to.hostname.replace(/^\[|\]$/g, ''), port: to.port, method: req.method,
      path: fault.path || req.url, headers,
      agent: false,  // a connection per request: a reused one the target has just closed would fail
    }, (answer) => {
      const chunks = [];
      answer.on('data', (c) => chunks.push(c));
      answer.on('end', () => {
        let body = Buffer.concat(chunks);
        const answerHeaders = { ...answer.headers };
        if (fault.truncate !== undefined) {
          body = body.subarray(0, fault.truncate);
          answerHeaders['content-length'] = String(body.length);
        }
        if (fault.flip !== undefined && fault.flip < body.length) {
          body = Buffer.from(body);
          body[fault.flip] ^= 0xff;
        }
        const delay = Math.max(0, started + wait - Date.now());
        setTimeout(() => {
          if (res.destroyed) return;
          const pieces = [[HEADER_BYTES, () => {
            if (!res.destroyed) res.writeHead(answer.statusCode, answerHeaders);
          }]];
          const stop = fault.cutAt ?? fault.stallAt ?? body.length;
          for (let at = 0; at < Math.min(stop, body.length); at += PIECE) {
            const piece = body.subarray(at, Math.min(at + PIECE, stop));
            pieces.push([piece.length, () => { if (!res.destroyed) res.write(piece); }]);
          }
          // (a moment after the last byte, as a link that drops does: a browser forgets what it
          // has not handed to the page yet when the connection fails)
          if (fault.cutAt !== undefined) {
            pieces.push([0, () => setTimeout(() => res.socket && res.socket.destroy(), 1000).unref()]);
          }
          else if (fault.stallAt === undefined) pieces.push([0, () => { if (!res.destroyed) res.end(); }]);
          transmit(pieces);
        }, delay).unref();
      });
    });
    upstream.on('error', () => { if (!res.headersSent) { res.writeHead(502); res.end(); } });
    req.pipe(upstream);
  });
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  server.maxConnections = 64;

  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const close = () => new Promise((done) => {
        clearTimeout(lifetime);
        for (const s of sockets) s.destroy();
        server.close(() => done());
      });
      const lifetime = setTimeout(close, seconds * 1000);
      lifetime.unref();
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close,
        /// Bytes sent down the link so far (answers' headers and bodies).
        sent: () => sent,
        fault: (fn) => { faultFor = fn || (() => null); },
        requests,
      });
    });
  });
}

module.exports = { startProxy, SLOW_4G };

if (require.main === module) {
  const a = process.argv.slice(2);
  const o = {};
  for (let i = 0; i + 1 < a.length; i += 2) o[a[i].replace(/^--/, '')] = a[i + 1];
  if (!o.target) {
    console.error('usage: node proxy.js --target http://127.0.0.1:PORT/ [--kbit 1600] [--rtt 150] [--seconds 600]');
    process.exit(2);
  }
  startProxy({ target: o.target, kbit: Number(o.kbit || SLOW_4G.kbit), rttMs: Number(o.rtt ?? SLOW_4G.rttMs),
    seconds: Number(o.seconds || 600) }).then((p) => {
    console.log(`throttling ${o.target} on ${p.url}`);
    const stop = () => p.close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
    setTimeout(stop, Number(o.seconds || 600) * 1000);
  }).catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
}
