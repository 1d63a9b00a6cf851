// Shared pieces of the browser tests: a static server for the built page, a phone in Chromium,
// and the gestures a player makes.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { createSiteServer } = require('../../scripts/serve-site.js');

const root = path.resolve(__dirname, '..', '..');
const siteDir = process.env.TROVIQUE_SITE || path.join(root, 'build', 'web', 'site');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

// Serves the built site on 127.0.0.1 at a free port.
function serveSite() {
  const server = createSiteServer(siteDir);
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// A phone held upright: 390 x 844 CSS pixels at 3 device pixels each, with a touch screen.
// `persistent`: a browser profile on disk (an installable app needs one), removed at close.
async function launchPhone({ locale = 'en-US', viewport = { width: 390, height: 844 }, scale = 3, persistent = false,
  reducedMotion = 'no-preference' } = {}) {
  const args = ['--disable-gpu', '--disable-quic'];
  const phone = { viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true, locale, reducedMotion };
  let browser, context, page;
  if (persistent) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trovique-profile-'));
    context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args, ...phone });
    browser = { close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
    page = context.pages()[0] || await context.newPage();
  } else {
    browser = await chromium.launch({ executablePath: chromiumPath, args });
    context = await browser.newContext(phone);
    page = await context.newPage();
  }
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  // Requests cut short by a reload are no fault; any other failed request is.
  page.on('requestfailed', (r) => {
    const why = r.failure() ? r.failure().errorText : '';
    if (why !== 'net::ERR_ABORTED') problems.push(`request failed: ${r.url()} ${why}`);
  });
  return { browser, context, page, problems };
}

// The read-only view of the game that the page offers for tests.
const look = (page, name) => page.evaluate((n) => window.trovique.inspect(n), name);
const find = (page, tag) => page.evaluate((t) => window.trovique.find(t), tag);
const state = (page) => page.evaluate(() => window.trovique.state());

async function waitFor(page, what, predicate, timeoutMs = 15000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await page.waitForTimeout(50);
  }
}

// Seen by the player: shown, not faded out, on the screen.
const shown = (o) => o && o.found && o.active && o.opacity > 0.99 && o.width > 0 && o.height > 0;

async function waitShown(page, name, timeoutMs) {
  return waitFor(page, `"${name}" on screen`, async () => {
    const o = await look(page, name);
    return shown(o) ? o : null;
  }, timeoutMs);
}

async function tapObject(page, name) {
  const o = await waitShown(page, name);
  await page.touchscreen.tap(o.x, o.y);
  return o;
}

// A one-finger swipe as a touch screen reports it: down, a few moves, up.
async function swipe(page, from, to, steps = 6) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

module.exports = { serveSite, launchPhone, look, find, state, waitFor, waitShown, shown, tapObject, swipe, siteDir };
