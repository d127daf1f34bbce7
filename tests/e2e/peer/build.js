#!/usr/bin/env node
// Builds the peer page of the start-up benchmark (main.js with PixiJS, bundled, tree-shaken and
// minified by esbuild) with the splash's pictures from the asset pack, and brotli and gzip copies
// as the game's site has, into OUT.
//   node build.js --pack DIR --out DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const esbuild = require('esbuild');

const a = process.argv.slice(2);
const o = {};
for (let i = 0; i + 1 < a.length; i += 2) o[a[i].replace(/^--/, '')] = a[i + 1];
if (!o.pack || !o.out) {
  console.error('usage: node build.js --pack DIR --out DIR');
  process.exit(2);
}
fs.mkdirSync(o.out, { recursive: true });
const js = esbuild.buildSync({ entryPoints: [path.join(__dirname, 'main.js')], bundle: true,
  minify: true, treeShaking: true, format: 'iife', target: 'es2020', write: false,
  legalComments: 'none', logLevel: 'error' }).outputFiles[0].contents;
const pictures = fs.readFileSync(path.join(o.pack, 'groups.tsv'), 'utf8').split('\n')
  .map((l) => l.split('\t')).filter(([n, g]) => g === 'splash' && /\.png$/.test(n)).map(([n]) => n);
const files = {
  'index.html': Buffer.from('<!doctype html><html><head><meta charset="utf-8"><meta name="viewport" ' +
    'content="width=device-width, initial-scale=1"><title>peer</title><link rel="icon" href="data:,"><style>html,body{margin:0;' +
    'height:100%;overflow:hidden;background:#000}</style><link rel="preload" href="peer.js" as="script">' +
    '</head><body><script src="peer.js"></script></body></html>\n'),
  'peer.js': Buffer.from(js),
};
for (const n of pictures) files[n] = fs.readFileSync(path.join(o.pack, n));
for (const [n, bytes] of Object.entries(files)) {
  fs.writeFileSync(path.join(o.out, n), bytes);
  if (/\.(js|html)$/.test(n)) {
    fs.writeFileSync(path.join(o.out, n + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
    fs.writeFileSync(path.join(o.out, n + '.br'), zlib.brotliCompressSync(bytes,
      { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }));
  }
}
const served = (n) => fs.existsSync(path.join(o.out, n + '.br')) ? fs.statSync(path.join(o.out, n + '.br')).size
  : files[n].length;
const total = Object.keys(files).reduce((s, n) => s + served(n), 0);
console.log(`peer page ${o.out}: ${pictures.length} pictures, peer.js ${(js.length / 1024).toFixed(1)} KiB ` +
  `(${(served('peer.js') / 1024).toFixed(1)} served), ${(total / 1024).toFixed(1)} KiB served in all`);
