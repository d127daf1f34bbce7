// Browser tests of what phones and tablets do to the page: the banner squash at their sizes and
// pixel ratios, the page around the game, a lost WebGL context, hiding the page, rotation in the
// middle of a level, and zoom gestures. run.sh builds and serves the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { URL_BASE, ARTIFACTS, ARGS, PHONE, TABLET, sharedBrowser, openPage, waitFirstFrame, dump } =
  require('./browser');

// Sound may start without a gesture here.
const shared = sharedBrowser([...ARGS, '--autoplay-policy=no-user-gesture-required']);
const DEVICES = { phone: PHONE, tablet: TABLET };

async function open(device, query = '') {
  const context = await shared.browser.newContext(DEVICES[device]);
  const page = await openPage(context, URL_BASE + query);
  await waitFirstFrame(page);
  return { context, page };
}

const host = (page) => page.evaluate(() => tinyclinic.host());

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

/// The canvas on the page (CSS pixels).
const canvasRect = (page) => page.evaluate(() => {
  const b = document.getElementById('canvas').getBoundingClientRect();
  return { x: b.left, y: b.top, w: b.width, h: b.height };
});

/// The canvas on the page and the banner's lower edge (CSS pixels).
async function geometry(page) {
  const h = await host(page);
  const r = await canvasRect(page);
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
      assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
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
    // The host's copy of the scene has reached the page.
    await page.waitForFunction(() => document.getElementById('backdrop').width > 0, null, { timeout: 5000 });
    await frames(page, 3);
    const g = await canvasRect(page);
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
      // The program's export replaces itself on its first call: count through a property.
      let real = Module._tc_web_touch;
      window.touchesSent = 0;
      Object.defineProperty(Module, '_tc_web_touch', { configurable: true, set: (f) => { real = f; },
        get: () => (...a) => { window.touchesSent++; return real(...a); } });
    });
    await page.touchscreen.tap(195, g.y / 2);
    await page.touchscreen.tap(60, g.y + g.h + 80);
    await page.waitForTimeout(100);
    assert.equal(await page.evaluate(() => window.touchesSent), 0, 'a tap in a bar reached the game');
    await page.touchscreen.tap(195, g.y + g.h / 2);
    await page.waitForFunction(() => window.touchesSent > 0, null, { timeout: 2000 });
    assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
    await context.close();
  }
  assert.ok(distance(seen.MainScreen, seen.LegPalmDoctorPlay) > 8, 'each scene colours its own bars');
});

/// Decodes two screenshots in the page and returns their mean difference per channel (0..255)
/// on a coarse grid.
async function difference(page, a, b) {
  return page.evaluate(async ([x, y]) => {
    const small = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 39;
      c.height = 52;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0, c.width, c.height);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const [p, q] = [await small(x), await small(y)];
    let sum = 0;
    for (let i = 0; i < p.length; i++) if (i % 4 !== 3) sum += Math.abs(p[i] - q[i]);
    return sum / (p.length * 3 / 4);
  }, [a.toString('base64'), b.toString('base64')]);
}

/// The state of a level that must survive: scene, step and every named node.
async function levelState(page) {
  const d = await dump(page);
  return { scene: d.scene, step: d.step, nodes: d.nodes };
}

/// The same level, step and nodes; nodes that were moving (an action on them) at either moment
/// are left out, they may be anywhere on their way.
function assertSameLevel(after, before) {
  assert.equal(after.scene, before.scene);
  assert.equal(after.step, before.step);
  const still = (list) => new Map(list.filter((n) => n.actions === 0).map(({ actions, ...n }) => [n.name, n]));
  const [a, b] = [still(after.nodes), still(before.nodes)];
  const both = [...b.keys()].filter((k) => a.has(k));
  assert.ok(both.length > 20, `only ${both.length} nodes at rest in both`);
  for (const k of both) assert.deepEqual(a.get(k), b.get(k), k);
}

