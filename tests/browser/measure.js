// Figures of the phone build, printed (not a test): download size, page load to first frame, and
// frame pacing during play in headless Chromium.
//   node tests/browser/measure.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serveSite, launchPhone, look, state, waitFor, tapObject, siteDir } = require('./support');

(async () => {
  for (const name of ['trovique.js', 'trovique.wasm']) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
  const site = await serveSite();
  const phone = await launchPhone();
  const { page } = phone;
  try {
    const loads = [];
    for (let i = 0; i < 5; i++) {
      await page.goto(site.url);
      await waitFor(page, 'the first frame', () => page.evaluate(() => !!window.trovique && window.trovique.state().firstFrameMs > 0));
      loads.push((await state(page)).firstFrameMs);
    }
    console.log(`page load to first frame: ${loads.map((v) => v.toFixed(0)).join(', ')} ms`);

    // Into level 1 past its tutorial, then watch the frames.
    await tapObject(page, 'MenuToLevelsButton');
    await tapObject(page, 'LevelButton1');
    await waitFor(page, 'the level', async () => (await state(page)).scene === 'Levels');
    for (let k = 1; ; k++) {
      const next = `FromTut1_${k}To1_${k + 1}Button`;
      if (!(await look(page, next)).found) break;
      await tapObject(page, next);
    }
    await tapObject(page, 'FromTut1StartGameButton');
    await page.waitForTimeout(4500);
    await state(page);  // resets the frame work figures
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const out = [];
      let last = 0;
      const step = (t) => {
        if (last) out.push(t - last);
        last = t;
        if (out.length < 300) requestAnimationFrame(step); else resolve(out);
      };
      requestAnimationFrame(step);
    }));
    const work = await state(page);
    intervals.sort((a, b) => a - b);
    const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
    console.log(`during play: ${(1000 / mean).toFixed(1)} frames per second, interval median ` +
      `${intervals[150].toFixed(1)} ms, worst ${intervals[intervals.length - 1].toFixed(1)} ms; ` +
      `frame work ${work.frameWorkMsAvg.toFixed(2)} ms on average, ${work.frameWorkMsMax.toFixed(2)} ms at most`);
    if (phone.problems.length) console.log('problems:', phone.problems);
  } finally {
    await phone.browser.close();
    site.server.close();
  }
})();
