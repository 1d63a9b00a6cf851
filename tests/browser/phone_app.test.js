// The phone build as an app: installable and playable offline, new builds taken at the next
// start, turned sideways, readable at 360 px, Quit in a tab, a save that fails, vibration.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { createSiteServer } = require('../../scripts/serve-site.js');
const { serveSite, launchPhone, look, find, state, waitFor, waitShown, shown, tapObject, siteDir } =
  require('./support');

let site;
test.before(async () => { site = await serveSite(); });
test.after(() => site && site.server.close());

const phones = [[360, 740], [390, 844], [412, 915]];

async function openGame(page, url = site.url) {
  await page.goto(url);
  await waitFor(page, 'the menu', () =>
    page.evaluate(() => !!window.trovique && window.trovique.state().scene === 'Menu' &&
      window.trovique.state().frames > 2));
}

// The page is in the hands of this build's service worker, with every file kept.
async function waitOffline(page) {
  await waitFor(page, 'the service worker', () => page.evaluate(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const kept = await (await caches.open(names[0])).keys();
    return kept.length >= 7;
  }), 30000);
}

// Level 1 from the menu, through its tutorial, until it plays.
async function startLevel1(page) {
  await tapObject(page, 'MenuToLevelsButton');
  await tapObject(page, 'LevelButton1');
  await waitFor(page, 'the level', async () => (await state(page)).scene === 'Levels');
  for (let k = 1; ; k++) {
    const next = `FromTut1_${k}To1_${k + 1}Button`;
    await waitShown(page, `ShowTutorial_1_${k}/Title`);
    if (!(await look(page, next)).found) break;
    await tapObject(page, next);
  }
  await tapObject(page, 'FromTut1StartGameButton');
  // Past the countdown: the timer runs.
  const start = (await look(page, 'TimerText')).text;
  await waitFor(page, 'play', async () => (await state(page)).timeScale > 0 &&
    (await look(page, 'TimerText')).text !== start);
}

async function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
}

// One lane's step by a tap on that half of the screen; true when the piece moved.
async function stepAside(page) {
  const box = await canvasBox(page);
  const before = await look(page, 'Player');
  const left = before.x > box.x + box.w / 2;
  await page.touchscreen.tap(box.x + box.w * (left ? 0.2 : 0.8), box.y + box.h * 0.6);
  await page.waitForTimeout(300);
  const after = await look(page, 'Player');
  return Math.abs(after.x - before.x) > 5;
}

test('installable, and a second visit starts and plays offline', async () => {
  // A browser profile of its own: nothing installs from a private window.
  const phone = await launchPhone({ persistent: true });
  const { page, context } = phone;
  try {
    await openGame(page);
    await waitOffline(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'the browser would offer to install the game');
    const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
    const maskable = manifest.icons.find((i) => (i.purpose || '').split(' ').includes('maskable'));
    assert.ok(maskable, 'a maskable icon');
    await cdp.detach();

    await context.setOffline(true);
    await page.reload();
    await waitFor(page, 'the menu offline', () =>
      page.evaluate(() => !!window.trovique && window.trovique.state().scene === 'Menu'));
    await startLevel1(page);
    assert.ok(await stepAside(page) || await stepAside(page), 'a tap moves the piece offline');
    const before = (await state(page)).frames;
    await page.waitForTimeout(500);
    assert.ok((await state(page)).frames > before, 'the level runs');
    assert.deepEqual(phone.problems, []);
  } finally {
    await phone.browser.close();
  }
});

test('the server sends compressed files with validators', async () => {
  const get = (file, headers) => new Promise((resolve, reject) => {
    http.get(`${site.url}${file}`, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, length: Buffer.concat(parts).length }));
    }).on('error', reject);
  });
  const raw = fs.statSync(path.join(siteDir, 'trovique.wasm')).size;
  for (const [accept, encoding] of [['gzip, deflate', 'gzip'], ['gzip, br', 'br'], ['', undefined]]) {
    const first = await get('trovique.wasm', { 'Accept-Encoding': accept });
    assert.equal(first.status, 200);
    assert.equal(first.headers['content-encoding'], encoding, `for "${accept}"`);
    if (encoding) assert.ok(first.length < raw * 0.5, `${encoding}: ${first.length} of ${raw} bytes`);
    else assert.equal(first.length, raw);
    assert.ok(first.headers.etag, 'an ETag');
    assert.match(first.headers['cache-control'], /no-cache/);
    const again = await get('trovique.wasm', { 'Accept-Encoding': accept, 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.length, 0);
  }
});

