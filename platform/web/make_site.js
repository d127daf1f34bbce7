#!/usr/bin/env node
// Writes the browser build's site: the page, the program (tinyclinic.js + .wasm), the asset
// bundle (the whole pack in one file), icons, the web app manifest and the service worker,
// each big file also gzipped, plus build.json (build hash and sizes) for the loader.
//
//   node make_site.js --program DIR --pack DIR --site DIR --out DIR
//
// Bundle format (little endian): "TCPK", u32 version (1), u32 index length, the index as UTF-8
// JSON [[name, offset, size], ...] with offsets counted from the end of the index, then the files'
// bytes one after another.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const crypto = require('crypto');
const { execFileSync } = require('child_process');

function args() {
  const out = {};
  const a = process.argv.slice(2);
  for (let i = 0; i + 1 < a.length; i += 2) out[a[i].replace(/^--/, '')] = a[i + 1];
  for (const k of ['program', 'pack', 'site', 'out']) {
    if (!out[k]) {
      console.error(`make_site: --${k} DIR is needed`);
      process.exit(2);
    }
  }
  return out;
}

/// The pack's files as one buffer; only plain files with plain names go in.
function makeBundle(packDir) {
  const names = fs.readdirSync(packDir).filter((n) => {
    if (n.startsWith('.') || /[\\/]/.test(n)) return false;
    return fs.statSync(path.join(packDir, n)).isFile();
  }).sort();
  if (names.length === 0) throw new Error(`the asset pack ${packDir} is empty: build it first (tc_pack)`);
  const index = [];
  const parts = [];
  let offset = 0;
  for (const n of names) {
    const bytes = fs.readFileSync(path.join(packDir, n));
    index.push([n, offset, bytes.length]);
    parts.push(bytes);
    offset += bytes.length;
  }
  const json = Buffer.from(JSON.stringify(index), 'utf8');
  const head = Buffer.alloc(12);
  head.write('TCPK', 0, 'latin1');
  head.writeUInt32LE(1, 4);
  head.writeUInt32LE(json.length, 8);
  return { bytes: Buffer.concat([head, json, ...parts]), count: names.length };
}

/// Square icons cut from the middle of one of the pack's pictures.
function makeIcon(picture, size, dest) {
  execFileSync('convert', [picture, '-resize', `${size}x${size}^`, '-gravity', 'center',
    '-extent', `${size}x${size}`, '-strip', dest]);
}

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  const tmp = file + '.tmp';
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, file);
}

function main() {
  const o = args();
  fs.mkdirSync(o.out, { recursive: true });
  const files = {};  // name in the site -> bytes
  files['tinyclinic.js'] = fs.readFileSync(path.join(o.program, 'tinyclinic.js'));
  files['tinyclinic.wasm'] = fs.readFileSync(path.join(o.program, 'tinyclinic.wasm'));
  const bundle = makeBundle(o.pack);
  files['tinyclinic.pack'] = bundle.bytes;

  const iconSource = ['Level1.png', 'Title.png'].map((n) => path.join(o.pack, n)).find(fs.existsSync);
  if (!iconSource) throw new Error('no picture for the icons (Level1.png) in the pack');
  for (const size of [192, 512]) {
    const dest = path.join(o.out, `icon-${size}.png`);
    makeIcon(iconSource, size, dest);
    files[`icon-${size}.png`] = fs.readFileSync(dest);
  }

  for (const n of fs.readdirSync(o.site)) {
    if (n === 'sw.js') continue;
    files[n] = fs.readFileSync(path.join(o.site, n));
  }
  files['manifest.webmanifest'] = Buffer.from(JSON.stringify({
    name: 'Tiny Clinic',
    short_name: 'Tiny Clinic',
    description: 'A little doctor game: treat seven patients.',
    start_url: './',
    scope: './',
    display: 'standalone',
    orientation: 'portrait',
    background_color: '#000000',
    theme_color: '#7fc8f8',
    icons: [192, 512].map((s) => ({ src: `icon-${s}.png`, sizes: `${s}x${s}`, type: 'image/png',
      purpose: 'any' })),
  }, null, 2) + '\n');

  const hash = crypto.createHash('sha256');
  for (const n of Object.keys(files).sort()) hash.update(n).update(files[n]);
  hash.update(fs.readFileSync(path.join(o.site, 'sw.js')));
  const build = hash.digest('hex').slice(0, 12);

  // Big files are fetched with ?v=HASH (cache-first in the service worker); the shell is
  // fetched plainly (network first, the cache when offline).
  const versioned = ['tinyclinic.js', 'tinyclinic.wasm', 'tinyclinic.pack'];
  const shell = ['./', ...Object.keys(files).filter((n) => !versioned.includes(n)).sort(),
    'build.json'];
  const info = {
    hash: build,
    files: Object.fromEntries(versioned.map((n) => [n, files[n].length])),
    assets: bundle.count,
  };
  files['build.json'] = Buffer.from(JSON.stringify(info, null, 2) + '\n');
  const sw = fs.readFileSync(path.join(o.site, 'sw.js'), 'utf8')
    .replace('__BUILD_HASH__', build)
    .replace('__SHELL_FILES__', JSON.stringify(shell))
    .replace('__VERSIONED_FILES__', JSON.stringify(versioned.map((n) => `${n}?v=${build}`)));
  files['sw.js'] = Buffer.from(sw);

  const report = [];
  for (const [n, bytes] of Object.entries(files)) {
    writeIfChanged(path.join(o.out, n), bytes);
    const gz = zlib.gzipSync(bytes, { level: 9 });
    const compressible = /\.(js|wasm|pack|html|css|json|webmanifest)$/.test(n);
    if (compressible) writeIfChanged(path.join(o.out, n + '.gz'), gz);
    report.push([n, bytes.length, gz.length]);
  }
  report.sort((a, b) => b[1] - a[1]);
  const kb = (x) => (x / 1024).toFixed(1).padStart(9);
  let raw = 0, packed = 0;
  console.log(`site ${o.out} (build ${build}, ${bundle.count} assets)`);
  console.log('  file                       raw KiB   gzip KiB');
  for (const [n, r, g] of report) {
    console.log(`  ${n.padEnd(24)} ${kb(r)}  ${kb(g)}`);
    raw += r;
    packed += g;
  }
  console.log(`  ${'total'.padEnd(24)} ${kb(raw)}  ${kb(packed)}`);
}

try {
  main();
} catch (e) {
  console.error('make_site: ' + e.message);
  process.exit(1);
}