/// Puts a finger on the first level's tweezers and keeps it there once the level has picked them
/// (they show their in-hand picture). Their hint moves them now and then, and a moving tool is
/// not picked: then the finger lifts and tries again.
async function pickTweezers(page, cdp) {
  const tweezers = () => page.evaluate(() => tinyclinic.dump().nodes.find((n) => n.name === 'tweezersTool'));
  for (let attempt = 0; attempt < 10; attempt++) {
    await page.waitForFunction(() => {
      const d = tinyclinic.dump();
      const t = d.scene === 'LegPalmDoctorPlay' && d.nodes.find((n) => n.name === 'tweezersTool');
      return t && t.actions === 0 && t.x === 414 && t.y === 145;
    }, null, { timeout: 20000, polling: 50 });
    const home = (await tweezers()).picture;
    const [x, y] = await page.evaluate(() => tinyclinic.designToPage(414, 145));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await frames(page, 3);
    if ((await tweezers()).picture !== home) return;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(300);
  }
  assert.fail('the tweezers could not be picked');
}

test('a lost WebGL context comes back with its pictures and the level goes on', async () => {
  const { context, page } = await open('phone', '?start=level&level=1&ads=none');
  await page.waitForFunction(() => tinyclinic.scene() === 'LegPalmDoctorPlay', null, { timeout: 10000 });
  // The level has settled once its first hint shows (the hand on the tweezers): from then on
  // nothing changes until a finger comes.
  await page.waitForFunction(() => {
    const hand = tinyclinic.dump().nodes.find((n) => n.name === 'handHint');
    return hand && hand.actions > 0;
  }, null, { timeout: 15000 });
  await page.waitForTimeout(300);
  const r = await canvasRect(page);
  const g = { x: r.x, y: r.y, width: r.w, height: r.h };
  const before = await page.screenshot({ clip: g });
  const state = await levelState(page);

  // The browser decodes the pictures (Module.tcPictures, platform/web/web_pictures.cpp).
  const decodedBefore = await page.evaluate(() => Module.tcPictures.next);
  const lost = await page.evaluate(() => new Promise((resolve) => {
    const gl = document.getElementById('canvas').getContext('webgl');
    window.ext = gl.getExtension('WEBGL_lose_context');
    Module.onContextRestored = () => { window.restored = true; };
    document.getElementById('canvas').addEventListener('webglcontextlost', () => resolve(gl.isContextLost()), { once: true });
    window.ext.loseContext();
  }));
  assert.equal(lost, true);
  await page.waitForTimeout(300);  // frames come and go without a context
  assert.equal(await page.evaluate(() => tinyclinic.scene()), 'LegPalmDoctorPlay');

  await page.evaluate(() => window.ext.restoreContext());
  await page.waitForFunction(() => window.restored === true, null, { timeout: 5000 });
  await frames(page, 5);
  const after = await page.screenshot({ clip: g });
  fs.writeFileSync(path.join(ARTIFACTS, 'context-restored.png'), after);
  const diff = await difference(page, before, after);
  assert.ok(diff < 6, `the frame after the restore differs from the one before by ${diff.toFixed(1)}`);
  assertSameLevel(await levelState(page), state);
  // Its pictures were decoded again from the files, and no decoded copy stays once on the GPU.
  const pictures = await page.evaluate(() => ({ next: Module.tcPictures.next,
    held: Object.keys(Module.tcPictures.list).length }));
  assert.ok(pictures.next > decodedBefore, 'the browser decoded the level\'s pictures again');
  assert.equal(pictures.held, 0, 'decoded pictures kept after they went to the GPU');

  // The restored game still takes a finger: the tweezers leave the tray with it.
  const at = (x, y) => page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [x, y]);
  const cdp = await context.newCDPSession(page);
  await pickTweezers(page, cdp);
  for (let i = 1; i <= 8; i++) {
    const [mx, my] = await at(414 - 12 * i, 145 + 20 * i);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: mx, y: my }] });
    await page.waitForTimeout(20);
  }
  await page.waitForFunction(() => {
    const t = tinyclinic.dump().nodes.find((n) => n.name === 'tweezersTool');
    return t.y > 145 + 100;
  }, null, { timeout: 5000 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
  await context.close();
});

