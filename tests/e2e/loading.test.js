// Streamed loading of the web build: the game starts on the program and the splash's bundle,
// the other bundles follow in the background, and a scene change that needs a bundle still on
// its way waits with a visible progress and no placeholder picture.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { ARTIFACTS, PHONE, launch } = require('./browser');

const SITE = path.join(__dirname, '../../build/web/site');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.css': 'text/css', '.png': 'image/png' };

/// A loopback server of the site that sends the first half of `gated` and keeps the rest until
/// release() is called.
function gatedServer(gated) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const server = http.createServer((req, res) => {
    let p = new URL(req.url, 'http://x').pathname;
    if (p === '/') p = '/index.html';
    const file = path.join(SITE, path.basename(p));
    if (!fs.existsSync(file)) { res.writeHead(404); return res.end(); }
    const bytes = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': bytes.length, 'Cache-Control': 'no-store' });
    if (path.basename(file) !== gated) return res.end(bytes);
    const half = bytes.length >> 1;
    res.write(bytes.subarray(0, half));
    released.then(() => { if (!res.destroyed) res.end(bytes.subarray(half)); });
  });
  return { server, release };
}

/// Runs `run({ browser, release, origin })` against gatedServer(gated) on a free loopback port,
/// with a browser of its own; closes both after it.
async function withGatedServer(gated, run) {
  const { server, release } = gatedServer(gated);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const browser = await launch();
  try {
    await run({ browser, release, origin: `http://127.0.0.1:${server.address().port}` });
  } finally {
    await browser.close();
    release();
    server.close();
  }
}

test('a level whose bundle is still on its way opens when it is in, with the progress shown meanwhile', async () => {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  const level1 = info.bundles.find((b) => b.group === 'level1');
  await withGatedServer(level1.file, async ({ browser, release, origin }) => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') warnings.push(m.text()); });
    page.on('pageerror', (e) => warnings.push(e.message));
    await page.goto(`${origin}/?start=levels&ads=none`);

    // The game runs on the splash's and the shell's bundles while level 1's is half way.
    await page.waitForFunction(() => tinyclinic.scene() === 'LevelScreen', null, { timeout: 30000 });
    const groups = await page.evaluate(() => tinyclinic.groupMs);
    assert.ok('splash' in groups && 'shell' in groups && !('level1' in groups), JSON.stringify(groups));
    assert.equal(await page.locator('#loading').isHidden(), true);

    await page.waitForFunction(() => tinyclinic.dump().nodes.some((n) => n.name === 'buttons[0]' && n.actions === 0));
    const button = (await page.evaluate(() => tinyclinic.dump())).nodes.find((n) => n.name === 'buttons[0]');
    const [x, y] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [button.x, button.y]);
    await page.touchscreen.tap(x, y);
    await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
    assert.equal(await page.locator('#loading .legal').count(), 0, 'no licences link in a level');
    assert.deepEqual(await page.evaluate(() => tinyclinic.held()), ['shell', 'level1']);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => tinyclinic.scene()), 'LevelScreen', 'the change waits');
    const shown = Number(await page.locator('.bar').getAttribute('aria-valuenow'));
    assert.ok(shown >= 40 && shown <= 60, `the bar shows level 1's bundle half way (${shown})`);
    assert.match(await page.locator('#loading-text').textContent(),
      new RegExp(`of ${(level1.size / 1048576).toFixed(1)} MB`));
    await page.screenshot({ path: path.join(ARTIFACTS, 'held-level1.png') });

    release();
    await page.waitForFunction(() => tinyclinic.scene() === 'LegPalmDoctorPlay', null, { timeout: 10000 });
    await page.locator('#loading').waitFor({ state: 'hidden', timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => tinyclinic.held()), []);
    await page.waitForTimeout(300);
    await page.screenshot({ path: path.join(ARTIFACTS, 'held-level1-open.png') });
    assert.deepEqual(warnings.filter((w) => /placeholder|cannot|error/i.test(w)), []);
    await context.close();
  });
});

