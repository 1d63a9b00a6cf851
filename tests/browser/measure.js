// Figures of the phone build, printed (not a test): download size, page load to first frame, and
// frame pacing during play in headless Chromium.
//   node tests/browser/measure.js                     level 1 at full speed, 390 x 844
//   node tests/browser/measure.js --level 15 --throttle 4 --frames 600 --sizes 360x740,390x844,412x915
//   --profile FILE  also writes a CPU profile of the watched frames (open it in DevTools)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serveSite, launchPhone, look, state, waitFor, tapObject, siteDir } = require('./support');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at >= 0 ? process.argv[at + 1] : fallback;
}
const level = Number(option('level', '1'));
const throttle = Number(option('throttle', '1'));
const frames = Number(option('frames', '300'));
const sizes = option('sizes', '390x844').split(',').map((s) => s.split('x').map(Number));
const profileFile = option('profile', null);

// Every level open and every tutorial seen, so that a later level starts at once.
function openedStore(upTo) {
  return JSON.stringify({
    format: 'trovique-store', version: 1,
    ints: { MaxLevelReached: Math.max(upTo, 1), FirstTimePlaying: 1, showTutorial_1: 1, showTutorial_2: 1, showTutorial_3: 1 },
    floats: {},
  });
}

async function intoLevel(page) {
  await tapObject(page, 'MenuToLevelsButton');
  for (let p = 1; p < Math.ceil(level / 5); p++) {
    await tapObject(page, 'ButtonNextLevel');
    await page.waitForTimeout(600);
  }
  await tapObject(page, `LevelButton${level}`);
  await waitFor(page, 'the level', async () => (await state(page)).scene === 'Levels');
  if (level === 1) {
    for (let k = 1; ; k++) {
      const next = `FromTut1_${k}To1_${k + 1}Button`;
      if (!(await look(page, next)).found) break;
      await tapObject(page, next);
    }
    await tapObject(page, 'FromTut1StartGameButton');
  }
}

async function watch(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const step = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (out.length < n) requestAnimationFrame(step); else resolve(out);
    };
    requestAnimationFrame(step);
  }), count);
}

(async () => {
  for (const name of ['trovique.js', 'trovique.wasm']) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
  const site = await serveSite();
  try {
    for (const [width, height] of sizes) {
      const phone = await launchPhone({ viewport: { width, height }, scale: Number(option('scale', '3')) });
      const { page } = phone;
      try {
        if (level > 1) {
          await page.addInitScript((text) => {
            if (!localStorage.getItem('trovique.progress')) localStorage.setItem('trovique.progress', text);
          }, openedStore(level));
        }
        const loads = [];
        for (let i = 0; i < 5; i++) {
          await page.goto(site.url);
          await waitFor(page, 'the first frame', () => page.evaluate(() => !!window.trovique && window.trovique.state().firstFrameMs > 0));
          loads.push((await state(page)).firstFrameMs);
        }
        console.log(`${width}x${height}: page load to first frame: ${loads.map((v) => v.toFixed(0)).join(', ')} ms`);

        await intoLevel(page);
        // Slowed from the level's start, and watched after a settling time.
        const cdp = await page.context().newCDPSession(page);
        if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        await page.waitForTimeout(2500);
        if (profileFile) {
          await cdp.send('Profiler.enable');
          await cdp.send('Profiler.start');
        }
        await state(page);  // resets the frame work figures
        const intervals = await watch(page, frames);
        const work = await state(page);
        if (profileFile) {
          const { profile } = await cdp.send('Profiler.stop');
          const file = sizes.length > 1 ? profileFile.replace(/(\.cpuprofile)?$/, `-${width}.cpuprofile`) : profileFile;
          fs.writeFileSync(file, JSON.stringify(profile));
        }
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        await cdp.detach();
        const over = intervals.filter((v) => v > 20).length;
        intervals.sort((a, b) => a - b);
        const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
        console.log(`${width}x${height} level ${level}${throttle > 1 ? ` at ${throttle}x CPU throttle` : ''}, ` +
          `${intervals.length} frames: ${(1000 / mean).toFixed(1)} frames per second, interval median ` +
          `${intervals[Math.floor(intervals.length / 2)].toFixed(1)} ms, worst ${intervals[intervals.length - 1].toFixed(1)} ms, ` +
          `${over} over 20 ms; frame work ${work.frameWorkMsAvg.toFixed(2)} ms on average, ` +
          `${work.frameWorkMsMax.toFixed(2)} ms at most (scene ${work.scene}); canvas ${await page.evaluate(() => {
            const c = document.getElementById('canvas');
            return `${c.width}x${c.height}`;
          })}`);
        if (phone.problems.length) console.log('problems:', phone.problems);
      } finally {
        await phone.browser.close();
      }
    }
  } finally {
    site.server.close();
  }
})();
