// Offline play and updates of the web build: after one full visit every file of the build is in
// its cache and the whole game plays offline; a new build replaces the old one whole, and an
// update that cannot finish leaves the old build playing offline, never a mix of the two; a page
// left without a bundle by a deploy moves to the new build where the child was going.
// run.sh builds the site and sets TC_WEB_URL; the update tests make two builds of their own.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { URL_BASE, ARTIFACTS, PHONE, sharedBrowser, openPage, waitFirstFrame, tapNode } = require('./browser');
const { startProxy } = require('./proxy');

const ROOT = path.join(__dirname, '../..');
const SITE = path.join(ROOT, 'build/web/site');
const shared = sharedBrowser();

/// Waits until every bundle is in and a service worker controls the page with this build's cache
/// alone (a worker removes the caches of other builds only once it is active).
async function waitOffline(page) {
  await page.waitForFunction(() => tinyclinic.allLoadedMs, null, { timeout: 30000 });
  await page.evaluate(() => tinyclinic.serviceWorker);
  const done = await page.evaluate(async () => {
    for (let i = 0; i < 200; i++) {
      const keys = await caches.keys();
      if (navigator.serviceWorker.controller && keys.length === 1 && keys[0] === 'tinyclinic-' + tinyclinic.build) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  });
  assert.ok(done, "a worker controls the page, with the page's build's cache alone");
}

/// What the page runs: its build, the marker file of the pack (when there is one) and the files
/// in its caches, by cache.
function state(page) {
  return page.evaluate(async () => {
    let mark = null;
    try { mark = new TextDecoder().decode(Module.FS.readFile('/pack/build-mark.txt')); } catch (e) { /* none */ }
    const caches_ = {};
    for (const k of await caches.keys()) {
      caches_[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname.slice(1));
    }
    return { build: tinyclinic.build, mark, caches: caches_, files: Module.FS.readdir('/pack').length - 2 };
  });
}

test('after one full visit the whole game plays offline, down to the last level', async () => {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  const context = await shared.browser.newContext(PHONE);
  const page = await openPage(context, URL_BASE);
  await waitFirstFrame(page);
  await waitOffline(page);
  const s = await state(page);
  const cached = s.caches['tinyclinic-' + info.hash];
  for (const f of ['', 'index.html', 'build.json', info.program.wasm, info.program.rest,
    ...info.bundles.map((b) => b.file)]) {
    assert.ok(cached.includes(f), `${f || './'} is cached (${cached.join(' ')})`);
  }

  await context.setOffline(true);
  await page.reload();
  await waitFirstFrame(page);
  assert.equal(await page.evaluate(() => tinyclinic.scene()), 'QuillopLoadingScreen');
  await page.waitForFunction(() => tinyclinic.allLoadedMs, null, { timeout: 20000 });
  assert.equal((await state(page)).files, info.assets, 'every asset is in /pack');
  await page.screenshot({ path: path.join(ARTIFACTS, 'offline.png') });

  // The last level's group comes last but one: its first scene opens offline at once.
  await page.goto(URL_BASE + '?start=level&level=7&ads=none');
  await waitFirstFrame(page);
  await page.waitForFunction(() => tinyclinic.scene() === 'KneeSurgeryCharView1' &&
    tinyclinic.held().length === 0, null, { timeout: 20000 });
  await page.screenshot({ path: path.join(ARTIFACTS, 'offline-level7.png') });
  assert.deepEqual(page.errors, []);
  await context.close();
});

// --- updates ---

/// A site of its own: this build's program and pack, with marker files in the splash's and the
/// last level's groups and, for `mark` 2, a wasm with one more custom section (so its content, hence its name,
/// differs as a new program's would).
function makeBuild(dir, mark) {
  const program = path.join(dir, 'program');
  const pack = path.join(dir, 'pack');
  const out = path.join(dir, 'site');
  fs.mkdirSync(program, { recursive: true });
  fs.mkdirSync(pack, { recursive: true });
  const web = path.join(ROOT, 'build/web/platform/web/program');
  for (const n of ['tinyclinic.js', 'tinyclinic-rest.wasm']) fs.copyFileSync(path.join(web, n), path.join(program, n));
  let wasm = fs.readFileSync(path.join(web, 'tinyclinic.wasm'));
  if (mark === 2) {
    const name = Buffer.from('tc-build');
    const payload = Buffer.from('2');
    const body = Buffer.concat([Buffer.from([name.length]), name, payload]);
    wasm = Buffer.concat([wasm, Buffer.from([0, body.length]), body]);
  }
  fs.writeFileSync(path.join(program, 'tinyclinic.wasm'), wasm);
  // The pack the web build was made from, as its CMake cache names it.
  const cache = fs.readFileSync(path.join(ROOT, 'build/web/CMakeCache.txt'), 'utf8');
  const from = cache.match(/^TC_PACK_DIR:PATH=(.*)$/m)[1];
  for (const n of fs.readdirSync(from)) {
    if (n !== 'groups.tsv') fs.symlinkSync(path.join(from, n), path.join(pack, n));
  }
  // The marks make the splash's and the last level's bundles differ from build to build.
  fs.writeFileSync(path.join(pack, 'build-mark.txt'), String(mark));
  fs.writeFileSync(path.join(pack, 'build-mark-level7.txt'), String(mark));
  const groups = fs.readFileSync(path.join(from, 'groups.tsv'), 'utf8').split('\n');
  const at = groups.findIndex((l) => l.endsWith('\tlevel7'));
  groups.splice(at, 0, 'build-mark-level7.txt\tlevel7');
  fs.writeFileSync(path.join(pack, 'groups.tsv'), `build-mark.txt\tsplash\n${groups.join('\n')}`);
  // The web build's rendered pictures and its WebP copies of them, instead of encoding them again.
  execFileSync(process.execPath, [path.join(ROOT, 'platform/web/make_site.js'), '--program', program,
    '--pack', pack, '--pictures', `${from}-pictures`, '--cache', path.join(ROOT, 'build/web'),
    '--site', path.join(ROOT, 'platform/web/site'), '--out', out], { stdio: 'ignore' });
  return { out, info: JSON.parse(fs.readFileSync(path.join(out, 'build.json'), 'utf8')) };
}

/// server.js on a free loopback port, serving whatever `root` (a symbolic link) points at.
async function serve(root) {
  const server = spawn(process.execPath, [path.join(ROOT, 'platform/web/server.js'), '--root', root,
    '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the server did not start')), 10000);
    server.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) { clearTimeout(timer); resolve(m[0]); }
    });
    server.on('exit', () => reject(new Error('the server stopped')));
  });
  return { url, stop: () => server.kill() };
}

