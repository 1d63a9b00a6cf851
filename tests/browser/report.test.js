// The balance report's page as a level designer opens it: from the disk, in Chromium, with no
// network. It renders without errors and shows every chart with its table.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
// The desktop program from ./test's build, else from ./play's.
const program = process.env.TROVIQUE_BIN ||
  ['asan', 'release'].map((p) => path.join(root, 'build', p, 'trovique')).find((p) => fs.existsSync(p));

test('the balance report renders its charts and tables from the disk', { skip: !program && 'no trovique built' }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trovique-report-'));
  try {
    execFileSync(program, ['--balance-report', dir, '--seeds', '2', '--bots', 'perfect,novice', '--levels', '1,6'],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-gpu'] });
    try {
      const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
      const problems = [];
      page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      page.on('request', (r) => { if (!r.url().startsWith('file:')) problems.push(`request: ${r.url()}`); });
      await page.goto('file://' + path.join(dir, 'index.html'));
      const charts = await page.evaluate(() => [...document.querySelectorAll('section')].map((s) => {
        const svg = s.querySelector('svg');
        const box = svg ? svg.getBoundingClientRect() : { width: 0, height: 0 };
        return {
          id: s.id,
          width: box.width,
          height: box.height,
          // Lines and points, or bars with a height (the first rectangle is the background).
          marks: svg ? svg.querySelectorAll('polyline, circle').length +
            [...svg.querySelectorAll('rect')].slice(1).filter((r) => Number(r.getAttribute('height')) > 0).length : 0,
          rows: s.querySelectorAll('table tbody tr').length,
        };
      }));
      assert.deepEqual(charts.map((c) => c.id), ['win-rate', 'survival', 'coins', 'harmful', 'losses']);
      for (const c of charts) {
        assert.ok(c.width > 300 && c.height > 150, `${c.id} is drawn at a readable size`);
        assert.ok(c.marks >= 2, `${c.id} draws its data`);
        assert.ok(c.rows >= 2, `${c.id} has its table`);
      }
      assert.equal(await page.locator('script').count(), 0, 'no scripts');
      assert.match(await page.locator('#tuning').textContent(), /tuning file/);
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
