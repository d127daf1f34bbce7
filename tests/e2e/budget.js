// Download and start-up figures of the web build (a benchmark, not a test: it reports, it never
// fails on time). The sizes of what the page downloads, raw, gzipped and as served, by bundle; then,
// in headless Chromium at phone size (390 x 844 at ratio 3, touch), cold (empty cache, no service
// worker):
//   a mid-range phone: the main thread slowed 4x (CDP Emulation.setCPUThrottlingRate) behind
//     proxy.js at 1.6 Mbit/s + 150 ms and at 0.5 Mbit/s + 300 ms: the first WebGL draw of the
//     game's splash and of a peer page drawing the same pictures with PixiJS (peer/, built from
//     the pack by peer/build.js into TC_PEER_DIR), the two alternating, medians;
//   a level at CPU 4x on loopback: frames a second, the game's own main-thread work per
//     animation frame (p95) and the longest task once the level shows;
//   through proxy.js at slow 4G, a child going straight in: the splash's first frame; the wait
//     after the splash's play button until the title runs; the wait after level 1's button until
//     the level runs; every bundle in and the service worker holding the whole build;
//   on loopback: the first frame, cold and warm (service worker).
//   TC_WEB_URL=http://127.0.0.1:PORT/ TC_PEER_DIR=DIR [TC_WEB_SITE=DIR] node budget.js [phone runs] [straight-in runs]
//     [loopback runs]   (tests/e2e/run.sh --budget)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const { spawn } = require('child_process');
const { startProxy, SLOW_4G } = require('./proxy');

const URL_BASE = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const SITE = process.env.TC_WEB_SITE || path.join(__dirname, '../../build/web/site');
const PHONE_RUNS = Number(process.argv[2] || 5);
const THROTTLED_RUNS = Number(process.argv[3] || 1);
const LOOPBACK_RUNS = Number(process.argv[4] || 5);
const PEER_DIR = process.env.TC_PEER_DIR || path.join(__dirname, '../../build/web/peer');
const NETWORKS = [{ kbit: 1600, rttMs: 150 }, { kbit: 500, rttMs: 300 }];
const CPU_SLOWDOWN = 4;
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kib = (x) => (x / 1024).toFixed(1).padStart(9);

/// Sizes raw, gzipped and as served to a browser that takes brotli (the site's .br copy when
/// there is one, else gzip).
function sizes() {
  const info = JSON.parse(fs.readFileSync(path.join(SITE, 'build.json'), 'utf8'));
  // The page carries its style sheet and scripts.
  const rows = [['index.html'], ['build.json'], [info.program.wasm],
    ...info.bundles.map((b) => [b.file, b.group]), [info.program.rest, 'later'], ['icon-192.png', 'later']];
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
    // The loader's icon comes after the program and the splash's bundle.
    if (!group || group === info.bundles[0].group) {
      first.gz += gz;
      first.served += served;
    }
    console.log(`${(group && group !== 'later' ? `${group} bundle` : f).padEnd(28)} ${kib(bytes.length)}  ${kib(gz)}  ${kib(served)}`);
  }
  console.log(`${'whole game'.padEnd(28)} ${kib(sum.raw)}  ${kib(sum.gz)}  ${kib(sum.served)}`);
  console.log(`${'before the splash shows'.padEnd(28)} ${''.padStart(9)}  ${kib(first.gz)}  ${kib(first.served)}`);
  info.firstServed = first.served;
  info.wholeServed = sum.served;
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

/// The page's clock at its first WebGL draw call, in `window.firstDrawMs`.
function recordFirstDraw() {
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    for (const m of ['drawElements', 'drawArrays']) {
      const f = C.prototype[m];
      C.prototype[m] = function (...a) {
        if (window.firstDrawMs === undefined) window.firstDrawMs = performance.now();
        return f.apply(this, a);
      };
    }
  }
}

async function slowCpu(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU_SLOWDOWN });
}

/// One cold start of `url` through a fresh proxy on `net`, CPU slowed: its first WebGL draw.
async function phoneStart(browser, url, net) {
  const proxy = await startProxy({ target: url, kbit: net.kbit, rttMs: net.rttMs, seconds: 300 });
  try {
    const context = await browser.newContext(PHONE);
    await context.addInitScript(recordFirstDraw);
    const page = await context.newPage();
    await slowCpu(context, page);
    await page.goto(proxy.url + (url === URL_BASE ? '?ads=none' : ''), { waitUntil: 'commit' });
    await page.waitForFunction(() => window.firstDrawMs !== undefined ||
      (window.tinyclinic && tinyclinic.failed), null, { timeout: 120000, polling: 20 });
    const r = await page.evaluate(() => ({ draw: window.firstDrawMs, splash: window.tinyclinic &&
      tinyclinic.groupMs.splash, ready: window.tinyclinic && tinyclinic.runtimeReadyMs }));
    await context.close();
    if (r.draw === undefined) throw new Error(`${url} failed to start`);
    return r;
  } finally {
    await proxy.close();
  }
}

/// Serves DIR with the site's own server on a free loopback port; {url, stop}.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(__dirname, '../../platform/web/server.js'),
      '--root', dir, '--host', '127.0.0.1', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ url: m[0], stop: () => child.kill() });
    });
    child.on('exit', () => reject(new Error(`the server for ${dir} stopped`)));
  });
}

