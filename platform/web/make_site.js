#!/usr/bin/env node
// Writes the browser build's site: the page (with its style sheet, app.js and the program's
// tinyclinic.js in it, shortened by terser), the program's two parts (tinyclinic.wasm and
// tinyclinic-rest.wasm, split_program.py), one asset bundle per scene group of the pack
// (groups.tsv: splash, shell, level1..level7, music), icons, the web app manifest and the service
// worker, each big file also gzipped and in brotli, plus build.json (the build hash, the
// program's files and the bundles in load order) for the loader.
// The bundles are the pack's files but for four things of the web's own: the pictures are lossy
// WebP where that is smaller (the browser decodes them), the label font is a small subset
// (WEB_FONTS), each bundle brings small blurred copies of its full-screen pictures for the bars
// around the game (backdrops.json), and the splash bundle carries only its own pages' rows of the
// atlas table, the shell bundle the whole table.
//
//   node make_site.js --program DIR --pack DIR --site DIR --out DIR [--icon SVG]
//                     [--pictures DIR (the rendered pictures; PACK-pictures)]
//                     [--cache DIR (for the font subset and the WebP pictures; OUT/..)]
//
// The program and the bundles are named by their content (tinyclinic.0123456789.wasm,
// level1.0123456789.pack): a page of one build can never load a file of another, and a file a
// new build did not change is not downloaded again. Files of earlier builds are removed.
//
// Bundle format (little endian): "TCPK", u32 version (1), u32 index length, the index as UTF-8
// JSON [[name, offset, size], ...] with offsets counted from the end of the index, then the files'
// bytes one after another.
//
// Also --version V (written into build.json) and --notices FILE (served as notices.txt).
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
  out.icon = out.icon || path.join(__dirname, '../../assets/icon/tinyclinic.svg');
  for (const k of ['program', 'pack', 'site', 'out']) {
    if (!out[k]) {
      console.error(`make_site: --${k} DIR is needed`);
      process.exit(2);
    }
  }
  return out;
}

/// The pack's groups in load order: [{group, names}], from its groups.tsv. Every plain file of
/// the pack must be listed there, and every listed file must exist.
function readGroups(packDir) {
  const table = path.join(packDir, 'groups.tsv');
  if (!fs.existsSync(table)) throw new Error(`${table} is missing: build the asset pack first (tc_pack)`);
  const groups = [];
  const byName = new Map();
  const lines = fs.readFileSync(table, 'utf8').split('\n');
  lines.forEach((line, i) => {
    if (!line) return;
    const [name, group, extra] = line.split('\t');
    if (!name || !group || extra !== undefined || !/^[a-z0-9]+$/.test(group) || /[\\/]/.test(name) ||
        name.startsWith('.')) {
      throw new Error(`${table}:${i + 1}: expected "file<TAB>group"`);
    }
    if (byName.has(name)) throw new Error(`${table}:${i + 1}: ${name} is listed twice`);
    if (!fs.existsSync(path.join(packDir, name))) throw new Error(`${table}:${i + 1}: ${name} is not in the pack`);
    let g = groups.find((x) => x.group === group);
    if (!g) groups.push(g = { group, names: [] });
    else if (groups[groups.length - 1] !== g) throw new Error(`${table}:${i + 1}: group ${group} is not in one run`);
    g.names.push(name);
    byName.set(name, group);
  });
  const unlisted = fs.readdirSync(packDir).filter((n) => !n.startsWith('.') && n !== 'groups.tsv' &&
    fs.statSync(path.join(packDir, n)).isFile() && !byName.has(n));
  if (unlisted.length) throw new Error(`${table} does not list ${unlisted.slice(0, 5).join(', ')}`);
  if (groups.length === 0) throw new Error(`the asset pack ${packDir} is empty: build it first (tc_pack)`);
  return groups;
}

