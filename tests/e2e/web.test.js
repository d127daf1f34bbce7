// Browser tests of the web build: the system's Chromium, driven by playwright-core, against the
// site served by platform/web/server.js. run.sh builds the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { URL_BASE, ARTIFACTS, PHONE, sharedBrowser, openPage, waitFirstFrame, dump, node } =
  require('./browser');
const shared = sharedBrowser();

/// Waits until `scene` runs and its node `name` shows on screen and has stopped moving.
async function settled(page, scene, name, timeout = 20000) {
  const handle = await page.waitForFunction(([s, n]) => {
    const d = tinyclinic.dump();
    const found = d.scene === s && d.nodes.find((x) => x.name === n);
    const onScreen = found && found.x >= 0 && found.x <= 768 && found.y >= 0 && found.y <= 1024;
    const shown = found && found.visible && found.scaleX > 0 && found.opacity > 0;
    return onScreen && shown && found.actions === 0 ? found : null;
  }, [scene, name], { timeout, polling: 100 });
  return handle.jsonValue();
}

async function tapDesign(page, x, y) {
  const [px, py] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [x, y]);
  await page.touchscreen.tap(px, py);
}

/// Waits for the demo ads' full-screen page, keeps a picture of it and taps its close button.
async function closeInterstitial(page, shotName) {
  await page.waitForFunction(() => tinyclinic.host().ads.page === 'interstitial', null, { timeout: 5000 });
  await shot(page, shotName);
  const close = (await page.evaluate(() => tinyclinic.host())).ads.close;
  const [cx, cy] = await page.evaluate(([x, y]) => tinyclinic.viewToPage(x, y),
    [close[0] + close[2] / 2, close[1] + close[3] / 2]);
  await page.touchscreen.tap(cx, cy);
  await page.waitForFunction(() => tinyclinic.host().ads.page === 'none', null, { timeout: 5000 });
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(ARTIFACTS, name + '.png') });
}

test('touches lead from the splash through the title and level selection to the first tool', async () => {
  const context = await shared.browser.newContext(PHONE);
  const page = await openPage(context);
  await waitFirstFrame(page);
  assert.equal(await page.evaluate(() => tinyclinic.scene()), 'QuillopLoadingScreen');
  assert.equal(await page.locator('#loading').isHidden(), true, 'the loading screen is gone');
  assert.equal(await page.locator('.bar').getAttribute('aria-valuenow'), '100');
  await shot(page, '1-splash');

  // The play button slides in once the bar has filled (about 8 s).
  const play = await settled(page, 'QuillopLoadingScreen', 'playButton', 20000);
  await shot(page, '2-splash-play');
  await tapDesign(page, play.x, play.y);
  // The first touch unlocks Web Audio; the title music was decoded by the browser.
  await page.waitForFunction(() => {
    const A = Module.tcAudio;
    return A.ctx.state === 'running' && A.music && A.music.buffer && A.music.buffer.duration > 0;
  }, null, { timeout: 10000 });

  // The splash's play button shows the demo overlay ad over the title.
  await closeInterstitial(page, '3-title-overlay-ad');
  const titlePlay = await settled(page, 'MainScreen', 'playButton');
  await shot(page, '4-title');
  await tapDesign(page, titlePlay.x, titlePlay.y);

  const level1 = await settled(page, 'LevelScreen', 'buttons[0]');
  await shot(page, '5-levels');
  await tapDesign(page, level1.x, level1.y);

  // The demo interstitial covers the level first; its close button takes the touch.
  await closeInterstitial(page, '6-level-interstitial');

  const tweezers = await settled(page, 'LegPalmDoctorPlay', 'tweezersTool');
  assert.deepEqual([tweezers.x, tweezers.y], [414, 145]);
  assert.equal((await dump(page)).step, 1);
  await shot(page, '7-level');

  // Pick the tweezers and drag them up and left: the tool leaves the tray with the finger (the
  // level's layer sits below the banner, so it moves in the layer's own points).
  const cdp = await context.newCDPSession(page);
  const at = (x, y) => page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [x, y]);
  const [sx, sy] = await at(414, 145);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: sx, y: sy }] });
  for (let i = 1; i <= 10; i++) {
    const [mx, my] = await at(414 - 11.4 * i, 145 + 15.5 * i);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: mx, y: my }] });
    await page.waitForTimeout(20);
  }
  const moved = await (await page.waitForFunction((panel) => {
    const t = tinyclinic.dump().nodes.find((n) => n.name === 'tweezersTool');
    return t.picture !== panel && t.x < 414 - 90 && t.y > 145 + 120 ? t : null;
  }, tweezers.picture, { timeout: 5000 })).jsonValue();
  assert.notEqual(moved.picture, tweezers.picture, 'the picked tool shows its hand picture');
  await shot(page, '8-tweezers-picked');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });

  assert.deepEqual(page.errors, [], 'no console errors');
  await context.close();
});