/// Builds 1 and 2, made once for the tests below.
let builds = null;
function twoBuilds() {
  if (!builds) {
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'tc-update-'));
    builds = { tmp, one: makeBuild(path.join(tmp, '1'), 1), two: makeBuild(path.join(tmp, '2'), 2) };
  }
  return builds;
}
test.after(() => { if (builds) fs.rmSync(builds.tmp, { recursive: true, force: true }); });
/// Points the link `current` at `dir` in one step, as a deploy that swaps folders does.
function switchLink(current, dir) {
  fs.symlinkSync(dir, current + '.new');
  fs.renameSync(current + '.new', current);
}

test('a new build replaces the old one whole; an update that cannot finish keeps the old one', async () => {
  const { tmp, one, two } = twoBuilds();
  assert.notEqual(one.info.program.wasm, two.info.program.wasm);
  assert.notEqual(one.info.bundles[0].file, two.info.bundles[0].file);
  assert.equal(one.info.bundles[2].file, two.info.bundles[2].file, 'an unchanged bundle keeps its name');
  const level7 = two.info.bundles.find((b) => b.group === 'level7').file;
  assert.notEqual(one.info.bundles.find((b) => b.group === 'level7').file, level7);
  const current = path.join(tmp, 'current');
  const switchTo = (dir) => switchLink(current, dir);
  // Build 2 with its last level's bundle missing on the server: its update cannot finish.
  const broken = path.join(tmp, '2-broken');
  fs.cpSync(two.out, broken, { recursive: true });
  for (const f of [level7, level7 + '.gz']) fs.rmSync(path.join(broken, f), { force: true });

  switchTo(one.out);
  const server = await serve(current);
  const context = await shared.browser.newContext(PHONE);
  try {
    const page = await openPage(context, server.url);
    await waitFirstFrame(page);
    await waitOffline(page);
    let s = await state(page);
    assert.deepEqual([s.build, s.mark], [one.info.hash, '1']);

    // The update cannot finish: the page runs build 2 online, but build 1 stays whole offline.
    switchTo(broken);
    await page.reload();
    await waitFirstFrame(page);
    s = await state(page);
    assert.deepEqual([s.build, s.mark], [two.info.hash, '2']);
    await page.waitForTimeout(1500);
    await context.setOffline(true);
    await page.reload();
    await waitFirstFrame(page);
    s = await state(page);
    assert.deepEqual([s.build, s.mark], [one.info.hash, '1'], 'offline, build 1 runs whole');
    // (What the page got of build 2 may wait in a cache of its own for that build's worker.)
    assert.ok(s.caches['tinyclinic-' + one.info.hash].includes(one.info.program.wasm));
    await context.setOffline(false);

    // The whole of build 2: after one visit it replaces build 1, in the cache and offline.
    switchTo(two.out);
    await page.reload();
    await waitFirstFrame(page);
    await waitOffline(page);
    s = await state(page);
    assert.deepEqual([s.build, s.mark], [two.info.hash, '2']);
    const cached = s.caches['tinyclinic-' + two.info.hash];
    assert.ok(cached.includes(two.info.program.wasm) && !cached.includes(one.info.program.wasm));
    assert.ok(cached.includes(level7));
    await context.setOffline(true);
    await page.reload();
    await waitFirstFrame(page);
    s = await state(page);
    assert.deepEqual([s.build, s.mark], [two.info.hash, '2']);
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
  } finally {
    await context.close();
    server.stop();
  }
});

