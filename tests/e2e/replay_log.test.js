// One log everywhere: the whole game played by the replay runner compiled to WebAssembly in
// headless Chromium writes, byte for byte, the log the native tool writes for the same seed.
// run.sh builds both and sets TC_REPLAY_DIR (tc_replay.js, .wasm, .data) and TC_NATIVE.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '../..');
const REPLAY_DIR = process.env.TC_REPLAY_DIR || path.join(ROOT, 'build/web/platform/web_replay');
const NATIVE = process.env.TC_NATIVE || path.join(ROOT, 'build/default/platform/desktop/tinyclinic');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const SEED = 7;

const TYPES = { '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const PAGE = `<!doctype html><meta charset="utf-8"><title>replay</title><script>
  var Module = { noInitialRun: true, onRuntimeInitialized() { window.replayReady = true; } };
</script><script src="tc_replay.js"></script>`;

/// Serves the replay runner and a page that loads it, on a free loopback port.
function serve() {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    if (name === 'index.html') {
      res.writeHead(200, { 'content-type': 'text/html' });
      return res.end(PAGE);
    }
    const file = path.join(REPLAY_DIR, name);
    if (!name.startsWith('tc_replay.') || !fs.existsSync(file)) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, { 'content-type': TYPES[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/// The whole game's log from the browser build, from the splash or from `level`.
async function browserLog(browser, url, level) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.replayReady, null, { timeout: 60000 });
  const log = await page.evaluate(([lv, seed]) =>
    Module.UTF8ToString(Module.ccall('tc_replay_whole_game', 'number', ['number', 'number'], [lv, seed])),
  [level, SEED]);
  await page.close();
  assert.deepEqual(errors, [], 'the page threw');
  return log;
}

function nativeLog(level) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tc-replay-')), 'native.jsonl');
  const args = ['--headless', '--autoplay', ...(level ? ['level', String(level)] : []),
    '--seed', String(SEED), '--log', out];
  execFileSync(NATIVE, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const text = fs.readFileSync(out, 'utf8');
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return text;
}

/// Equal logs, or a failure naming the first event that differs.
function assertSameLog(native, browser, what) {
  const a = native.split('\n');
  const b = browser.split('\n');
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) {
      assert.fail(`${what}: event ${i + 1} differs\n  native:  ${(a[i] ?? '(end)').slice(0, 600)}` +
        `\n  browser: ${(b[i] ?? '(end)').slice(0, 600)}`);
    }
  }
  assert.equal(native, browser);
}

let browser, server, url;
test.before(async () => {
  browser = await chromium.launch({ executablePath: CHROMIUM });
  server = await serve();
  url = `http://127.0.0.1:${server.address().port}/index.html`;
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test('the browser build plays the whole game to the same log as the native tool', async () => {
  const native = nativeLog(0);
  assert.match(native, /"type":"scene","name":"KneeSurgeryPlay"/);
  assert.match(native, /"type":"end","reason":"script"/);
  assertSameLog(native, await browserLog(browser, url, 0), 'whole game, seed ' + SEED);
});

test('started at a level, the two builds still agree', async () => {
  assertSameLog(nativeLog(6), await browserLog(browser, url, 6), 'from level 6, seed ' + SEED);
});