/// Fonts the web bundles carry in place of the pack's copy: a subset of a font that reserves no
/// name (so it may be cut down), with only the glyphs that are drawn with it: the game's labels
/// and the demo ads, all printable ASCII. Arimo has the metrics of the pack's font, so every
/// label keeps its size. Its licence replaces the pack's one in the same bundle.
const WEB_FONTS = [{
  name: 'arial.ttf',
  source: '/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf',
  package: 'fonts-croscore',
  unicodes: 'U+0020-007E',
  packLicence: 'LICENSE-LiberationSans.txt',
  licence: 'LICENSE-Arimo.txt',
  licenceSource: '/usr/share/doc/fonts-croscore/copyright',
}];

/// A python3 that has `module`: the one on PATH, else Debian's (which has `pkg` installed).
function pythonWith(module, purpose, pkg) {
  for (const py of ['python3', '/usr/bin/python3']) {
    try {
      execFileSync(py, ['-c', `import ${module}`], { stdio: 'ignore' });
      return py;
    } catch (e) { /* the next */ }
  }
  throw new Error(`${purpose} needs ${module}: apt-get install ${pkg}`);
}

/// The subset of `font` (fontTools' subsetter; kerning kept, hinting dropped as the engine's
/// rasteriser does not use it), made once per build folder.
function subsetFont(font, cacheDir) {
  for (const f of [font.source, font.licenceSource]) {
    if (!fs.existsSync(f)) throw new Error(`${f} is missing: apt-get install ${font.package}`);
  }
  const out = path.join(cacheDir, `${font.name}.${font.unicodes}.subset`);
  if (!fs.existsSync(out) || fs.statSync(out).mtimeMs < fs.statSync(font.source).mtimeMs) {
    try {
      execFileSync(pythonWith('fontTools.subset', 'the font subset', 'python3-fonttools'), ['-m', 'fontTools.subset', font.source, `--unicodes=${font.unicodes}`,
        '--layout-features=kern', '--no-hinting', `--output-file=${out}.tmp`], { stdio: 'pipe' });
    } catch (e) {
      throw new Error(`subsetting ${font.source} failed: ${String(e.stderr || e.message).trim()}`);
    }
    fs.renameSync(`${out}.tmp`, out);
  }
  return fs.readFileSync(out);
}

/// The pictures as the browser gets them: lossy WebP (made and checked against the pack's PSNR
/// floor by webp_pictures.py from the rendered pictures in `picturesDir`) where that is smaller
/// than the pack's PNG, under the same name: the browser decodes both. name -> bytes.
function webPictures(packDir, picturesDir, cacheDir) {
  try {
    execFileSync('cwebp', ['-version'], { stdio: 'ignore' });
  } catch (e) {
    throw new Error('the web pictures need cwebp: apt-get install webp');
  }
  const py = pythonWith('PIL.WebPImagePlugin', 'the web pictures', 'python3-pil');
  let chosen;
  try {
    chosen = JSON.parse(execFileSync(py, [path.join(__dirname, 'webp_pictures.py'), packDir, picturesDir,
      path.join(cacheDir, 'webp')], { stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20 }));
  } catch (e) {
    throw new Error(`webp_pictures.py failed: ${String(e.stderr || e.message).trim()}`);
  }
  const out = new Map();
  for (const [name, [file]] of Object.entries(chosen)) out.set(name, fs.readFileSync(file));
  return out;
}

/// The web's own copies of pack files: name -> {as, bytes}; `as` is the name in the bundle.
function webReplacements(packDir, picturesDir, cacheDir) {
  const out = new Map();
  for (const [name, bytes] of webPictures(packDir, picturesDir, cacheDir)) out.set(name, { as: name, bytes });
  for (const font of WEB_FONTS) {
    out.set(font.name, { as: font.name, bytes: subsetFont(font, cacheDir) });
    out.set(font.packLicence, { as: font.licence, bytes: fs.readFileSync(font.licenceSource) });
  }
  return out;
}

/// The page around the game shows a scene's background picture in the bars beside it, from a
/// copy this small, blurred and dimmed here once: the browser only scales it.
const BACKDROP = { width: 18, screen: [768, 1024], blur: 1.2, brightness: 0.78, saturation: 110 };
const BACKDROPS_FILE = 'backdrops.json';