test('the splash plays on the first part of the program; the title waits for the second', async () => {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  await withGatedServer(info.program.rest, async ({ browser, release, origin }) => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    page.on('pageerror', (e) => problems.push(e.message));
    await page.goto(`${origin}/`);

    // The whole splash, its demo ads and its play button, with half of the second part in.
    const play = await (await page.waitForFunction(() => {
      const d = tinyclinic.dump();
      const b = d.scene === 'QuillopLoadingScreen' && d.nodes.find((n) => n.name === 'playButton');
      return b && b.visible && b.actions === 0 && b.y >= 0 && b.y <= 1024 ? b : null;
    }, null, { timeout: 30000, polling: 100 })).jsonValue();
    const [x, y] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [play.x, play.y]);
    await page.touchscreen.tap(x, y);
    await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => tinyclinic.held()), ['shell']);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => tinyclinic.scene()), 'QuillopLoadingScreen', 'the change waits');
    assert.ok(!('shell' in await page.evaluate(() => tinyclinic.groupMs)));
    assert.match(await page.locator('#loading-text').textContent(),
      new RegExp(`of ${((info.program.restSize + info.bundles[1].size) / 1048576).toFixed(1)} MB`));

    release();
    await page.waitForFunction(() => tinyclinic.scene() === 'MainScreen', null, { timeout: 10000 });
    assert.ok(await page.evaluate(() => tinyclinic.restMs < tinyclinic.groupMs.shell));
    assert.deepEqual(problems, [], 'no function of the second part ran before it was linked');
    await context.close();
  });
});

test('the splash\'s pictures are decoded while the program still downloads, and only then', async () => {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  const { parseBundle } = require('../../platform/web/site/app.js');
  const splash = fs.readFileSync(path.join(SITE, info.bundles[0].file));
  const pictures = parseBundle(splash.buffer.slice(splash.byteOffset, splash.byteOffset + splash.length))
    .filter((f) => /\.png$/.test(f.name)).map((f) => '/pack/' + f.name).sort();
  await withGatedServer(info.program.wasm, async ({ browser, release, origin }) => {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(() => {
      const decode = window.createImageBitmap;
      window.tcDecodes = 0;
      window.createImageBitmap = function () { window.tcDecodes++; return decode.apply(this, arguments); };
    });
    const page = await context.newPage();
    await page.goto(`${origin}/?ads=none`);
    // Half the program is in: the splash's pictures are decoded already.
    await page.waitForFunction(() => Module.tcPicturesAhead &&
      Object.values(Module.tcPicturesAhead).every((e) => e.state === 1), null, { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => Object.keys(Module.tcPicturesAhead).sort()), pictures);
    assert.equal(await page.evaluate(() => tinyclinic.runtimeReadyMs), null, 'the program is not running');

    release();
    await page.waitForFunction(() => tinyclinic.firstFrameMs > 0, null, { timeout: 20000 });
    // The program took those decodes instead of decoding the files again.
    assert.equal(await page.evaluate(() => window.tcDecodes), pictures.length);
    assert.deepEqual(await page.evaluate(() => Object.keys(Module.tcPicturesAhead)), []);
    await context.close();
  });
});

test('the first loading screen links the third-party notices, and build.json has the version', async () => {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  const cmake = fs.readFileSync(path.join(__dirname, '../../CMakeLists.txt'), 'utf8');
  assert.equal(info.version, cmake.match(/project\(TinyClinic VERSION ([0-9.]+)/)[1]);
  await withGatedServer(info.program.wasm, async ({ browser, release, origin }) => {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    const link = page.locator('#loading .legal a');
    await link.waitFor({ state: 'visible', timeout: 10000 });
    const notices = await (await context.request.get(new URL(await link.getAttribute('href'), page.url()).href)).text();
    for (const part of ['MIT License', 'third-party notices', 'SIL Open Font License', 'Emscripten', 'musl', 'stb'])
      assert.ok(notices.includes(part), `the notices name ${part}`);
    release();
    await page.waitForFunction(() => window.tinyclinic && tinyclinic.firstFrameMs, null, { timeout: 30000 });
    assert.equal(await link.count(), 0, 'the link goes with the loading screen');
    await context.close();
  });
});