test('the canvas keeps 3:4 at the device pixel ratio, letterboxed with a hint on wide screens', async (t) => {
  const cases = [
    { name: 'phone portrait', viewport: { width: 390, height: 844 }, dpr: 3, css: [390, 520], hint: false },
    { name: 'tablet portrait', viewport: { width: 768, height: 1024 }, dpr: 2, css: [768, 1024], hint: false },
    { name: 'phone landscape', viewport: { width: 844, height: 390 }, dpr: 2, css: [292.5, 390], hint: true },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const context = await shared.browser.newContext({ viewport: c.viewport, deviceScaleFactor: c.dpr,
        hasTouch: true, isMobile: true });
      const page = await openPage(context);
      await waitFirstFrame(page);
      const got = await page.evaluate(() => {
        const cv = document.getElementById('canvas');
        const r = cv.getBoundingClientRect();
        return { w: r.width, h: r.height, left: r.left, top: r.top, pw: cv.width, ph: cv.height,
          hint: !document.getElementById('turn').hidden, touchAction: getComputedStyle(cv).touchAction };
      });
      assert.ok(Math.abs(got.w - c.css[0]) < 0.6 && Math.abs(got.h - c.css[1]) < 0.6,
        `css size ${got.w} x ${got.h}`);
      assert.ok(Math.abs(got.left - (c.viewport.width - got.w) / 2) < 0.6, 'centred across');
      assert.ok(Math.abs(got.top - (c.viewport.height - got.h) / 2) < 0.6, 'centred down');
      assert.equal(got.pw, Math.round(c.css[0] * c.dpr));
      assert.equal(got.ph, Math.round(c.css[1] * c.dpr));
      assert.equal(got.hint, c.hint);
      assert.equal(got.touchAction, 'none');
      if (c.hint) await shot(page, 'landscape');
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('Escape and the browser back gesture are the back key (on the splash it ends the game)', async (t) => {
  const ways = {
    Escape: (page) => page.keyboard.press('Escape'),
    'history back': (page) => page.evaluate(() => history.back()),
  };
  for (const [name, press] of Object.entries(ways)) {
    await t.test(name, async () => {
      const context = await shared.browser.newContext(PHONE);
      const page = await openPage(context);
      await waitFirstFrame(page);
      assert.equal(await page.locator('#again').isHidden(), true);
      await press(page);
      // The page then offers its play-again button (touch.test.js plays it).
      await page.locator('#again').waitFor({ state: 'visible', timeout: 5000 });
      assert.equal(await page.locator('#message').isHidden(), true);
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

test('without WebGL the page says so instead of starting', async () => {
  const context = await shared.browser.newContext(PHONE);
  await context.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  const page = await openPage(context);
  await page.locator('#message').waitFor({ state: 'visible', timeout: 10000 });
  assert.match(await page.locator('#message').textContent(), /WebGL/);
  assert.equal(await page.evaluate(() => tinyclinic.failed), 'webgl');
  await context.close();
});

test('the server sends the right types, gzip or brotli when asked, and nothing outside the site', async (t) => {
  const get = (p, headers = {}) => new Promise((resolve, reject) => {
    http.get(new URL(p, URL_BASE), { headers }, (res) => {
      res.resume();
      res.on('end', () => resolve(res));
    }).on('error', reject);
  });
  const info = JSON.parse(fs.readFileSync(path.join(__dirname, '../../build/web/site/build.json'), 'utf8'));
  const wasm = '/' + info.program.wasm;
  const types = [
    [wasm, 'application/wasm'],
    ['/sw.js', 'text/javascript'],
    ['/' + info.bundles[0].file, 'application/octet-stream'],
    ['/build.json', 'application/json'],
    ['/manifest.webmanifest', 'application/manifest+json'],
    ['/', 'text/html'],
  ];
  for (const [p, type] of types) {
    await t.test(p, async () => {
      const res = await get(p);
      assert.equal(res.statusCode, 200);
      assert.ok(res.headers['content-type'].startsWith(type), res.headers['content-type']);
    });
  }
  await t.test('gzip and brotli', async () => {
    assert.equal((await get(wasm, { 'Accept-Encoding': 'gzip' })).headers['content-encoding'], 'gzip');
    assert.equal((await get(wasm)).headers['content-encoding'], undefined);
    assert.equal((await get(wasm, { 'Accept-Encoding': 'gzip, br' })).headers['content-encoding'], 'br');
  });
  await t.test('outside the site', async () => {
    for (const p of ['/../server.js', '/%2e%2e/%2e%2e/CMakeLists.txt', '/missing.txt'])
      assert.equal((await get(p)).statusCode, 404, p);
  });
});

test('_headers gives each file of the build its caching, for static hosts', () => {
  const site = path.join(__dirname, '../../build/web/site');
  const info = JSON.parse(fs.readFileSync(path.join(site, 'build.json'), 'utf8'));
  const rules = {};
  let at = null;
  for (const line of fs.readFileSync(path.join(site, '_headers'), 'utf8').split('\n')) {
    if (/^\S/.test(line)) rules[at = line] = {};
    else if (line.trim()) rules[at][line.trim().split(':')[0]] = line.trim().replace(/^[^:]+:\s*/, '');
  }
  const immutable = 'public, max-age=31536000, immutable';
  for (const f of [info.program.wasm, info.program.rest, ...info.bundles.map((b) => b.file)])
    assert.equal(rules['/' + f]?.['Cache-Control'], immutable, f);
  for (const f of ['/', '/index.html', '/build.json', '/sw.js', '/manifest.webmanifest'])
    assert.equal(rules[f]?.['Cache-Control'], 'no-cache', f);
  // Every file of the site has its rule (a static host's default may be another).
  for (const f of fs.readdirSync(site).filter((n) => !/\.(br|gz)$/.test(n) && n !== '_headers'))
    assert.ok(rules['/' + f], `${f} has a rule`);
});

test('the manifest installs in portrait; the icons and favicons are our own, at their sizes', async () => {
  const context = await shared.browser.newContext(PHONE);
  const page = await context.newPage();
  const res = await page.goto(new URL('manifest.webmanifest', URL_BASE).href);
  const m = await res.json();
  assert.equal(m.display, 'standalone');
  assert.equal(m.orientation, 'portrait');
  const icon = (size, purpose) => m.icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
  const home = await context.newPage();
  await home.goto(URL_BASE + '?start=title');
  const links = await home.evaluate(() => Object.fromEntries([...document.querySelectorAll('link[rel~=icon], link[rel=apple-touch-icon]')]
    .map((l) => [l.rel + (l.sizes.value ? ' ' + l.sizes.value : ''), l.getAttribute('href')])));
  await home.close();
  const pictures = [
    [icon(192, 'any')?.src, 192], [icon(512, 'any')?.src, 512], [icon(512, 'maskable')?.src, 512],
    [links['apple-touch-icon'], 180], [links['icon 32x32'], 32], ['favicon.ico', 48],
  ];
  for (const [src, size] of pictures) {
    assert.ok(src, `an icon of ${size} px (${JSON.stringify(links)})`);
    const look = await page.evaluate(async (u) => {
      const img = await createImageBitmap(await (await fetch(u)).blob());
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const corner = g.getImageData(0, 0, 1, 1).data;
      return { w: img.width, h: img.height, cornerAlpha: corner[3] };
    }, new URL(src, URL_BASE).href);
    assert.deepEqual([look.w, look.h], [size, size], src);
    // A mask cuts into the maskable icon and iOS rounds its own: both fill out to the corners.
    const fullBleed = src === icon(512, 'maskable').src || src === links['apple-touch-icon'];
    assert.equal(look.cornerAlpha === 255, fullBleed, `${src}: corner alpha ${look.cornerAlpha}`);
  }
  assert.equal(links.icon, 'favicon.svg');
  await context.close();
});

test('the progress bar follows the bytes of the wasm and the splash bundle as they arrive', async () => {
  // A loopback server that trickles the big files out in 16 KiB pieces: one and a half seconds
  // for the program, which the page preloads while it still reads its own files.
  const site = path.join(__dirname, '../../build/web/site');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.css': 'text/css', '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    let p = new URL(req.url, 'http://x').pathname;
    if (p === '/') p = '/index.html';
    const file = path.join(site, path.basename(p));
    if (!fs.existsSync(file)) { res.writeHead(404); return res.end(); }
    const bytes = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': bytes.length });
    if (!/\.(wasm|pack)$/.test(file)) return res.end(bytes);
    let at = 0;
    const next = () => {
      if (res.destroyed) return;
      if (at >= bytes.length) return res.end();
      res.write(bytes.subarray(at, at + 16384));
      at += 16384;
      setTimeout(next, 40);
    };
    next();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const context = await shared.browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    // From the first answer on, not from the load event: the page's preloads hold that up.
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.tinyclinic, null, { timeout: 10000, polling: 10 });
    const seen = [];
    let label = '';
    for (let i = 0; i < 400 && !(await page.evaluate(() => tinyclinic.firstFrameMs)); i++) {
      seen.push(Number(await page.locator('.bar').getAttribute('aria-valuenow')));
      if (!label) label = (await page.locator('#loading-text').textContent()).match(/of [\d.]+ MB/)?.[0] || '';
      await page.waitForTimeout(25);
    }
    seen.push(Number(await page.locator('.bar').getAttribute('aria-valuenow')));  // as the game shows
    const total = await page.evaluate(async () => {
      const info = await (await fetch('build.json')).json();
      return info.program.wasmSize + info.bundles[0].size;
    });
    assert.ok(seen.some((v) => v > 5 && v < 60), `a part-way value was shown (${seen.join(' ')})`);
    for (let i = 1; i < seen.length; i++) assert.ok(seen[i] >= seen[i - 1], 'the bar never goes back');
    assert.equal(seen[seen.length - 1], 100);
    assert.equal(label, `of ${(total / 1048576).toFixed(1)} MB`);
  } finally {
    await context.close();
    server.close();
  }
});