/// A PNG's pixel size from its header, or null.
function pngSize(bytes) {
  if (bytes.length < 24 || bytes.readUInt32BE(12) !== 0x49484452) return null;  // "IHDR"
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

/// {picture: [w, h, base64 RGB rows]} for the group's full-screen pictures, the ones a scene can
/// have as its background.
function makeBackdrops(packDir, names) {
  const out = {};
  for (const n of names) {
    if (!n.endsWith('.png')) continue;
    const file = path.join(packDir, n);
    const size = pngSize(fs.readFileSync(file));
    if (!size || size[0] !== BACKDROP.screen[0] || size[1] !== BACKDROP.screen[1]) continue;
    const w = BACKDROP.width, h = Math.round(w * size[1] / size[0]);
    const rgb = execFileSync('convert', [file, '-background', 'black', '-flatten', '-filter', 'Box',
      '-resize', `${w}x${h}!`, '-gaussian-blur', `0x${BACKDROP.blur}`, '-modulate',
      `100,${BACKDROP.saturation}`, '-evaluate', 'multiply', String(BACKDROP.brightness),
      '-depth', '8', 'rgb:-']);
    if (rgb.length !== w * h * 3) throw new Error(`the backdrop of ${n} came out ${rgb.length} bytes`);
    out[n] = [w, h, rgb.toString('base64')];
  }
  return out;
}

/// The atlas table (atlas.tsv, in the first group) in two: the first bundle's share (the rows of
/// its own pages), and the whole table, which the second bundle brings in its place. null
/// without a table in the first group.
const ATLAS_TABLE = 'atlas.tsv';
function splitAtlasTable(packDir, groups) {
  if (groups.length < 2 || !groups[0].names.includes(ATLAS_TABLE)) return null;
  const whole = fs.readFileSync(path.join(packDir, ATLAS_TABLE));
  const lines = whole.toString('utf8').split('\n');
  const own = `\tatlas-${groups[0].group}-`;
  const first = [lines[0], ...lines.slice(1).filter((l) => l.includes(own))].join('\n') + '\n';
  return { first: Buffer.from(first), whole };
}

/// The named pack files as one buffer; `replace` (name -> {as, bytes}) swaps some for others,
/// and `extra` ([[name, bytes]]) comes after them.
function makeBundle(packDir, names, replace = new Map(), extra = []) {
  const index = [];
  const parts = [];
  let offset = 0;
  for (const name of names) {
    const swap = replace.get(name);
    const n = swap ? swap.as : name;
    const bytes = swap ? swap.bytes : fs.readFileSync(path.join(packDir, name));
    index.push([n, offset, bytes.length]);
    parts.push(bytes);
    offset += bytes.length;
  }
  for (const [n, bytes] of extra) {
    index.push([n, offset, bytes.length]);
    parts.push(bytes);
    offset += bytes.length;
  }
  const json = Buffer.from(JSON.stringify(index), 'utf8');
  const head = Buffer.alloc(12);
  head.write('TCPK', 0, 'latin1');
  head.writeUInt32LE(1, 4);
  head.writeUInt32LE(json.length, 8);
  return Buffer.concat([head, json, ...parts]);
}

const contentHash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 10);
/// "stem.HASH.ext" for a file named by its content.
const hashedName = (stem, ext, bytes) => `${stem}.${contentHash(bytes)}.${ext}`;
const HASHED = /^[a-z0-9-]+\.[0-9a-f]{10}\.(js|wasm|pack)(\.gz|\.br)?$/;

