// Download and start-up figures of the web build (a benchmark, not a test): the size of each
// file the page downloads, raw and gzipped, and the time from navigation to the splash's first
// frame in headless Chromium, cold (empty cache, no service worker) and warm (service worker).
//   TC_WEB_URL=http://127.0.0.1:PORT/ node budget.js [runs]     (tests/e2e/run.sh --budget)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const URL_BASE = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const SITE = path.join(__dirname, '../../build/web/site');
const RUNS = Number(process.argv[2] || 7);
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

function sizes() {
  const files = ['index.html', 'style.css', 'app.js', 'build.json', 'tinyclinic.js', 'tinyclinic.wasm',
    'tinyclinic.pack', 'icon-192.png'];
  let raw = 0, gz = 0;
  console.log('file                       raw KiB   gzip KiB');
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(SITE, f));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += g;
    console.log(`${f.padEnd(24)} ${(bytes.length / 1024).toFixed(1).padStart(9)}  ${(g / 1024).toFixed(1).padStart(9)}`);
  }
  console.log(`${'page total'.padEnd(24)} ${(raw / 1024).toFixed(1).padStart(9)}  ${(gz / 1024).toFixed(1).padStart(9)}`);
}

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

async function main() {
  sizes();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ARGS });
  const cold = [], coldReady = [], warm = [];
  for (let i = 0; i < RUNS; i++) {
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    await page.goto(URL_BASE);
    await page.waitForFunction(() => window.tinyclinic && tinyclinic.firstFrameMs, null, { timeout: 30000 });
    const t = await page.evaluate(() => [tinyclinic.firstFrameMs, tinyclinic.runtimeReadyMs]);
    cold.push(t[0]);
    coldReady.push(t[1]);
    await page.evaluate(() => tinyclinic.serviceWorker);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    await page.reload();
    await page.waitForFunction(() => window.tinyclinic && tinyclinic.firstFrameMs, null, { timeout: 30000 });
    warm.push(await page.evaluate(() => tinyclinic.firstFrameMs));
    await context.close();
  }
  await browser.close();
  const ms = (a) => `median ${median(a).toFixed(0)} ms, best ${Math.min(...a).toFixed(0)}, worst ${Math.max(...a).toFixed(0)}`;
  console.log(`navigation to first frame, cold (${RUNS} runs): ${ms(cold)}`);
  console.log(`  of which the program was running (downloaded, compiled, assets written) at ${ms(coldReady)}`);
  console.log(`navigation to first frame, warm (service worker): ${ms(warm)}`);
}

main().catch((e) => {
  console.error('budget: ' + e.message);
  process.exit(1);
});
