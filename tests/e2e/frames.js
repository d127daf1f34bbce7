// Frame times of the web build as a phone shows them (a benchmark, not a test: it reports, it
// never fails on time). In headless Chromium at phone size, for each level: the level selection
// opens, settles, and the level's button is tapped; the animation-frame gaps of the two seconds
// after the tap are recorded (the scene entry and its first moves), with the long tasks
// (main-thread work of 50 ms and more). Prints per level the worst gap, the gaps over 2.5 frames
// (the child sees a hitch) and the longest task.
//   TC_WEB_URL=http://127.0.0.1:PORT/ node frames.js [runs]   (tests/e2e/run.sh --frames)
'use strict';
const { launch, PHONE, URL_BASE, waitFirstFrame, openPage, dump, node } = require('./browser');

const RUNS = Number(process.argv[2] || 1);
const LEVELS = 7;
const FRAME_MS = 1000 / 60;

async function levelEntry(browser, level) {
  const context = await browser.newContext(PHONE);
  const page = await openPage(context, `${URL_BASE}?start=levels&ads=none&seed=1`);
  await waitFirstFrame(page);
  await page.waitForFunction(() => tinyclinic.scene() === 'LevelScreen', null, { timeout: 30000 });
  // The level bundles stream in after the shell: wait until every one is in.
  await page.waitForFunction((n) => Array.from({ length: n }, (_, i) => `level${i + 1}`)
    .every((g) => g in tinyclinic.groupMs), LEVELS, { timeout: 60000 });
  await page.waitForTimeout(1500);
  const button = node(await dump(page), `buttons[${level - 1}]`);
  const [px, py] = await page.evaluate(([a, b]) => tinyclinic.designToPage(a, b), [button.x, button.y]);
  await page.evaluate(() => {
    window.frameGaps = [];
    window.longTasks = [];
    let last = performance.now();
    const tick = (now) => {
      window.frameGaps.push(now - last);
      last = now;
      if (window.frameGaps.length < 120) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push(e.duration);
    }).observe({ entryTypes: ['longtask'] });
  });
  await page.touchscreen.tap(px, py);
  await page.waitForFunction(() => window.frameGaps.length >= 120, null, { timeout: 30000 });
  const result = await page.evaluate(() => ({
    scene: tinyclinic.scene(), gaps: window.frameGaps.slice(1), tasks: window.longTasks,
  }));
  await context.close();
  return result;
}

(async () => {
  const browser = await launch();
  console.log('level  scene                  worst gap ms  gaps > 2.5 frames  longest task ms');
  for (let level = 1; level <= LEVELS; ++level) {
    for (let run = 0; run < RUNS; ++run) {
      const r = await levelEntry(browser, level);
      const worst = Math.max(...r.gaps);
      const hitches = r.gaps.filter((g) => g > 2.5 * FRAME_MS).length;
      const task = r.tasks.length ? Math.max(...r.tasks) : 0;
      console.log(`${String(level).padStart(5)}  ${r.scene.padEnd(22)} ${worst.toFixed(1).padStart(12)}` +
        `  ${String(hitches).padStart(17)}  ${task.toFixed(0).padStart(15)}`);
    }
  }
  await browser.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