/// The site's icons from the app icon's SVG (a rounded tile): PNGs for the manifest and the
/// page, a full-bleed copy (the tile's colour out to the edges) for masks and for iOS, which
/// rounds the corners itself, and the favicons. Gives {name: bytes}.
function makeIcons(svgFile, dir) {
  const svg = fs.readFileSync(svgFile, 'utf8');
  const tile = /<rect id="tile"[^>]*fill="(#[0-9a-fA-F]{3,8})"/.exec(svg);
  const inner = /<svg[^>]*>([\s\S]*)<\/svg>\s*$/.exec(svg);
  if (!tile || !inner) throw new Error(`${svgFile}: expected an <svg> with a <rect id="tile" fill="#...">`);
  const fullBleed = path.join(dir, 'icon-full-bleed.svg.tmp');
  fs.writeFileSync(fullBleed, '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" ' +
    `viewBox="0 0 512 512"><rect width="512" height="512" fill="${tile[1]}"/>${inner[1]}</svg>\n`);
  const out = {};
  try {
    for (const [from, size, name] of [[svgFile, 192, 'icon-192.png'], [svgFile, 512, 'icon-512.png'],
      [fullBleed, 512, 'icon-maskable-512.png'], [fullBleed, 180, 'apple-touch-icon.png'],
      [svgFile, 32, 'favicon-32.png'], [svgFile, 16, 'favicon-16.png'], [svgFile, 48, 'favicon-48.png']]) {
      execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', path.join(dir, name), from]);
    }
    execFileSync('convert', ['favicon-16.png', 'favicon-32.png', 'favicon-48.png', 'favicon.ico'], { cwd: dir });
  } finally {
    fs.rmSync(fullBleed, { force: true });
  }
  for (const n of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png',
    'favicon-32.png', 'favicon.ico']) {
    out[n] = fs.readFileSync(path.join(dir, n));
  }
  for (const n of ['favicon-16.png', 'favicon-48.png']) fs.rmSync(path.join(dir, n));
  out['favicon.svg'] = Buffer.from(svg);
  return out;
}

/// The caching a host should send for a file of the site: a year, never revalidated, for the
/// files named by their content; revalidation every time for the rest (the page, build.json,
/// the service worker, the manifest and icons).
const IMMUTABLE = 'public, max-age=31536000, immutable';
const cacheControl = (name) => (HASHED.test(name) ? IMMUTABLE : 'no-cache');

/// `_headers` for static hosts that read one (Netlify, Cloudflare Pages and the like): the
/// caching of each file of this build, and no type sniffing.
function headersFile(names) {
  const lines = ['/*', '  X-Content-Type-Options: nosniff', '/', '  Cache-Control: no-cache'];
  for (const n of names.slice().sort()) lines.push('/' + n, '  Cache-Control: ' + cacheControl(n));
  lines.push('/*.webmanifest', '  Content-Type: application/manifest+json');
  return Buffer.from(lines.join('\n') + '\n');
}

/// A script as served: terser (Debian's, in /usr/share/nodejs) shortens the names local to
/// functions and drops comments and dead code; global names and properties, which the page, the
/// program and the tests reach each other by, stay as they are.
async function minified(name, bytes) {
  let terser;
  try {
    terser = require('terser');
  } catch (e) {
    // Debian's node modules find each other through NODE_PATH, which a Node.js from elsewhere
    // does not have set.
    process.env.NODE_PATH = [process.env.NODE_PATH, '/usr/share/nodejs'].filter(Boolean).join(path.delimiter);
    require('module').Module._initPaths();
    try {
      terser = require('terser');
    } catch (e2) {
      throw new Error('shortening the scripts needs terser: apt-get install terser');
    }
  }
  const r = await terser.minify({ [name]: bytes.toString('utf8') },
    { compress: { passes: 2 }, mangle: true, ecma: 2017 });
  return Buffer.from(r.code);
}

/// A file's text to put inside the page's <script> or <style> element `tag`: none of what would
/// end the element early or change how the page reads it.
function inlined(name, bytes, tag) {
  const text = bytes.toString('utf8');
  if (new RegExp(`</${tag}|<!--|<script`, 'i').test(text)) {
    throw new Error(`${name} cannot go inside the page: it holds </${tag}, <!-- or <script`);
  }
  return text;
}

function writeIfChanged(file, bytes) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) return;
  const tmp = file + '.tmp';
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, file);
}

