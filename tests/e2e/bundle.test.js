// The page's reader of asset bundles against what make_site.js writes, and against damaged
// bundles: a seeded run of byte flips, cuts and index rewrites, each of which must either read
// back inside the bundle with plain names or fail with an Error that says so.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { makeBundle } = require('../../platform/web/make_site.js');
const crypto = require('crypto');
const { parseBundle, checkDownload } = require('../../platform/web/site/app.js');

const arrayBuffer = (b) => b.buffer.slice(b.byteOffset, b.byteOffset + b.length);

/// A bundle of `files` ({name: bytes}), written by the site builder itself.
function bundleOf(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tc-bundle-'));
  for (const [n, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, n), bytes);
  const bundle = makeBundle(dir, Object.keys(files));
  fs.rmSync(dir, { recursive: true });
  return bundle;
}

/// A bundle of three small files.
function sampleBundle() {
  const files = { 'a.png': Buffer.from([1, 2, 3, 4]), 'Marker Felt.ttf': Buffer.from('font'),
    'empty.mp3': Buffer.alloc(0) };
  return { bundle: bundleOf(files), files };
}

/// A bundle with the index `index` (any JSON value) in front of `data`.
function withIndex(index, data = Buffer.alloc(8)) {
  const json = Buffer.from(JSON.stringify(index), 'utf8');
  const head = Buffer.alloc(12);
  head.write('TCPK', 0, 'latin1');
  head.writeUInt32LE(1, 4);
  head.writeUInt32LE(json.length, 8);
  return arrayBuffer(Buffer.concat([head, json, data]));
}

test('a bundle reads back as the files it was made of', () => {
  const { bundle, files } = sampleBundle();
  const read = parseBundle(arrayBuffer(bundle));
  assert.deepEqual(read.map((f) => f.name), Object.keys(files));
  for (const f of read) assert.deepEqual(Buffer.from(f.bytes), files[f.name]);
});

test('damaged bundles fail with a message', () => {
  const { bundle } = sampleBundle();
  const cases = [
    ['too short', arrayBuffer(bundle.subarray(0, 11))],
    ['not a bundle', arrayBuffer(Buffer.concat([Buffer.from('TCPX'), bundle.subarray(4)]))],
    ['version 2', (() => { const b = Buffer.from(bundle); b.writeUInt32LE(2, 4); return arrayBuffer(b); })()],
    ['the index is cut short', (() => { const b = Buffer.from(bundle); b.writeUInt32LE(1e9, 8); return arrayBuffer(b); })()],
    ['the index is not a list', withIndex({ 'a.png': [0, 1] })],
    ['is not [name, offset, size]', withIndex([['a.png', 0]])],
    ['names "../a.png"', withIndex([['../a.png', 0, 1]])],
    ['names "pack/a.png"', withIndex([['pack/a.png', 0, 1]])],
    ['names ".hidden"', withIndex([['.hidden', 0, 1]])],
    ['names 7', withIndex([[7, 0, 1]])],
    ['a.png comes twice', withIndex([['a.png', 0, 1], ['a.png', 1, 1]])],
    ['a.png lies outside the bundle', withIndex([['a.png', 4, 5]])],
    ['a.png lies outside the bundle', withIndex([['a.png', -1, 1]])],
    ['a.png lies outside the bundle', withIndex([['a.png', 0.5, 1]])],
    ['a.png lies outside the bundle', withIndex([['a.png', '0', 1]])],
    ['the index is not JSON', (() => {
      const b = Buffer.from(bundle); b[12] = 0xff; return arrayBuffer(b);
    })()],
  ];
  for (const [why, buffer] of cases)
    assert.throws(() => parseBundle(buffer), (e) => e instanceof Error && e.message.includes(why), why);
});