/// Level 1 opened from the level selection at CPU 4x on loopback, then SECONDS of it: frames a
/// second, the game's main-thread work per animation frame, and the longest task once it shows.
async function levelFrames(browser, seconds = 5) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(URL_BASE + '?start=levels&ads=none&seed=1');
  await page.waitForFunction(() => window.tinyclinic && tinyclinic.scene() === 'LevelScreen' &&
    'level1' in tinyclinic.groupMs, null, { timeout: 60000 });
  await page.waitForTimeout(1500);
  await slowCpu(context, page);
  const button = (await page.evaluate(() => tinyclinic.dump())).nodes.find((n) => n.name === 'buttons[0]');
  const [x, y] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [button.x, button.y]);
  await page.touchscreen.tap(x, y);
  await page.waitForFunction(() => tinyclinic.scene() === 'LegPalmDoctorPlay' && tinyclinic.held().length === 0,
    null, { timeout: 60000, polling: 20 });
  const r = await page.evaluate((s) => new Promise((done) => {
    // Every animation-frame callback is timed (the game's frame is one of them each frame).
    const work = [], tasks = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (f) => raf((t) => {
      const t0 = performance.now();
      f(t);
      work.push(performance.now() - t0);
    });
    const started = performance.now();
    const observer = new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (e.startTime >= started) tasks.push(e.duration);
    });
    observer.observe({ entryTypes: ['longtask'] });
    setTimeout(() => {
      observer.disconnect();
      done({ work, tasks, ms: performance.now() - started });
    }, s * 1000);
  }), seconds);
  // Bytes of pictures on the GPU and decoded copies the program keeps besides.
  const memory = await page.evaluate(() => (Module._tc_web_picture_memory
    ? JSON.parse(Module.ccall('tc_web_picture_memory', 'string', [], [])) : {}));
  await context.close();
  const p95 = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length * 0.95)] || 0;
  const fps = r.work.length / (r.ms / 1000);
  return { fps, p95: p95(r.work), steady: p95(r.work.slice(Math.round(fps))),
    longest: r.tasks.length ? Math.max(...r.tasks) : 0, gpu: memory.gpu, pixels: memory.pixels };
}

async function phoneProfile(browser, info) {
  if (!fs.existsSync(path.join(PEER_DIR, 'index.html'))) {
    throw new Error(`no peer page in ${PEER_DIR}: node tests/e2e/peer/build.js --pack PACK --out ${PEER_DIR}`);
  }
  const peer = await serve(PEER_DIR);
  const rows = [];
  try {
    for (const net of NETWORKS) {
      const game = [], pixi = [];
      for (let i = 0; i < PHONE_RUNS; i++) {
        game.push(await phoneStart(browser, URL_BASE, net));
        pixi.push(await phoneStart(browser, peer.url, net));
      }
      const draws = game.map((r) => r.draw);
      rows.push({ net, game: median(draws), pixi: median(pixi.map((r) => r.draw)),
        spread: [Math.min(...draws), Math.max(...draws)], splash: median(game.map((r) => r.splash)),
        ready: median(game.map((r) => r.ready)) });
    }
  } finally {
    peer.stop();
  }
  const peerBytes = fs.readdirSync(PEER_DIR).filter((n) => !/\.(gz|br)$/.test(n)).reduce((sum, n) => {
    const br = path.join(PEER_DIR, n + '.br');
    return sum + fs.statSync(fs.existsSync(br) ? br : path.join(PEER_DIR, n)).size;
  }, 0);
  const levels = [];
  for (let i = 0; i < PHONE_RUNS; i++) levels.push(await levelFrames(browser));
  const lm = (k) => median(levels.map((l) => l[k]));
  const KB = (x) => `${(x / 1000).toFixed(0)} KB`;
  console.log(`\na mid-range phone: CPU ${CPU_SLOWDOWN}x, cold, medians of ${PHONE_RUNS} (game and PixiJS page alternating)`);
  console.log('| what | game | PixiJS page | goal |');
  console.log('|---|---|---|---|');
  for (const r of rows) {
    console.log(`| splash first WebGL draw, ${r.net.kbit / 1000} Mbit/s + ${r.net.rttMs} ms | ${s(r.game)} ` +
      `(${s(r.spread[0])}-${s(r.spread[1])}) | ${s(r.pixi)} | ` +
      `${r.net.kbit === 1600 ? `<= 2.0 s, ratio < 1 (ratio ${(r.game / r.pixi).toFixed(2)})` : '<= 5 s'} |`);
  }
  for (const r of rows) {
    console.log(`|   of which: program and splash bundle in, ${r.net.kbit / 1000} Mbit/s | ${s(r.splash)}, ` +
      `program running ${s(r.ready)} | | |`);
  }
  console.log(`| bytes before the first frame (as served) | ${KB(info.firstServed)} | ${KB(peerBytes)} | <= 300 KB |`);
  console.log(`| whole game as served | ${KB(info.wholeServed)} | | <= 2.5 MB |`);
  console.log(`| frames in level 1 at CPU ${CPU_SLOWDOWN}x (loopback) | ${lm('fps').toFixed(0)} fps | | |`);
  console.log(`| the game's main-thread work per frame, p95 of 5 s from the level's first frame | ` +
    `${lm('p95').toFixed(1)} ms | | <= 4 ms |`);
  console.log(`| the same from 1 s after it (steady play) | ${lm('steady').toFixed(1)} ms | | <= 4 ms |`);
  const MB = (x) => (x === undefined ? 'n/a' : `${(x / 1048576).toFixed(1)} MB`);
  console.log(`| web picture memory in level 1: GPU + decoded copies kept | ${MB(lm('gpu'))} + ` +
    `${MB(lm('pixels'))} | | half of GPU + a copy of each |`);
  console.log(`| longest task in the ${5} s after level 1 shows | ${lm('longest').toFixed(0)} ms | | none over 50 ms |`);
}

async function main() {
  const info = sizes();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
  try {
    if (PHONE_RUNS > 0) await phoneProfile(browser, info);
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
    if (!fast.length) return;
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
