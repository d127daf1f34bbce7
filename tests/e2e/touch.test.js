// Browser tests of a child's hands on a phone, with real touch events: a second finger resting
// while the first drags a tool, a drag past the game into the bands around it, the back gesture
// on the splash and the one button that starts the game again, and a phone held sideways.
// run.sh serves the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { URL_BASE, ARTIFACTS, PHONE, sharedBrowser, openPage, waitFirstFrame, dump, node } =
  require('./browser');

const shared = sharedBrowser();

async function open(device, query) {
  const context = await shared.browser.newContext(device);
  const page = await openPage(context, URL_BASE + query);
  await waitFirstFrame(page);
  return { context, page };
}

/// The first level with its tweezers in the tray, and a CDP session for touch points.
async function levelOne() {
  const { context, page } = await open(PHONE, '?start=level&level=1&ads=none');
  await page.waitForFunction(() => {
    const n = tinyclinic.dump().nodes || [];
    const t = n.find((x) => x.name === 'tweezersTool');
    return t && t.actions === 0 && t.scaleX > 0.9;
  }, null, { timeout: 15000, polling: 100 });
  const cdp = await context.newCDPSession(page);
  const toPage = (x, y) => page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [x, y]);
  /// One touch event: `phase` and every finger down as {id, x, y} in design points.
  const touch = async (type, fingers) => {
    const touchPoints = [];
    for (const f of fingers) {
      const [x, y] = await toPage(f.x, f.y);
      touchPoints.push({ x, y, id: f.id, radiusX: 8, radiusY: 8, force: 1 });
    }
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  };
  const tool = async () => node(await dump(page), 'tweezersTool');
  return { context, page, touch, tool };
}

test('a second finger resting on the screen never takes the tool of the first', async () => {
  const { context, page, touch, tool } = await levelOne();
  const a = { id: 1, x: 414, y: 145 };
  await touch('touchStart', [a]);
  for (const y of [200, 260, 320]) await touch('touchMove', [{ ...a, y }]);
  const held = await tool();
  assert.ok(Math.abs(held.x - 414) < 2 && Math.abs(held.y - 320) < 2, `the tool follows the finger (${held.x}, ${held.y})`);

  // A second finger goes down far away and twitches, again and again.
  const b = { id: 2, x: 650, y: 800 };
  const first = { ...a, y: 320 };
  await touch('touchStart', [first, b]);
  for (let i = 0; i < 6; i++) await touch('touchMove', [first, { ...b, x: b.x + (i % 2 ? 4 : -4) }]);
  let now = await tool();
  assert.ok(Math.abs(now.x - 414) < 2 && Math.abs(now.y - 320) < 2, `the tool stayed with the first finger (${now.x}, ${now.y})`);
  // The first finger moves on with the second one resting: the tool goes with the first.
  await touch('touchMove', [{ ...a, x: 300, y: 400 }, b]);
  now = await tool();
  assert.ok(Math.abs(now.x - 300) < 2 && Math.abs(now.y - 400) < 2, `the first finger still drags it (${now.x}, ${now.y})`);
  await page.screenshot({ path: path.join(ARTIFACTS, 'two-fingers.png') });
  await touch('touchEnd', []);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a tool dragged past the game stays at its edge and comes back with the finger', async () => {
  const { context, page, touch, tool } = await levelOne();
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };
  });
  assert.ok(844 - rect.bottom > 100, 'a band below the game on a tall phone');
  await touch('touchStart', [{ id: 1, x: 414, y: 145 }]);
  await touch('touchMove', [{ id: 1, x: 414, y: 100 }]);
  // Into the band below the game (a design y below 0): pointer capture keeps the drag going.
  const cdpPoint = { id: 1, x: 414, y: -300 };
  await touch('touchMove', [cdpPoint]);
  let now = await tool();
  assert.ok(Math.abs(now.x - 414) < 2 && Math.abs(now.y) < 2, `at the game's lower edge (${now.x}, ${now.y})`);
  await page.screenshot({ path: path.join(ARTIFACTS, 'drag-into-band.png') });
  await touch('touchMove', [{ id: 1, x: 414, y: 1400 }]);  // past the top, through the game
  now = await tool();
  assert.ok(Math.abs(now.y - 1024) < 2, `at the game's upper edge (${now.x}, ${now.y})`);
  await touch('touchMove', [{ id: 1, x: 300, y: 500 }]);  // and back
  now = await tool();
  assert.ok(Math.abs(now.x - 300) < 2 && Math.abs(now.y - 500) < 2, `back with the finger (${now.x}, ${now.y})`);
  await touch('touchEnd', []);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('the back gesture on the splash ends the game, and one big button starts it again', async () => {
  const { context, page } = await open(PHONE, '?ads=none');
  await page.waitForFunction(() => tinyclinic.scene() === 'QuillopLoadingScreen', null, { timeout: 10000 });
  await page.goBack();  // the back gesture: the page's own history entry
  await page.waitForSelector('#again', { state: 'visible', timeout: 5000 });
  // A pictogram and nothing to read.
  const shown = await page.evaluate(() => {
    const visible = (e) => e && !e.hidden && getComputedStyle(e).display !== 'none' &&
      getComputedStyle(e).visibility !== 'hidden';
    const b = document.getElementById('again').getBoundingClientRect();
    return {
      message: visible(document.getElementById('message')),
      text: document.getElementById('again').innerText.trim(),
      size: Math.min(b.width, b.height)
    };
  });
  assert.equal(shown.message, false, 'no text message');
  assert.equal(shown.text, '');
  assert.ok(shown.size >= 150, `a big button (${shown.size} px)`);
  await page.screenshot({ path: path.join(ARTIFACTS, 'ended-phone.png') });
  await page.tap('#again');
  await page.waitForFunction(() => window.tinyclinic && tinyclinic.firstFrameMs, null, { timeout: 30000 });
  await page.waitForFunction(() => tinyclinic.scene() === 'QuillopLoadingScreen', null, { timeout: 10000 });
  assert.ok(new URL(page.url()).searchParams.get('ads') === 'none', 'the page keeps its ad choice');
  // Escape ends it the same way.
  await page.keyboard.press('Escape');
  await page.waitForSelector('#again', { state: 'visible', timeout: 5000 });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a phone held sideways shows a large rotate pictogram over the game', async () => {
  const { context, page } = await open({ ...PHONE, viewport: { width: 844, height: 390 } }, '?start=title');
  const turn = await page.evaluate(() => {
    const e = document.getElementById('turn');
    const r = e.getBoundingClientRect();
    const c = document.getElementById('canvas').getBoundingClientRect();
    return { hidden: e.hidden, text: e.innerText.trim(), w: r.width, h: r.height,
      overGame: r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top };
  });
  assert.equal(turn.hidden, false);
  assert.equal(turn.text, '', 'nothing to read');
  assert.ok(Math.min(turn.w, turn.h) >= 0.6 * 390, `large (${turn.w} x ${turn.h})`);
  assert.ok(turn.overGame, 'over the game');
  await page.screenshot({ path: path.join(ARTIFACTS, 'landscape-phone.png') });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.getElementById('turn').hidden, null, { timeout: 2000 });
  assert.deepEqual(page.errors, []);
  await context.close();
});
