// Browser tests of what phones and tablets do to the page: the banner squash at their sizes and
// pixel ratios, the page around the game, a lost WebGL context, hiding the page, rotation in the
// middle of a level, and zoom gestures. run.sh builds and serves the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const URL_BASE = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const ARTIFACTS = path.join(__dirname, 'artifacts');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// No GPU here: WebGL runs on the software rasteriser; sound may start without a gesture.
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required'];
const DEVICES = {
  phone: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  tablet: { viewport: { width: 1024, height: 1366 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
};

fs.mkdirSync(ARTIFACTS, { recursive: true });
let browser;
test.before(async () => {
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ARGS });
});
test.after(async () => {
  if (browser) await browser.close();
});

async function open(device, query = '') {
  const context = await browser.newContext(DEVICES[device]);
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(URL_BASE + query);
  await page.waitForFunction(() => window.tinyclinic && (tinyclinic.firstFrameMs || tinyclinic.failed),
    null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => tinyclinic.failed), null, 'the page reported a failure');
  return { context, page };
}

const host = (page) => page.evaluate(() => tinyclinic.host());
const dump = (page) => page.evaluate(() => tinyclinic.dump());

/// Waits until the running scene's layer has been squashed for the banner.
async function squashed(page) {
  await page.waitForFunction(() => {
    const h = tinyclinic.host();
    return h.ads && h.ads.banner > 0 && h.layout.layerScaleY < 1;
  }, null, { timeout: 10000, polling: 100 });
  return host(page);
}

/// Waits for `frames` animation frames (the game draws one per frame).
const frames = (page, n = 3) => page.evaluate((count) => new Promise((resolve) => {
  const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

/// A screenshot of the page decoded in the page: per screen-pixel row of `clip` (CSS pixels),
/// the share of near-black pixels and the mean colour.
async function rows(page, clip) {
  const png = await page.screenshot({ clip });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const out = [];
    for (let y = 0; y < c.height; y++) {
      let black = 0, r = 0, gr = 0, bl = 0;
      for (let x = 0; x < c.width; x++) {
        const i = (y * c.width + x) * 4;
        if (Math.max(d[i], d[i + 1], d[i + 2]) < 16) black++;
        r += d[i]; gr += d[i + 1]; bl += d[i + 2];
      }
      out.push({ black: black / c.width, rgb: [r / c.width, gr / c.width, bl / c.width] });
    }
    return out;
  }, png.toString('base64'));
}

/// The canvas on the page and the banner's lower edge (CSS pixels).
async function geometry(page) {
  const h = await host(page);
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  // The banner is reported in the launch screen's pixels and drawn at the same share of the view.
  r.bannerBottom = r.y + r.h * h.ads.banner / h.layout.deviceHeight;
  return r;
}

/// The scene shows right under the banner: no black band between them.
async function sceneUnderBanner(page, what) {
  const g = await geometry(page);
  const under = await rows(page, { x: g.x, y: Math.ceil(g.bannerBottom) + 1, width: g.w, height: 4 });
  for (const row of under) assert.ok(row.black < 0.05, `${what}: a black row under the banner (${row.black})`);
  const band = await rows(page, { x: g.x, y: g.y, width: g.w, height: g.h });
  let run = 0, longest = 0;
  for (const row of band) {
    run = row.black > 0.95 ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  assert.equal(longest, 0, `${what}: ${longest} black rows inside the game`);
}

test('the banner squash meets the banner at phone and tablet sizes, also after rotation', async (t) => {
  for (const device of Object.keys(DEVICES)) {
    await t.test(device, async () => {
      const { context, page } = await open(device, '?start=title');
      const h = await squashed(page);
      const canvasHeight = await page.evaluate(() => document.getElementById('canvas').height);
      // Launch read the view in the pixels the banner is reported in: the canvas's own.
      assert.equal(h.layout.deviceHeight, canvasHeight);
      assert.equal(h.ads.banner, Math.trunc(canvasHeight * 0.08));
      const expected = Math.fround(1 - Math.fround(h.ads.banner / h.layout.deviceHeight));
      assert.ok(Math.abs(h.layout.layerScaleY - expected) < 1e-5,
        `scale ${h.layout.layerScaleY}, expected ${expected}`);
      await sceneUnderBanner(page, device);
      await page.screenshot({ path: path.join(ARTIFACTS, `banner-${device}.png`) });

      // Turned to landscape and back: the squashed layer still meets the banner.
      const { width, height } = DEVICES[device].viewport;
      for (const size of [{ width: height, height: width }, { width, height }]) {
        await page.setViewportSize(size);
        await frames(page, 5);
        assert.equal((await host(page)).layout.layerScaleY, h.layout.layerScaleY);
        await sceneUnderBanner(page, `${device} at ${size.width} x ${size.height}`);
      }
      assert.deepEqual(page.errors, []);
      await context.close();
    });
  }
});

const mean = (list) => [0, 1, 2].map((c) => list.reduce((s, r) => s + r.rgb[c], 0) / list.length);
const distance = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

test('the bars of a tall phone continue the running scene and take no touches', async () => {
  const seen = {};
  for (const [scene, query] of [['MainScreen', '?start=title'], ['LegPalmDoctorPlay', '?start=level&level=1&ads=none']]) {
    const { context, page } = await open('phone', query);
    await page.waitForFunction((s) => tinyclinic.scene() === s, scene, { timeout: 10000 });
    await page.waitForTimeout(600);  // a few copies of the frame have reached the page
    const g = await geometry(page).catch(() => null) || await page.evaluate(() => {
      const b = document.getElementById('canvas').getBoundingClientRect();
      return { x: b.left, y: b.top, w: b.width, h: b.height };
    });
    assert.ok(g.y > 150, `the canvas leaves bars on a tall phone (${g.y})`);
    const top = await rows(page, { x: 0, y: 0, width: 390, height: Math.floor(g.y) });
    const bottom = await rows(page, { x: 0, y: Math.ceil(g.y + g.h), width: 390, height: Math.floor(844 - g.y - g.h) });
    for (const [name, bar] of [['top', top], ['bottom', bottom]]) {
      const worst = Math.max(...bar.map((r) => r.black));
      assert.ok(worst < 0.05, `${scene}: black in the ${name} bar (${worst})`);
    }
    // The bottom bar takes its colours from the lower part of the game, dimmed.
    const lower = await rows(page, { x: g.x, y: g.y + g.h * 0.75, width: g.w, height: g.h * 0.25 });
    const bar = mean(bottom), game = mean(lower).map((v) => v * 0.78);
    assert.ok(distance(bar, game) < 60, `${scene}: bar ${bar.map(Math.round)} against the scene ${game.map(Math.round)}`);
    seen[scene] = bar;
    await page.screenshot({ path: path.join(ARTIFACTS, `bars-${scene}.png`) });

    // Taps in the bars reach nothing; a tap on the game reaches it.
    await page.evaluate(() => {
      const real = Module._tc_web_touch;
      window.touchesSent = 0;
      Module._tc_web_touch = function (...a) { window.touchesSent++; return real.apply(this, a); };
    });
    await page.touchscreen.tap(195, g.y / 2);
    await page.touchscreen.tap(60, g.y + g.h + 80);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => window.touchesSent), 0, 'a tap in a bar reached the game');
    await page.touchscreen.tap(195, g.y + g.h / 2);
    await page.waitForFunction(() => window.touchesSent > 0, null, { timeout: 2000 });
    assert.deepEqual(page.errors, []);
    await context.close();
  }
  assert.ok(distance(seen.MainScreen, seen.LegPalmDoctorPlay) > 8, 'each scene colours its own bars');
});
