// The page plays the whole game by itself with ?autoplay (from a level with ?autoplay=N), with
// the pointing hand over the game, and the first real touch or key hands the game over.
// run.sh serves the site and sets TC_WEB_URL.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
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

// The whole game plays itself to the knee's end on every screen, its scenes, levels and steps
// in the order (and at the game times) of the native tool's autoplay at the same screen size.
// The moves are in design points: the screen changes where they land in pixels only. The page
// runs many game frames to each drawn one (&speed): drawing in software is nearly all the time,
// so at 256 a tablet plays the game through in a quarter of a minute on two cores (six minutes
// at 16).
const NATIVE = process.env.TC_NATIVE;
const VIEWPORTS = [
  ['phone at ratio 3', PHONE],
  ['phone at ratio 1', { ...PHONE, deviceScaleFactor: 1 }],
  ['landscape phone', { ...PHONE, viewport: { width: 844, height: 390 } }],
  ['tablet 820 x 1180', { ...TABLET, viewport: { width: 820, height: 1180 } }],
  ['tablet 1024 x 1366', TABLET]
];
const events = (log) => log.split('\n').filter((l) => /"type":"(scene|level|end)"/.test(l) ||
  /"type":"dump"/.test(l)).map((l) => l.replace(/,"nodes":.*$/, '}'));

function nativeLog(width, height) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tc-autoplay-')), 'native.jsonl');
  execFileSync(NATIVE, ['--headless', '--autoplay', '--window', `${width}x${height}`, '--log', out],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  const text = fs.readFileSync(out, 'utf8');
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return text;
}

async function playWholeGame(name, device) {
  const { context, page } = await open(device, '?autoplay&speed=256');
  let log = '';
  const started = Date.now();
  while (!/"type":"end"/.test(log)) {
    assert.ok(Date.now() - started < 15 * 60000, `${name}: no end after 15 minutes:\n${events(log).slice(-3).join('\n')}`);
    await page.waitForTimeout(1000);
    log += await page.evaluate(() => Module.ccall('tc_web_autoplay_log', 'string'));
  }
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await page.screenshot({ path: path.join(ARTIFACTS, `autoplay-end-${device.viewport.width}x${device.viewport.height}@${device.deviceScaleFactor}.png`) });
  assert.deepEqual(page.errors, []);
  await context.close();
  return { log, canvas };
}

test('?autoplay plays the whole game on phones and tablets as the native tool does', { skip: !NATIVE && 'TC_NATIVE names no native tool' }, async (t) => {
  // One screen at a time: several software-rendered pages at once starve each other.
  for (const [name, device] of VIEWPORTS) await t.test(name, async () => {
    const { log, canvas } = await playWholeGame(name, device);
    const got = events(log);
    assert.match(got.join('\n'), /"type":"end","reason":"script"/, `${name}: it did not play to its end`);
    assert.match(got.join('\n'), /"scene","name":"KneeSurgeryPlay"/);
    const want = events(nativeLog(canvas[0], canvas[1]));
    for (let i = 0; i < Math.max(want.length, got.length); i++) {
      assert.equal(got[i], want[i], `${name} (${canvas.join(' x ')} px): event ${i + 1} differs`);
    }
  });
});
