// Download and start-up figures of the web build (a benchmark, not a test: it reports, it never
// fails on time). The sizes of what the page downloads, raw, gzipped and as served, by bundle; then, in
// headless Chromium at phone size, cold (empty cache, no service worker):
//   through proxy.js at slow 4G (1.6 Mbit/s, 150 ms round trip), a child going straight in:
//     the splash's first frame; the wait after the splash's play button until the title runs;
//     the wait after level 1's button until the level runs; every bundle in and the service
//     worker holding the whole build (offline play ready);
//   on loopback: the first frame, cold and warm (service worker).
//   TC_WEB_URL=http://127.0.0.1:PORT/ node budget.js [throttled runs] [loopback runs]
//   (tests/e2e/run.sh --budget)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { startProxy, SLOW_4G } = require('./proxy');

const URL_BASE = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const SITE = path.join(__dirname, '../../build/web/site');
const THROTTLED_RUNS = Number(process.argv[2] || 1);
const LOOPBACK_RUNS = Number(process.argv[3] || 5);
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kib = (x) => (x / 1024).toFixed(1).padStart(9);

/// Sizes raw, gzipped and as served to a browser that takes brotli (the site's .br copy when
/// there is one, else gzip).
function sizes() {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  const rows = [['index.html'], ['style.css'], ['app.js'], ['build.json'], [info.program.js],
    [info.program.wasm], ...info.bundles.map((b) => [b.file, b.group]), ['icon-192.png']];
  const sum = { raw: 0, gz: 0, served: 0 }, first = { gz: 0, served: 0 };
  console.log('file                            raw KiB   gzip KiB served KiB');
  for (const [f, group] of rows) {
    const bytes = fs.readFileSync(path.join(SITE, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    const br = path.join(SITE, f + '.br');
    const served = fs.existsSync(br) ? fs.statSync(br).size : gz;
    sum.raw += bytes.length;
    sum.gz += gz;
    sum.served += served;
    if (!group || group === info.bundles[0].group) {
      first.gz += gz;
      first.served += served;
    }
    console.log(`${(group ? `${group} bundle` : f).padEnd(28)} ${kib(bytes.length)}  ${kib(gz)}  ${kib(served)}`);
  }
  console.log(`${'whole game'.padEnd(28)} ${kib(sum.raw)}  ${kib(sum.gz)}  ${kib(sum.served)}`);
  console.log(`${'before the splash shows'.padEnd(28)} ${''.padStart(9)}  ${kib(first.gz)}  ${kib(first.served)}`);
  return info;
}

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const s = (ms) => (ms / 1000).toFixed(2) + ' s';

/// Waits until the node `name` of `scene` stands still on screen; its dump entry.
async function settled(page, scene, name, timeout) {
  const h = await page.waitForFunction(([sc, n]) => {
    const d = tinyclinic.dump();
    const f = d.scene === sc && d.nodes.find((x) => x.name === n);
    return f && f.visible && f.opacity > 0 && f.actions === 0 && f.y >= 0 && f.y <= 1024 ? f : null;
  }, [scene, name], { timeout, polling: 50 });
  return h.jsonValue();
}

async function tap(page, node) {
  const [x, y] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [node.x, node.y]);
  await page.touchscreen.tap(x, y);
  return page.evaluate(() => performance.now());
}

/// Waits until `scene` runs with nothing held; the page's clock then.
async function runs(page, scene, timeout) {
  await page.waitForFunction((sc) => tinyclinic.scene() === sc && tinyclinic.held().length === 0,
    scene, { timeout, polling: 20 });
  return page.evaluate(() => performance.now());
}

async function throttledRun(browser, url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(url + '?ads=none');
  const t = {};
  await page.waitForFunction(() => window.tinyclinic && (tinyclinic.firstFrameMs || tinyclinic.failed),
    null, { timeout: 120000, polling: 20 });
  t.firstFrame = await page.evaluate(() => tinyclinic.firstFrameMs);
  // Straight in: each button as soon as it stands still.
  const play = await settled(page, 'QuillopLoadingScreen', 'playButton', 120000);
  const tapPlay = await tap(page, play);
  t.splashPlay = tapPlay;
  t.titleWait = (await runs(page, 'MainScreen', 120000)) - tapPlay;
  const titlePlay = await settled(page, 'MainScreen', 'playButton', 120000);
  const tapTitle = await tap(page, titlePlay);
  await runs(page, 'LevelScreen', 120000);
  const level1 = await settled(page, 'LevelScreen', 'buttons[0]', 120000);
  const tapLevel = await tap(page, level1);
  t.levelTap = tapLevel;
  t.levelWait = (await runs(page, 'LegPalmDoctorPlay', 120000)) - tapLevel;
  t.titleTap = tapTitle;
  // Offline play ready: every bundle in and the worker active with the whole build in its cache.
  await page.waitForFunction(() => tinyclinic.allLoadedMs, null, { timeout: 180000, polling: 100 });
  await page.evaluate(async () => {
    await tinyclinic.serviceWorker;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  t.offline = await page.evaluate(() => performance.now());
  t.groups = await page.evaluate(() => tinyclinic.groupMs);
  t.allLoaded = await page.evaluate(() => tinyclinic.allLoadedMs);
  await context.close();
  return t;
}

async function loopbackRun(browser) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(URL_BASE);
  const frame = () => page.waitForFunction(() => window.tinyclinic && tinyclinic.firstFrameMs, null,
    { timeout: 30000 }).then(() => page.evaluate(() => [tinyclinic.firstFrameMs, tinyclinic.runtimeReadyMs]));
  const [cold, ready] = await frame();
  await page.evaluate(() => tinyclinic.serviceWorker);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  await page.reload();
  const [warm] = await frame();
  await context.close();
  return { cold, ready, warm };
}

async function main() {
  const info = sizes();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
  try {
    if (THROTTLED_RUNS > 0) {
      const proxy = await startProxy({ target: URL_BASE, ...SLOW_4G, seconds: 300 * THROTTLED_RUNS + 60 });
      const slow = [];
      try {
        for (let i = 0; i < THROTTLED_RUNS; i++) slow.push(await throttledRun(browser, proxy.url));
        console.log(`\nslow 4G (${SLOW_4G.kbit} kbit/s, ${SLOW_4G.rttMs} ms round trip), cold, ` +
          `${THROTTLED_RUNS} run(s), ${(proxy.sent() / 1048576).toFixed(2)} MiB sent through the proxy`);
      } finally {
        await proxy.close();
      }
      const m = (k) => median(slow.map((r) => r[k]));
      console.log(`  splash's first frame                        ${s(m('firstFrame'))}   (budget 2.5 s)`);
      console.log(`  splash's play button tapped at              ${s(m('splashPlay'))}`);
      console.log(`  then the title runs after                   ${s(m('titleWait'))}   (budget: no extra wait)`);
      console.log(`  level 1's button tapped at                  ${s(m('levelTap'))}`);
      console.log(`  then the level runs after                   ${s(m('levelWait'))}   (budget 3 s)`);
      console.log(`  every bundle in                             ${s(m('allLoaded'))}`);
      console.log(`  offline play ready (worker holds the build) ${s(m('offline'))}   (budget 25 s)`);
      const g = slow[0].groups;
      console.log('  bundles in /pack at: ' + info.bundles.map((b) => `${b.group} ${s(g[b.group])}`).join(', '));
    }
    const fast = [];
    for (let i = 0; i < LOOPBACK_RUNS; i++) fast.push(await loopbackRun(browser));
    const ms = (k) => {
      const a = fast.map((r) => r[k]);
      return `median ${median(a).toFixed(0)} ms, best ${Math.min(...a).toFixed(0)}, worst ${Math.max(...a).toFixed(0)}`;
    };
    console.log(`\nloopback, ${LOOPBACK_RUNS} runs`);
    console.log(`  first frame, cold                ${ms('cold')}   (budget 400 ms)`);
    console.log(`  of which the program ran at      ${ms('ready')}`);
    console.log(`  first frame, warm (worker)       ${ms('warm')}`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error('budget: ' + e.message);
  process.exit(1);
});