test('sound stops while the page is hidden and comes back when it shows again', async () => {
  const { context, page } = await open('phone', '?start=title');
  const audio = () => page.evaluate(() => {
    const A = Module.tcAudio;
    return { state: A.ctx.state, music: !!(A.music && A.music.src && !A.music.paused), time: A.ctx.currentTime,
      game: tinyclinic.dump().nodes.length };
  });
  await page.waitForFunction(() => {
    const A = Module.tcAudio;
    return A && A.ctx.state === 'running' && A.music && A.music.src;
  }, null, { timeout: 10000 });
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);

  await setHidden(true);
  await page.waitForFunction(() => Module.tcAudio.ctx.state === 'suspended', null, { timeout: 5000 });
  const away = await audio();
  await page.waitForTimeout(400);
  assert.equal((await audio()).time, away.time, 'the audio clock stands still while hidden');

  await setHidden(false);
  await page.waitForFunction(() => Module.tcAudio.ctx.state === 'running', null, { timeout: 5000 });
  await page.waitForTimeout(300);
  const back = await audio();
  assert.equal(back.music, true, 'the music plays again');
  assert.ok(back.time > away.time, 'the audio clock runs again');
  assert.equal(await page.evaluate(() => tinyclinic.scene()), 'MainScreen');
  assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
  await context.close();
});

test('turning the phone in the middle of a drag keeps the level and the finger', async () => {
  const { context, page } = await open('phone', '?start=level&level=1&ads=none');
  await page.waitForFunction(() => tinyclinic.scene() === 'LegPalmDoctorPlay', null, { timeout: 10000 });
  const at = (x, y) => page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [x, y]);
  const tool = async () => (await dump(page)).nodes.find((n) => n.name === 'tweezersTool');
  const cdp = await context.newCDPSession(page);
  const move = async (x, y) => {
    const [mx, my] = await at(x, y);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: mx, y: my }] });
    await frames(page, 2);
  };
  await pickTweezers(page, cdp);
  for (let i = 1; i <= 6; i++) await move(414 - 10 * i, 145 + 25 * i);
  const held = await (await page.waitForFunction(() => {
    const t = tinyclinic.dump().nodes.find((n) => n.name === 'tweezersTool');
    return t.y > 145 + 100 ? t : null;
  }, null, { timeout: 5000, polling: 50 })).jsonValue();
  const offset = [held.x - 354, held.y - 295];
  const state = await levelState(page);

  for (const size of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
    await page.setViewportSize(size);
    await frames(page, 3);
    // The same design point under the finger in the new layout moves the tool the same way.
    await move(300, 420);
    const t = await tool();
    assert.ok(Math.abs(t.x - 300 - offset[0]) < 3 && Math.abs(t.y - 420 - offset[1]) < 3,
      `at ${size.width} x ${size.height} the tool is at ${t.x}, ${t.y}`);
    await move(354, 295);
    assert.equal((await levelState(page)).step, state.step);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 3);
  const after = await levelState(page);
  assert.equal(after.scene, state.scene);
  assert.equal(after.step, state.step);
  assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
  await context.close();
});

test('pinch and double-tap zoom stay off on the game and around it', async () => {
  const context = await shared.browser.newContext(DEVICES.phone);
  // The same gesture on a page that allows zoom does zoom: the gesture itself works here.
  const control = await context.newPage();
  await control.setContent('<meta name="viewport" content="width=device-width, initial-scale=1"><p>zoomable</p>');
  let cdp = await context.newCDPSession(control);
  await cdp.send('Input.synthesizePinchGesture', { x: 195, y: 420, scaleFactor: 2, gestureSourceType: 'default' });
  assert.ok(await control.evaluate(() => visualViewport.scale) > 1.5, 'the control page zoomed');
  await control.close();

  const { page } = await open('phone', '?start=title&ads=none');
  cdp = await context.newCDPSession(page);
  for (const [x, y] of [[195, 420], [195, 80], [195, 770]]) {  // the game, the top and bottom bars
    await cdp.send('Input.synthesizePinchGesture', { x, y, scaleFactor: 2.5, gestureSourceType: 'default' });
    await cdp.send('Input.synthesizeTapGesture', { x, y, tapCount: 2, gestureSourceType: 'touch' });
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => visualViewport.scale), 1, `zoomed at ${x}, ${y}`);
    // Where a finger lands, the browser is told to leave every gesture to the page.
    assert.equal(await page.evaluate(([a, b]) => getComputedStyle(document.elementFromPoint(a, b)).touchAction, [x, y]), 'none');
  }
  assert.deepEqual(page.errors, [], `console errors: ${page.errors.join(' | ')}`);
  await context.close();
});
