// Bundles that do not arrive as they should: the proxy cuts, stalls, drops and swaps the answers
// for level 1's bundle. A connection problem is resumed where it stopped; a wrong answer is
// refused and fetched whole again; the page says which of the two it is; the other bundles keep
// coming; and the child always gets back to the level selection.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { URL_BASE, ARTIFACTS, PHONE, sharedBrowser, openPage, waitFirstFrame, tapNode } = require('./browser');
const { startProxy } = require('./proxy');

const SITE = path.join(__dirname, '../../build/web/site');
const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
const bundle = (group) => info.bundles.find((b) => b.group === group);
const LEVEL1 = bundle('level1');
const LEVEL2 = bundle('level2');
const shared = sharedBrowser();
// Short pauses, so that each case ends in a few seconds.
const RETRY = { firstMs: 200, maxMs: 800, stallMs: 1500 };

/// A page opened with `query` through a fast proxy whose answers `fault(path, hit)` spoils.
/// Without `worker`, the service worker is kept out (its own downloads would mix with the page's).
async function openThrough(query, fault, t, worker = false) {
  const proxy = await startProxy({ target: URL_BASE, kbit: 200000, rttMs: 0, seconds: 120 });
  proxy.fault(fault);
  const context = await shared.browser.newContext({ ...PHONE, serviceWorkers: worker ? 'allow' : 'block' });
  t.after(async () => {
    await context.close();
    await proxy.close();
  });
  await context.addInitScript((r) => { window.tinyclinicRetry = r; }, RETRY);
  const page = await openPage(context, proxy.url + query);
  return { page, proxy, context };
}

/// The level selection, with level 1's bundle spoiled by `fault(hit)`.
async function levelsThrough(fault, t, worker = false) {
  const opened = await openThrough('?start=levels&ads=none',
    (p, hit) => (p === '/' + LEVEL1.file ? fault(hit) : null), t, worker);
  await opened.page.waitForFunction(() => tinyclinic.scene() === 'LevelScreen', null, { timeout: 20000 });
  return opened;
}

const tapLevel = (page, level) => tapNode(page, `buttons[${level - 1}]`);

const level1Requests = (proxy) => proxy.requests.filter((r) => r.path === '/' + LEVEL1.file);
const levelOpens = (page) => page.waitForFunction(() => tinyclinic.scene() === 'LegPalmDoctorPlay' &&
  tinyclinic.held().length === 0, null, { timeout: 15000 });

test('the program\'s parts and the splash\'s bundle come through a page, a cut, a 404 and other bytes',
  { timeout: 60000 }, async (t) => {
    // The answers of the first tries, by path.
    const spoiled = {
      ['/' + info.program.wasm]: [{ path: '/' }, { cutAt: info.program.wasmSize >> 2 }],
      ['/' + info.bundles[0].file]: [{ status: 404 }],
      ['/' + info.program.rest]: [{ path: '/' + info.program.wasm }],
    };
    const { page, proxy } = await openThrough('', (p, hit) => (spoiled[p] || [])[hit - 1] || null, t);
    await waitFirstFrame(page);
    assert.equal(await page.evaluate(() => tinyclinic.scene()), 'QuillopLoadingScreen');
    await page.waitForFunction(() => tinyclinic.restMs > 0, null, { timeout: 20000 });
    for (const [p, wrong] of Object.entries(spoiled)) {
      const asked = proxy.requests.filter((r) => r.path === p).length;
      assert.ok(asked > wrong.length, `${p} was asked for ${asked} times`);
    }
    // The browser's word on the 404, and nothing else.
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
  });

test('a download the connection cuts is resumed where it stopped', { timeout: 60000 }, async (t) => {
  const half = LEVEL1.size >> 1;
  const cases = [
    ['closed half way', (hit) => (hit === 1 ? { cutAt: half } : null)],
    ['stalled half way', (hit) => (hit === 1 ? { stallAt: half } : null)],
    ['closed before any answer, twice', (hit) => (hit <= 2 ? { drop: true } : null)],
  ];
  for (const [name, fault] of cases) {
    await t.test(name, async (t) => {
      const { page, proxy } = await levelsThrough(fault, t);
      await page.waitForFunction(() => 'level1' in tinyclinic.groupMs, null, { timeout: 15000 });
      const ranges = level1Requests(proxy).map((r) => r.range);
      if (fault(1).drop) {
        assert.deepEqual(ranges.filter(Boolean), [], 'nothing came: the whole file again');
      } else {
        // The cut answer was compressed or not; the resumed one asks for the file's own bytes
        // from what had come (a stalled one once the stall is given up).
        const from = ranges.map((r) => Number(/^bytes=(\d+)-$/.exec(r || '')?.[1])).filter((n) => n > 0);
        assert.equal(from.length, 1, ranges.join(' '));
        assert.ok(from[0] < LEVEL1.size, ranges.join(' '));
      }
      await tapLevel(page, 1);
      await levelOpens(page);
      assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
    });
  }
});