test('a new build is taken at the next start, and the page says so once', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trovique-site-'));
  fs.cpSync(siteDir, dir, { recursive: true });
  const server = createSiteServer(dir);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const phone = await launchPhone();
  const { page } = phone;
  try {
    await openGame(page, url);
    await waitOffline(page);
    const firstCache = await page.evaluate(async () => (await caches.keys())[0]);
    assert.equal(await page.evaluate(() => !!document.getElementById('updated')), false);

    // The next build: another page and another worker.
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<meta name="build" content="next">\n<title>'));
    const sw = path.join(dir, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const BUILD = '[^']*'/, "const BUILD = 'next'"));

    await page.goto(url);
    // The page starts again on the new build: a question may meet the page going away.
    await waitFor(page, 'the new build', () => page.evaluate(() =>
      !!document.querySelector('meta[name="build"]') && !!document.getElementById('updated')).catch(() => false), 30000);
    await waitFor(page, 'the menu', () => page.evaluate(() => !!window.trovique && window.trovique.state().scene === 'Menu'));
    await waitFor(page, 'the old cache to go', () => page.evaluate(async () => (await caches.keys()).length === 1));
    const caches = await page.evaluate(async () => caches.keys());
    assert.deepEqual(caches, ['trovique-next'], `the old cache ${firstCache} is gone`);
    // Once only.
    await page.reload();
    await waitFor(page, 'the menu', () => page.evaluate(() => !!window.trovique && window.trovique.state().frames > 2));
    assert.equal(await page.evaluate(() => !!document.getElementById('updated')), false);
    assert.deepEqual(phone.problems, []);
  } finally {
    await phone.browser.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('turned sideways a level pauses behind the card; turned back it shows the pause panel', async () => {
  // The three phones at once: most of the time goes in waiting for the level's countdown.
  await Promise.all(phones.map(async ([width, height]) => {
    const phone = await launchPhone({ viewport: { width, height } });
    const { page } = phone;
    const where = `${width}x${height}`;
    try {
      await openGame(page);
      // The menu shows the card too.
      await page.setViewportSize({ width: height, height: width });
      await waitShown(page, 'SidewaysCard');
      await page.setViewportSize({ width, height });
      await waitFor(page, 'the card to go', async () => !(await look(page, 'SidewaysCard')).active);

      await startLevel1(page);
      assert.equal((await state(page)).wakeLock, true, `${where}: the screen stays awake in play`);
      await page.setViewportSize({ width: height, height: width });
      const card = await waitShown(page, 'SidewaysCard');
      const box = await canvasBox(page);
      assert.ok(card.width >= box.w && card.height >= box.h, `${where}: the card covers the game`);
      const paused = await state(page);
      assert.equal(paused.sideways, true);
      assert.equal(paused.timeScale, 0, `${where}: the level waits`);
      const timer = (await look(page, 'TimerText')).text;
      await page.waitForTimeout(1200);
      assert.equal((await look(page, 'TimerText')).text, timer, `${where}: the timer stands still`);
      assert.equal((await state(page)).wakeLock, false, `${where}: the screen may sleep`);
      // A press on the card does nothing.
      await page.touchscreen.tap(box.x + box.w / 2, box.y + box.h / 2);

      assert.equal((await look(page, 'PausePanel')).active, true, `${where}: paused behind the card`);
      await page.setViewportSize({ width, height });
      await waitFor(page, 'the card to go', async () => !(await look(page, 'SidewaysCard')).active);
      await waitShown(page, 'PausePanel');
      assert.equal((await state(page)).timeScale, 0, `${where}: still paused until the player resumes`);
      assert.deepEqual(phone.problems, []);
    } finally {
      await phone.browser.close();
    }
  }));
});

// Every text drawn and every control a press reaches, in one view of the game.
async function checkSizes(page, where, bad) {
  await page.waitForTimeout(450);  // the panel's fade
  const texts = await page.evaluate(() => window.trovique.texts());
  for (const t of texts) if (t.size < 11.95) bad.push(`${where}: "${t.text}" at ${t.size.toFixed(1)} px`);
  const controls = await page.evaluate(() => window.trovique.controls());
  for (const c of controls) {
    const side = Math.min(c.width, c.height);
    if (side < 43.95) bad.push(`${where}: ${c.kind} ${c.name} ${c.width.toFixed(0)}x${c.height.toFixed(0)} px`);
  }
  return { texts: texts.length, controls: controls.length };
}

test('at 360 x 740 no text is under 12 px and no control under 44 px, in English and Spanish', async () => {
  await Promise.all(['en-US', 'es-ES'].map(async (locale) => {
    const phone = await launchPhone({ locale, viewport: { width: 360, height: 740 } });
    const { page } = phone;
    const bad = [];
    try {
      await page.addInitScript(() => {
        if (localStorage.getItem('trovique.progress')) return;
        localStorage.setItem('trovique.progress', JSON.stringify({ format: 'trovique-store', version: 1,
          ints: { Coins: 100, MaxLevelReached: 16 }, floats: {} }));
      });
      await openGame(page);
      const seen = await checkSizes(page, `${locale} menu`, bad);
      assert.ok(seen.texts > 5 && seen.controls >= 3, JSON.stringify(seen));
      const visits = [
        ['MenuToLevelsButton', 'levels'], ['ButtonNextLevel', 'levels page 2'], ['ButtonPreviousLevel', null],
        ['LevelsToMenuButton', null],
        ['MenuToMarketButton', 'market'], ['MarketToMenuButton', null],
        ['MenuToOptionsButton', 'options'], ['LanguageDropdown', 'language list'], ['LanguageDropdown', null],
        ['ResetProgressButton', 'reset question'], ['CancelResetButton', null],
        ['OptionsToAboutButton', 'about'], ['AboutToOptionsButton', null], ['OptionsToMenuButton', null],
      ];
      for (const [button, where] of visits) {
        await tapObject(page, button);
        if (where) await checkSizes(page, `${locale} ${where}`, bad);
        else await page.waitForTimeout(450);
      }
      // The language list's rows are drawn by the engine: their texts are checked above; its box
      // is the row height.
      await tapObject(page, 'MenuToLevelsButton');
      await tapObject(page, 'LevelButton1');
      await waitFor(page, 'the level', async () => (await state(page)).scene === 'Levels');
      for (let k = 1; ; k++) {
        await waitShown(page, `ShowTutorial_1_${k}/Title`);
        await checkSizes(page, `${locale} tutorial page ${k}`, bad);
        const next = `FromTut1_${k}To1_${k + 1}Button`;
        if (!(await look(page, next)).found) break;
        await tapObject(page, next);
      }
      await tapObject(page, 'FromTut1StartGameButton');
      await page.waitForTimeout(3500);  // past the countdown
      await checkSizes(page, `${locale} level`, bad);
      await tapObject(page, 'PauseButton');
      await waitShown(page, 'PausePanel');
      await checkSizes(page, `${locale} pause`, bad);
      assert.deepEqual(bad, []);
      assert.deepEqual(phone.problems, []);
    } finally {
      await phone.browser.close();
    }
  }));
});

test('the page\'s own words follow the browser\'s language', async () => {
  const seen = {};
  for (const locale of ['en-US', 'es-ES']) {
    const phone = await launchPhone({ locale });
    try {
      // Before the game draws, the page speaks: the loading line, or why the game did not come.
      await phone.page.route('**/trovique.js', (route) => route.abort());
      await phone.page.goto(site.url);
      await waitFor(phone.page, 'the failure line', () => phone.page.evaluate(() =>
        document.getElementById('loading').className === 'failed'));
      seen[locale] = await phone.page.evaluate(() => ({
        lang: document.documentElement.lang, text: document.getElementById('loading-text').textContent,
      }));
    } finally {
      await phone.browser.close();
    }
  }
  assert.equal(seen['en-US'].lang, 'en');
  assert.equal(seen['es-ES'].lang, 'es');
  assert.match(seen['en-US'].text, /could not be loaded/);
  assert.match(seen['es-ES'].text, /No se pudo cargar/);
});

test('in a browser tab there is no Quit button', async () => {
  const phone = await launchPhone();
  try {
    await openGame(phone.page);
    const quit = await look(phone.page, 'QuitGameButton');
    assert.equal(quit.found, true);
    assert.equal(quit.active, false);
    assert.ok(shown(await look(phone.page, 'MenuToOptionsButton')));
  } finally {
    await phone.browser.close();
  }
});

// Hiding the page saves: what the store holds then is in localStorage.
async function storedAfterHiding(page) {
  return page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
    return JSON.parse(localStorage.getItem('trovique.progress') || '{}').ints || {};
  });
}

