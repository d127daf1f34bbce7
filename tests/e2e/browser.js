// What the browser tests share: the system's Chromium driven by playwright-core, the phone and
// tablet they play on, pages that record their errors, and the game's test hook.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const URL_BASE = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const ARTIFACTS = path.join(__dirname, 'artifacts');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// Headless Chromium has no GPU here: WebGL runs on the software rasteriser.
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const TABLET = { viewport: { width: 1024, height: 1366 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

fs.mkdirSync(ARTIFACTS, { recursive: true });

/// Chromium with `args`.
const launch = (args = ARGS) => chromium.launch({ executablePath: CHROMIUM, args });

/// One Chromium for all the tests of a file: started before them, closed after. The returned
/// object's `browser` is it.
function sharedBrowser(args = ARGS) {
  const shared = { browser: null };
  test.before(async () => { shared.browser = await launch(args); });
  test.after(async () => { if (shared.browser) await shared.browser.close(); });
  return shared;
}

/// A page that records console errors and uncaught exceptions in `page.errors`.
async function openPage(context, url = URL_BASE) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url);
  return page;
}

/// Waits for the game's first frame; fails if the page reported a failure instead.
async function waitFirstFrame(page) {
  await page.waitForFunction(() => window.tinyclinic && (tinyclinic.firstFrameMs || tinyclinic.failed),
    null, { timeout: 30000 });
  assert.equal(await page.evaluate(() => tinyclinic.failed), null, 'the page reported a failure');
}

/// Taps the running scene's node `name` once it stands still (design coordinates to the page's).
async function tapNode(page, name) {
  const handle = await page.waitForFunction((n) => {
    const b = tinyclinic.dump().nodes.find((x) => x.name === n);
    return b && b.actions === 0 ? b : null;
  }, name, { timeout: 10000 });
  const b = await handle.jsonValue();
  const [x, y] = await page.evaluate(([a, c]) => tinyclinic.designToPage(a, c), [b.x, b.y]);
  await page.touchscreen.tap(x, y);
}

/// The running scene's dump, and a named node in it.
const dump = (page) => page.evaluate(() => tinyclinic.dump());
const node = (d, name) => d.nodes.find((n) => n.name === name);

module.exports = { URL_BASE, ARTIFACTS, CHROMIUM, ARGS, PHONE, TABLET, launch, sharedBrowser,
  openPage, waitFirstFrame, tapNode, dump, node };