test('a wrong answer is refused, told apart from a lost connection, and fetched again whole',
  { timeout: 60000 }, async (t) => {
    const cases = [
      ['404', { status: 404 }],
      ['the page instead of the bundle', { path: '/' }],
      ['another bundle under its name', { path: '/' + LEVEL2.file }],
      ['one byte changed (its hash is not its name\'s)', { flip: LEVEL1.size - 10 }],
      ['half the file, as if that were all', { truncate: LEVEL1.size >> 1 }],
      ['a server error', { status: 503 }],
    ];
    for (const [name, wrong] of cases) {
      await t.test(name, async (t) => {
        // Wrong three times, then right.
        const { page, proxy } = await levelsThrough((hit) => (hit <= 3 ? wrong : null), t);
        await tapLevel(page, 1);
        await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
        await page.waitForFunction(() => /did not come through right/.test(
          document.getElementById('loading-text').textContent), null, { timeout: 10000 });
        await levelOpens(page);
        const asked = level1Requests(proxy);
        assert.ok(asked.length >= 4, `${asked.length} requests`);
        for (const r of asked.slice(1)) {
          assert.equal(r.range, null, 'a wrong answer is not resumed');
          assert.ok(r.noCache, 'a try again goes past the HTTP cache');
        }
        assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
      });
    }
  });

test('with one bundle wrong for good, the others come, the worker registers, and back works',
  { timeout: 60000 }, async (t) => {
    const { page } = await levelsThrough(() => ({ path: '/' + LEVEL2.file }), t, true);
    await tapLevel(page, 1);
    await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
    // The bundles after it arrive while it is tried again and again.
    await page.waitForFunction(() => 'music' in tinyclinic.groupMs, null, { timeout: 20000 });
    const state = await page.evaluate(async () => ({
      groups: Object.keys(tinyclinic.groupMs),
      level1: tinyclinic.downloads().find((d) => /^level1\./.test(d.file)),
      worker: !!(await tinyclinic.serviceWorker),
      text: document.getElementById('loading-text').textContent,
    }));
    assert.deepEqual(state.groups.sort(), info.bundles.map((b) => b.group).filter((g) => g !== 'level1').sort());
    assert.equal(state.level1.problem, 'wrong');
    assert.ok(state.level1.tries >= 2, `${state.level1.tries} tries`);
    assert.ok(state.worker, 'the service worker is registered');
    assert.match(state.text, /did not come through right/);
    assert.ok(!/connection/i.test(state.text), state.text);
    // The worker's install refuses the wrong answer too: it keeps nothing of it and does not
    // become the page's worker with a cache that would hand it out for ever.
    const worker = await page.evaluate(async (f) => {
      const reg = await tinyclinic.serviceWorker;
      for (let i = 0; i < 100 && reg.installing; i++) await new Promise((r) => setTimeout(r, 100));
      const holding = [];
      for (const k of await caches.keys()) if (await (await caches.open(k)).match(f)) holding.push(k);
      return { active: !!reg.active, holding };
    }, LEVEL1.file);
    assert.deepEqual(worker, { active: false, holding: [] });
    await page.screenshot({ path: path.join(ARTIFACTS, 'download-wrong.png') });

    // The back button on the loading screen, and the back key, lead back to the level selection,
    // whose buttons work again.
    for (const leave of [() => page.locator('#loading-back').tap(), () => page.keyboard.press('Escape')]) {
      await leave();
      await page.locator('#loading').waitFor({ state: 'hidden', timeout: 5000 });
      assert.equal(await page.evaluate(() => tinyclinic.scene()), 'LevelScreen');
      assert.deepEqual(await page.evaluate(() => tinyclinic.held()), []);
      await tapLevel(page, 1);
      await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
    }
    await page.locator('#loading-back').tap();
    await page.locator('#loading').waitFor({ state: 'hidden', timeout: 5000 });
    await tapLevel(page, 2);
    await page.waitForFunction(() => tinyclinic.scene() === 'LegNailDoctorPlay', null, { timeout: 10000 });
    assert.deepEqual(page.errors.filter((e) => !/Failed to load resource/.test(e)), []);
  });

test('offline, the page waits for the connection and goes on as soon as it is back',
  { timeout: 60000 }, async (t) => {
    // Level 1's bundle hangs half way until the connection comes back.
    let back = false;
    const { page, context } = await levelsThrough(() => (back ? null : { stallAt: LEVEL1.size >> 1 }), t);
    await tapLevel(page, 1);
    await page.locator('#loading').waitFor({ state: 'visible', timeout: 5000 });
    await context.setOffline(true);
    await page.waitForFunction(() => document.getElementById('loading-text').textContent ===
      'Waiting for the connection\u2026', null, { timeout: 10000 });
    back = true;
    await context.setOffline(false);
    await levelOpens(page);
    assert.deepEqual(page.errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)), []);
  });