test('a first start takes "reduce motion" from the system, a later one keeps the player\'s choice', async () => {
  const cases = [
    { system: 'reduce', stored: undefined, expected: 1 },
    { system: 'no-preference', stored: undefined, expected: 0 },
    { system: 'reduce', stored: 0, expected: 0 },
  ];
  for (const c of cases) {
    const phone = await launchPhone({ reducedMotion: c.system });
    try {
      if (c.stored !== undefined) {
        await phone.page.addInitScript((v) => {
          if (!localStorage.getItem('trovique.progress')) {
            localStorage.setItem('trovique.progress', JSON.stringify({ format: 'trovique-store', version: 1,
              ints: { ReduceMotion: v }, floats: {} }));
          }
        }, c.stored);
      }
      await openGame(phone.page);
      const ints = await storedAfterHiding(phone.page);
      assert.equal(ints.ReduceMotion, c.expected, JSON.stringify(c));
      assert.deepEqual(phone.problems, []);
    } finally {
      await phone.browser.close();
    }
  }
});

test('a save the browser refuses is said in the menu, until a save succeeds', async () => {
  const phone = await launchPhone();
  const { page } = phone;
  try {
    await page.addInitScript(() => {
      if (!localStorage.getItem('trovique.progress')) {
        localStorage.setItem('trovique.progress', JSON.stringify({ format: 'trovique-store', version: 1,
          ints: { Coins: 500 }, floats: {} }));
      }
      // Storage full, as a browser reports it.
      const real = Storage.prototype.setItem;
      window.refuseStorage = true;
      Storage.prototype.setItem = function (key, value) {
        if (window.refuseStorage) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return real.call(this, key, value);
      };
    });
    await openGame(page);
    assert.equal((await look(page, 'SaveFailedNotice')).active, false, 'nothing to say before a save');
    await tapObject(page, 'MenuToMarketButton');
    await tapObject(page, 'PlayerMovementSpeedBtn');
    const notice = await waitShown(page, 'SaveFailedNotice');
    assert.ok((await look(page, 'SaveFailedNotice/SaveFailedText')).text.length > 10);
    const box = await canvasBox(page);
    assert.ok(notice.y + notice.height / 2 <= box.y + box.h && notice.y > box.y, 'on the screen');
    assert.ok(phone.problems.length >= 1 && phone.problems.every((p) => /Saving progress failed/.test(p)),
      phone.problems.join('\n'));

    await page.evaluate(() => { window.refuseStorage = false; });
    await tapObject(page, 'PlayerMovementSpeedBtn');
    await waitFor(page, 'the notice to go', async () => !(await look(page, 'SaveFailedNotice')).active);
  } finally {
    await phone.browser.close();
  }
});