test('a download is taken only when it is the file its name and the build\'s list say', () => {
  const { bundle } = sampleBundle();
  const sha = (b) => crypto.createHash('sha256').update(b).digest('hex');
  const name = `level1.${sha(bundle).slice(0, 10)}.pack`;
  const entry = { group: 'level1', file: name, size: bundle.length, count: 3 };
  // Other bundles, well formed and as long: other files (only the hash tells it apart), and one
  // file instead of three.
  const swapped = bundleOf({ 'b.png': Buffer.from([9, 9, 9, 9]), 'Marker Felt.ttf': Buffer.from('FONT'),
    'other.mp3': Buffer.alloc(0) });
  let oneFile = bundleOf({ 'a.png': Buffer.alloc(0) });
  const room = bundle.length - oneFile.length;  // less the digits its size adds to the index
  oneFile = bundleOf({ 'a.png': Buffer.alloc(room - String(room).length + 1) });
  assert.deepEqual([swapped.length, oneFile.length], [bundle.length, bundle.length]);
  const page = Buffer.from('<!doctype html><title>x</title>');
  const cases = [
    ['the right bundle', bundle, sha(bundle), null],
    ['the right bundle where no hash could be made', bundle, null, null],
    ['cut short', bundle.subarray(0, 40), sha(bundle.subarray(0, 40)), /has 40 bytes, not 77/],
    ['a page instead', page, sha(page), /has \d+ bytes, not/],
    ['other files under its name', swapped, sha(swapped), /other bytes than its name says/],
    ['not a bundle, where no hash could be made', Buffer.alloc(bundle.length), null, /damaged: not a bundle/],
    ['one file, where no hash could be made', oneFile, null, /holds 1 files, not 3/],
  ];
  for (const [what, bytes, hash, wrong] of cases) {
    const why = checkDownload(name, entry.size, entry, arrayBuffer(bytes), hash);
    if (wrong) assert.match(why || '', wrong, what);
    else assert.equal(why, null, what);
  }
  // The program is checked by its size and hash alone.
  assert.equal(checkDownload(`tinyclinic.${sha(page).slice(0, 10)}.wasm`, page.length, null, arrayBuffer(page), sha(page)), null);
  assert.match(checkDownload('tinyclinic.0000000000.wasm', page.length, null, arrayBuffer(page), sha(page)), /other bytes/);
});

test('seeded damage never reads outside the bundle or past a plain name', () => {
  const { bundle } = sampleBundle();
  let seed = 20261224;
  const random = (n) => {  // a small LCG: the same run every time
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % n;
  };
  let read = 0, refused = 0;
  for (let round = 0; round < 20000; round++) {
    let b = Buffer.from(bundle);
    const kind = random(4);
    if (kind === 0) {
      for (let k = 1 + random(4); k > 0; k--) b[random(b.length)] = random(256);
    } else if (kind === 1) {
      b = b.subarray(0, random(b.length + 1));
    } else if (kind === 2) {
      const json = b.subarray(12, 12 + b.readUInt32LE(8)).toString('utf8');
      const at = random(json.length);
      const bits = ['-1', '1e9', '"../x"', '[]', '{}', 'null', '0.5', '"a.png"', ',', ']'];
      const edited = json.slice(0, at) + bits[random(bits.length)] + json.slice(at + random(4));
      const j = Buffer.from(edited, 'utf8');
      const head = Buffer.alloc(12);
      head.write('TCPK', 0, 'latin1');
      head.writeUInt32LE(1, 4);
      head.writeUInt32LE(j.length, 8);
      b = Buffer.concat([head, j, bundle.subarray(12 + bundle.readUInt32LE(8))]);
    } else {
      b.writeUInt32LE(random(2 * b.length), 8);
    }
    const buffer = arrayBuffer(b);
    let files;
    try {
      files = parseBundle(buffer);
    } catch (e) {
      assert.ok(e instanceof Error && e.message.startsWith('an asset bundle is damaged: '), String(e));
      refused++;
      continue;
    }
    read++;
    for (const f of files) {
      assert.match(f.name, /^[^/\\.][^/\\]*$/);
      assert.equal(f.bytes.buffer, buffer);
      assert.ok(f.bytes.byteOffset + f.bytes.byteLength <= buffer.byteLength);
    }
  }
  assert.ok(read > 0 && refused > 0, `read ${read}, refused ${refused}`);
});