async function main() {
  const o = args();
  fs.mkdirSync(o.out, { recursive: true });
  const files = {};  // name in the site -> bytes
  const js = await minified('tinyclinic.js', fs.readFileSync(path.join(o.program, 'tinyclinic.js')));
  const wasm = fs.readFileSync(path.join(o.program, 'tinyclinic.wasm'));
  const rest = fs.readFileSync(path.join(o.program, 'tinyclinic-rest.wasm'));
  const program = { wasm: hashedName('tinyclinic', 'wasm', wasm),
    rest: hashedName('tinyclinic-rest', 'wasm', rest) };
  files[program.wasm] = wasm;
  files[program.rest] = rest;
  const bundles = [];
  let assets = 0;
  const replace = webReplacements(o.pack, o.pictures || `${o.pack}-pictures`, o.cache || path.dirname(o.out));
  const groups = readGroups(o.pack);
  const atlas = splitAtlasTable(o.pack, groups);
  if (atlas) replace.set(ATLAS_TABLE, { as: ATLAS_TABLE, bytes: atlas.first });
  for (const [i, g] of groups.entries()) {
    const extra = [];
    const backdrops = makeBackdrops(o.pack, g.names);
    if (Object.keys(backdrops).length) extra.push([BACKDROPS_FILE, Buffer.from(JSON.stringify(backdrops))]);
    if (atlas && i === 1) extra.push([ATLAS_TABLE, atlas.whole]);
    const bytes = makeBundle(o.pack, g.names, replace, extra);
    const file = hashedName(g.group, 'pack', bytes);
    files[file] = bytes;
    // count: the bundle's entries; the pack's files are those of groups.tsv (the extras are not
    // written to /pack, or replace a file of the same name there).
    bundles.push({ group: g.group, file, size: bytes.length, count: g.names.length + extra.length });
    assets += g.names.length;
  }

  Object.assign(files, makeIcons(o.icon, o.out));

  for (const n of fs.readdirSync(o.site)) {
    if (n === 'sw.js') continue;
    files[n] = fs.readFileSync(path.join(o.site, n));
    if (n === 'app.js') files[n] = await minified(n, files[n]);
  }
  if (o.notices) files['notices.txt'] = fs.readFileSync(o.notices);
  files['manifest.webmanifest'] = Buffer.from(JSON.stringify({
    name: 'Tiny Clinic',
    short_name: 'Tiny Clinic',
    description: 'A little doctor game: treat seven patients.',
    start_url: './',
    scope: './',
    display: 'standalone',
    orientation: 'portrait',
    background_color: '#7fc8f8',
    theme_color: '#7fc8f8',
    icons: [
      { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
      { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
      { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
      { src: 'favicon.svg', sizes: 'any', type: 'image/svg+xml', purpose: 'any' },
    ],
  }, null, 2) + '\n');

  const hash = crypto.createHash('sha256');
  for (const n of Object.keys(files).sort()) hash.update(n).update(files[n]);
  hash.update(js);
  hash.update(fs.readFileSync(path.join(o.site, 'sw.js')));
  const build = hash.digest('hex').slice(0, 12);

  // The page carries its style sheet, its script and the program's script in itself: they
  // come in the time the page waits for the answers to its first requests, which are on their
  // way by then (the preloads at the top of its head), instead of as answers of their own.
  const inline = { css: files['style.css'], app: files['app.js'] };
  delete files['style.css'];
  delete files['app.js'];
  // The files named by their content come from the cache first in the service worker; the
  // shell is fetched from the network first (the cache when offline).
  const hashed = Object.keys(files).filter((n) => HASHED.test(n)).sort();
  const shell = ['./', ...Object.keys(files).filter((n) => !hashed.includes(n)).sort(), 'build.json'];
  const info = {
    hash: build,
    program: { wasm: program.wasm, rest: program.rest, wasmSize: wasm.length, restSize: rest.length },
    bundles,
    assets,
    version: o.version || '',
  };
  files['build.json'] = Buffer.from(JSON.stringify(info, null, 2) + '\n');
  // The page starts the downloads the splash waits for first of all, before its own style sheet
  // and icons, and has the build's list without asking for build.json first.
  const page = files['index.html'].toString('utf8');
  const charset = '<meta charset="utf-8">', sheet = '<link rel="stylesheet" href="style.css">';
  const script = '<script src="app.js"></script>';
  for (const needed of [charset, '</head>', sheet, script]) {
    if (!page.includes(needed)) throw new Error(`index.html needs ${needed}`);
  }
  files['index.html'] = Buffer.from(page.replace(charset, [charset,
    `<link rel="preload" href="${program.wasm}" as="fetch" type="application/wasm" crossorigin fetchpriority="high">`,
    `<link rel="preload" href="${bundles[0].file}" as="fetch" crossorigin fetchpriority="high">`,
  ].join('\n')).replace(sheet, () => `<style>${inlined('style.css', inline.css, 'style')}</style>`)
    .replace('</head>', [
      `<script>window.tinyclinicBuild = ${JSON.stringify(info)};</script>`,
      '</head>'].join('\n'))
    // The program's script runs when the page has set up its Module (app.js), so it waits as text.
    .replace(script, () => [
      `<script type="text/plain" id="program">${inlined('tinyclinic.js', js, 'script')}</script>`,
      `<script>${inlined('app.js', inline.app, 'script')}</script>`].join('\n')));
  const sw = fs.readFileSync(path.join(o.site, 'sw.js'), 'utf8')
    .replace('__BUILD_HASH__', build)
    .replace('__SHELL_FILES__', JSON.stringify(shell))
    .replace('__HASHED_FILES__', JSON.stringify(hashed));
  files['sw.js'] = Buffer.from(sw);
  files['_headers'] = headersFile(Object.keys(files));

  // Compressed copies: gzip, and brotli at its best for the program and what the splash waits
  // for (slow to make, so a content-named file's copy of an earlier build is kept).
  const critical = new Set(['index.html', program.wasm, program.rest, bundles[0].file]);
  const report = [];
  for (const [n, bytes] of Object.entries(files)) {
    writeIfChanged(path.join(o.out, n), bytes);
    const gz = zlib.gzipSync(bytes, { level: 9 });
    const compressible = /\.(js|wasm|pack|html|css|json|webmanifest|svg|ico)$/.test(n);
    let br = null;
    if (compressible) {
      writeIfChanged(path.join(o.out, n + '.gz'), gz);
      const brFile = path.join(o.out, n + '.br');
      if (HASHED.test(n) && fs.existsSync(brFile)) {
        br = fs.readFileSync(brFile);
      } else {
        br = zlib.brotliCompressSync(bytes, { params: {
          [zlib.constants.BROTLI_PARAM_QUALITY]: critical.has(n) ? 11 : 5,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
        // Only a copy smaller than the gzipped one is worth serving.
        if (br.length < gz.length) writeIfChanged(brFile, br);
        else fs.rmSync(brFile, { force: true });
      }
    }
    report.push([n, bytes.length, gz.length, br ? Math.min(br.length, gz.length) : gz.length]);
  }
  // Files of earlier builds go (and those an earlier build served that the page now carries).
  for (const n of fs.readdirSync(o.out)) {
    const stale = (HASHED.test(n) && !files[n.replace(/\.(gz|br)$/, '')]) ||
      /^tinyclinic\.(js|wasm|pack)(\.gz)?$/.test(n) || /^(app\.js|style\.css)(\.gz|\.br)?$/.test(n);
    if (stale) fs.unlinkSync(path.join(o.out, n));
  }
  report.sort((a, b) => b[1] - a[1]);
  const kb = (x) => (x / 1024).toFixed(1).padStart(9);
  const sum = [0, 0, 0];
  console.log(`site ${o.out} (build ${build}, ${assets} assets in ${bundles.length} bundles)`);
  console.log('  file                          raw KiB   gzip KiB brotli KiB');
  for (const [n, ...sizes] of report) {
    console.log(`  ${n.padEnd(27)} ${sizes.map(kb).join('  ')}`);
    sizes.forEach((x, i) => { sum[i] += x; });
  }
  console.log(`  ${'total'.padEnd(27)} ${sum.map(kb).join('  ')}`);
}

if (require.main === module) {
  main().catch((e) => {
    console.error('make_site: ' + e.message);
    process.exit(1);
  });
} else {
  module.exports = { makeBundle };
}
