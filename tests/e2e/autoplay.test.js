// The page plays the whole game by itself with ?autoplay (from a level with ?autoplay=N), with
// the pointing hand over the game, and the first real touch or key hands the game over.
// run.sh serves the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { URL_BASE, ARTIFACTS, PHONE, TABLET, sharedBrowser, openPage } = require('./browser');

const shared = sharedBrowser();

async function open(device, query) {
  const context = await shared.browser.newContext(device);
  const page = await openPage(context, URL_BASE + query);
  await page.waitForFunction(() => window.tinyclinic && (tinyclinic.firstFrameMs || tinyclinic.failed),
    null, { timeout: 30000 });
  return { context, page };
}

const playing = (page) => page.evaluate(() => Module.ccall('tc_web_autoplay', 'number'));
const step = (page) => page.evaluate(() => tinyclinic.dump().step);

async function waitScene(page, scene, timeout) {
  await page.waitForFunction((s) => tinyclinic.scene() === s, scene, { timeout, polling: 100 });
}

test('?autoplay plays from the splash into the first level, and a touch takes over', async () => {
  const { context, page } = await open(PHONE, '?autoplay');
  assert.equal(await playing(page), 1);
  // The splash, the title and the level selection go by with no one touching.
  await waitScene(page, 'MainScreen', 20000);
  await waitScene(page, 'LevelScreen', 10000);
  await waitScene(page, 'LegPalmDoctorPlay', 10000);
  // The first splinter comes out (about 3 s into the level).
  await page.waitForFunction(() => tinyclinic.dump().nodes.some((n) => n.name === 'splinters[4]' && n.tag === 100),
    null, { timeout: 15000, polling: 100 });
  await page.screenshot({ path: path.join(ARTIFACTS, 'autoplay-phone.png') });

  const [x, y] = await page.evaluate(() => tinyclinic.designToPage(700, 500));
  await page.touchscreen.tap(x, y);
  await page.waitForFunction(() => Module.ccall('tc_web_autoplay', 'number') === 0, null, { timeout: 2000 });
  const at = await step(page);
  await page.waitForTimeout(4000);
  assert.equal(await step(page), at, 'nothing more is played once the player has the game');
  assert.equal(await page.evaluate(() => tinyclinic.scene()), 'LegPalmDoctorPlay');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('?autoplay=7 starts at the knee level on a tablet, and a key takes over', async () => {
  const { context, page } = await open(TABLET, '?autoplay=7');
  await waitScene(page, 'KneeSurgeryCharView1', 10000);
  assert.equal(await playing(page), 1);
  // The two leaves are tapped away first.
  await page.waitForFunction(() => tinyclinic.dump().step > 1, null, { timeout: 15000, polling: 100 });
  await page.screenshot({ path: path.join(ARTIFACTS, 'autoplay-tablet.png') });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.ccall('tc_web_autoplay', 'number') === 0, null, { timeout: 2000 });
  assert.deepEqual(page.errors, []);
  await context.close();
});