test('a build deployed while a level is on its way: the page moves to it at the scene change that needs it', async (t) => {
  const { tmp, one, two } = twoBuilds();
  const current = path.join(tmp, 'current-deploy');
  switchLink(current, one.out);
  const server = await serve(current);
  const proxy = await startProxy({ target: server.url, kbit: 200000, rttMs: 0, seconds: 120 });
  // Build 1's last level does not come through before the deploy; after it, that file is gone.
  const old7 = one.info.bundles.find((b) => b.group === 'level7').file;
  let deployed = false;
  proxy.fault((p) => (p === '/' + old7 && !deployed ? { drop: true } : null));
  const context = await shared.browser.newContext(PHONE);
  try {
    await context.addInitScript(() => { window.tinyclinicRetry = { firstMs: 200, maxMs: 800, stallMs: 1500 }; });
    const page = await openPage(context, proxy.url + '?start=levels&ads=none');
    await page.waitForFunction(() => tinyclinic.scene() === 'LevelScreen' && 'music' in tinyclinic.groupMs,
      null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => tinyclinic.build), one.info.hash);
    assert.equal(await page.evaluate(() => 'level7' in tinyclinic.groupMs), false);

    switchLink(current, two.out);
    deployed = true;
    await tapNode(page, 'buttons[6]');
    const tapped = Date.now();
    await page.waitForFunction((h) => window.tinyclinic && tinyclinic.build === h &&
      tinyclinic.scene() === 'KneeSurgeryCharView1' && tinyclinic.held().length === 0, two.info.hash,
    { timeout: 20000 });
    t.diagnostic(`the new build's level 7 ran ${((Date.now() - tapped) / 1000).toFixed(1)} s after the tap`);
    const s = await state(page);
    assert.equal(s.mark, '2');
    const q = new URL(page.url()).searchParams;
    assert.deepEqual([q.get('start'), q.get('level'), q.get('ads')], ['level', '7', 'none']);
    assert.equal(await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile('/pack/build-mark-level7.txt'))), '2');
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
  } finally {
    await context.close();
    await proxy.close();
    server.stop();
  }
});
