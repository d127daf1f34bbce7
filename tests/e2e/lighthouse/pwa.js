#!/usr/bin/env node
// Lighthouse 11's PWA category against the site (TC_WEB_URL) in the system's Chromium: every
// automated audit must pass; the manual ones are listed. Exit 1 otherwise.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const url = process.env.TC_WEB_URL || 'http://127.0.0.1:8080/';
const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tc-lighthouse-')), 'report.json');
try {
  execFileSync(path.join(__dirname, 'node_modules/.bin/lighthouse'), [url, '--only-categories=pwa',
    '--output=json', `--output-path=${out}`, '--quiet',
    '--chrome-flags=--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader'],
  { stdio: 'inherit', env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || '/usr/bin/chromium' },
    timeout: 180000 });
  const report = JSON.parse(fs.readFileSync(out, 'utf8'));
  const failed = [];
  for (const ref of report.categories.pwa.auditRefs) {
    const a = report.audits[ref.id];
    if (a.scoreDisplayMode === 'manual') {
      console.log(`  (manual) ${a.title}`);
      continue;
    }
    console.log(`  ${a.score === 1 ? 'pass' : 'FAIL'} ${a.title}${a.explanation ? ': ' + a.explanation : ''}`);
    if (a.score !== 1) failed.push(ref.id);
  }
  console.log(`lighthouse ${report.lighthouseVersion} PWA score ${report.categories.pwa.score} for ${url}`);
  if (failed.length) {
    console.error(`lighthouse: failed ${failed.join(', ')}`);
    process.exitCode = 1;
  }
} finally {
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
}
