// The phone build as a player meets it: Chromium with a phone's screen and touch, the game's page
// served on loopback. Any console error or page error fails the test.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serveSite, launchPhone, look, find, state, waitFor, waitShown, shown, tapObject, swipe } =
  require('./support');

let site;
test.before(async () => { site = await serveSite(); });
test.after(() => site && site.server.close());

async function openGame(page) {
  await page.goto(site.url);
  await waitFor(page, 'the menu', () =>
    page.evaluate(() => !!window.trovique && window.trovique.state().scene === 'Menu' &&
      window.trovique.state().frames > 2));
}

const coinsOf = (o) => Number.parseInt(o.text, 10);

test('the page fills a phone screen and keeps the game upright on a wide one', async () => {
  const phone = await launchPhone();
  try {
    await openGame(phone.page);
    const box = await phone.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, bw: c.width, bh: c.height,
               scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
               loading: !!document.getElementById('loading') };
    });
    assert.deepEqual({ x: box.x, y: box.y, w: box.w, h: box.h }, { x: 0, y: 0, w: 390, h: 844 });
    // Sharper than CSS pixels, but no larger than the frame can fill in time (about 0.9 million).
    assert.ok(box.bw > 390 && box.bw <= 1170 && box.bw * box.bh <= 900000 * 1.01,
      `backing store ${box.bw}x${box.bh}`);
    assert.ok(Math.abs(box.bw / box.bh - 390 / 844) < 0.005, 'the backing store keeps the shape');
    assert.ok(box.scrollW <= 390 && box.scrollH <= 844, 'nothing scrolls');
    assert.equal(box.loading, false, 'the loading indicator is gone once the game draws');

    // Installable: a manifest for a portrait full-screen app, with icons that are real images.
    const app = await phone.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const icons = await Promise.all(manifest.icons.map((icon) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight} ${icon.sizes}`);
        img.onerror = () => resolve(`unreadable ${icon.src}`);
        img.src = new URL(icon.src, link.href).href;
      })));
      return { name: manifest.name, display: manifest.display, orientation: manifest.orientation, icons };
    });
    assert.equal(app.name, 'Trovique');
    assert.equal(app.orientation, 'portrait');
    assert.ok(['fullscreen', 'standalone'].includes(app.display));
    assert.deepEqual(app.icons, ['192x192 192x192', '512x512 512x512', '512x512 512x512']);

    // A landscape desktop window: the game keeps 9:16, centred between bars.
    await phone.page.setViewportSize({ width: 1280, height: 720 });
    await waitFor(phone.page, 'the letterboxed canvas', () => phone.page.evaluate(() =>
      document.getElementById('canvas').getBoundingClientRect().width === 405));
    const wide = await phone.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, w: r.width, h: r.height };
    });
    assert.deepEqual(wide, { x: (1280 - 405) / 2, w: 405, h: 720 });
    assert.deepEqual(phone.problems, []);
  } finally {
    await phone.browser.close();
  }
});

test('a first visit speaks the browser\'s language', async () => {
  const captions = {};
  for (const locale of ['en-US', 'es-ES']) {
    const phone = await launchPhone({ locale });
    try {
      await openGame(phone.page);
      captions[locale] = (await look(phone.page, 'MenuToLevelsButton/Caption')).text;
      assert.deepEqual(phone.problems, []);
    } finally {
      await phone.browser.close();
    }
  }
  assert.ok(captions['en-US'] && captions['es-ES'], JSON.stringify(captions));
  assert.notEqual(captions['es-ES'], captions['en-US']);
});

test('a damaged save is kept aside and reported, and play starts from defaults', async () => {
  const phone = await launchPhone();
  const { page } = phone;
  try {
    // Damaged before the game's first start (a running game would save over it).
    await page.addInitScript(() => {
      if (sessionStorage.getItem('damaged')) return;
      sessionStorage.setItem('damaged', '1');
      localStorage.setItem('trovique.progress', '{"Coins": {"int": 5');
    });
    await openGame(page);
    assert.equal(coinsOf(await look(page, 'CoinsText')), 0);
    const kept = await page.evaluate(() => ({
      main: localStorage.getItem('trovique.progress'),
      aside: localStorage.getItem('trovique.progress.corrupt-1'),
    }));
    assert.equal(kept.aside, '{"Coins": {"int": 5');
    // What the game stores from then on is readable again (or not yet written).
    if (kept.main !== null) assert.ok(!(JSON.parse(kept.main).ints || {}).Coins);
    assert.equal(phone.problems.length, 1, phone.problems.join('\n'));
    assert.match(phone.problems[0], /trovique\.progress\.corrupt-1/);
  } finally {
    await phone.browser.close();
  }
});

// What is kept aside is the stored text exactly: with a NUL, with a lone surrogate, and when it is
// too big for the room left (it is moved then, not copied); bad values keep the good ones.
test('damaged saves are kept aside exactly as they were stored', async () => {
  const cases = [
    { name: 'nul', text: '\u0000{"Coins": 5' },
    { name: 'surrogate', text: '{"ints": {"Coins": 5}, "floats": {}, "x": "\ud800"' },
    { name: 'quota', text: '{"Coins": 5' + ' '.repeat(1 << 20), fill: true },
    { name: 'badValue', text: '{"ints": {"Coins": "5", "MaxLevelReached": 4}, "floats": {}}' },
  ];
  for (const c of cases) {
    const phone = await launchPhone();
    const { page } = phone;
    try {
      await page.addInitScript((c) => {
        if (sessionStorage.getItem('damaged')) return;
        sessionStorage.setItem('damaged', '1');
        localStorage.setItem('trovique.progress', c.text);
        if (c.fill) {
          // Fill the origin's storage until not even a copy of the text would fit.
          for (let i = 0, n = 4 << 20; n >= 256; i++) {
            try { localStorage.setItem('filler' + i, 'f'.repeat(n)); } catch (e) { n >>= 1; }
          }
        }
      }, c);
      await openGame(page);
      const kept = await page.evaluate(() => localStorage.getItem('trovique.progress.corrupt-1'));
      assert.ok(kept === c.text, `${c.name}: kept aside exactly (${kept === null ? 'nothing' : kept.length + ' chars'})`);
    } finally {
      await phone.browser.close();
    }
  }
});

// Plays level 1 as a player would: steer under the falling triangles, away from the enemies.
async function playUntilCoin(page) {
  let laneWidth = null;
  let swiped = false;
  const until = Date.now() + 120000;
  for (;;) {
    if (Date.now() > until) throw new Error('no coin collected in two minutes of play');
    const coins = await look(page, 'CoinsText');
    if (coins.found && coinsOf(coins) > 0) return { coins: coinsOf(coins), swiped };

    // A failed level: decline the offer, then try again, as a player would.
    if (shown(await look(page, 'ContinuePanel'))) {
      const proceed = await look(page, 'ProceedToGameOverButton');
      if (shown(proceed)) await page.touchscreen.tap(proceed.x, proceed.y);
      await page.waitForTimeout(300);
      continue;
    }
    if (shown(await look(page, 'GameOverPanel'))) {
      await tapObject(page, 'RetryLevelButton');
      await waitFor(page, 'the level again', async () => (await state(page)).frames > 0);
      await page.waitForTimeout(500);
      continue;
    }

    const player = await look(page, 'Player');
    const canvas = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    });
    const lane = laneWidth || canvas.w / 4;
    const above = (list) => list.filter((o) => o.y < player.y - 5);
    const triangles = above(await find(page, 'Triangle')).sort((a, b) => b.y - a.y);
    const enemies = above(await find(page, 'Enemy'));
    const dangerAt = (offset) => enemies.some((e) =>
      Math.abs(e.x - (player.x + offset * lane)) < lane * 0.5 && player.y - e.y < lane * 2.5);
    const fits = (offset) => {
      const x = player.x + offset * lane;
      return x > canvas.x + lane * 0.3 && x < canvas.x + canvas.w - lane * 0.3;
    };

    let step = 0;
    if (dangerAt(0)) {
      step = [-1, 1].find((d) => fits(d) && !dangerAt(d)) || 0;
    } else if (triangles.length > 0) {
      const offset = Math.round((triangles[0].x - player.x) / lane);
      const d = Math.sign(offset);
      if (d !== 0 && fits(d) && !dangerAt(d)) step = d;
    }

    if (step !== 0) {
      // A tap on a half of the screen moves one lane that way.
      const x = canvas.x + canvas.w * (step < 0 ? 0.2 : 0.8);
      await page.touchscreen.tap(x, canvas.y + canvas.h * 0.6);
      await page.waitForTimeout(80);
      const moved = await look(page, 'Player');
      if (Math.abs(moved.x - player.x) > 5) laneWidth = Math.abs(moved.x - player.x);
    } else if (!swiped && triangles.length === 0 && enemies.length === 0) {
      // Nothing near: swipe up (the triangle's shot) and sideways (its shape switch).
      const mid = { x: canvas.x + canvas.w / 2, y: canvas.y + canvas.h * 0.6 };
      await swipe(page, mid, { x: mid.x, y: mid.y - canvas.h * 0.2 });
      await swipe(page, mid, { x: mid.x + canvas.w * 0.3, y: mid.y });
      swiped = true;
    } else {
      await page.waitForTimeout(30);
    }
  }
}

test('a player reads the first tutorial, plays level 1 by touch and keeps the coins', async () => {
  const phone = await launchPhone();
  const { page } = phone;
  try {
    await openGame(page);
    assert.equal(coinsOf(await look(page, 'CoinsText')), 0, 'a first visit starts with no coins');

    await tapObject(page, 'MenuToLevelsButton');
    await tapObject(page, 'LevelButton1');
    await waitFor(page, 'the level', async () => (await state(page)).scene === 'Levels');

    // The first tutorial: read every page, going on by taps, then start the game from it.
    await waitShown(page, 'ShowTutorialPanel_1');
    for (let k = 1; ; k++) {
      const title = await waitShown(page, `ShowTutorial_1_${k}/Title`);
      assert.ok(title.text.length > 0, `tutorial page ${k} has a title`);
      const next = await look(page, `FromTut1_${k}To1_${k + 1}Button`);
      if (!next.found) break;
      await tapObject(page, `FromTut1_${k}To1_${k + 1}Button`);
    }
    await tapObject(page, 'FromTut1StartGameButton');
    await waitFor(page, 'the tutorial to close', async () => !(await look(page, 'ShowTutorialPanel_1')).active);

    const played = await playUntilCoin(page);
    assert.ok(played.coins >= 1);

    // Progress is kept across a reload: the menu shows the coins.
    await page.reload();
    await openGame(page);
    const kept = coinsOf(await look(page, 'CoinsText'));
    assert.ok(kept >= played.coins, `the menu shows ${kept} coins after ${played.coins} were collected`);
    assert.deepEqual(phone.problems, []);
  } finally {
    await phone.browser.close();
  }
});