test('a hit makes the phone vibrate, a coin more lightly', async () => {
  const phone = await launchPhone();
  const { page } = phone;
  try {
    // Only this page's vibrator is a stand-in, recording what the game asks for.
    await page.addInitScript(() => {
      window.vibrations = [];
      Object.defineProperty(navigator, 'vibrate', { value: (ms) => { window.vibrations.push(ms); return true; } });
    });
    await openGame(page);
    await startLevel1(page);
    // Into every enemy's way until one hits.
    const until = Date.now() + 90000;
    while (!shown(await look(page, 'ContinuePanel')) && !shown(await look(page, 'GameOverPanel'))) {
      if (Date.now() > until) throw new Error('no hit in 90 s');
      const player = await look(page, 'Player');
      const enemies = (await find(page, 'Enemy')).filter((e) => e.y < player.y);
      if (enemies.length) {
        const box = await canvasBox(page);
        const next = enemies.sort((a, b) => b.y - a.y)[0];
        if (Math.abs(next.x - player.x) > box.w / 8) {
          await page.touchscreen.tap(box.x + box.w * (next.x < player.x ? 0.2 : 0.8), box.y + box.h * 0.6);
        }
      }
      await page.waitForTimeout(60);
    }
    const vibrations = await page.evaluate(() => window.vibrations);
    const hits = vibrations.filter((ms) => ms >= 40);
    assert.equal(hits.length, 1, JSON.stringify(vibrations));
    for (const ms of vibrations.filter((v) => v < 40)) assert.ok(ms > 0 && ms < hits[0], 'coins are lighter');
    assert.deepEqual(phone.problems, []);
  } finally {
    await phone.browser.close();
  }
});
