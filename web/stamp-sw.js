#!/usr/bin/env node
// Build step: writes SITE/sw.js from web/sw.js, named after a hash of the site's files, so that
// every change of the page, the game or the icons makes a new cache.
//   node web/stamp-sw.js TEMPLATE SITE
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const [template, site] = process.argv.slice(2);
const hash = crypto.createHash('sha256');
for (const name of fs.readdirSync(site).filter((n) => n !== 'sw.js').sort()) {
  hash.update(name).update('\0').update(fs.readFileSync(path.join(site, name)));
}
const text = fs.readFileSync(template, 'utf8').replace('@BUILD@', hash.digest('hex').slice(0, 16));
fs.writeFileSync(path.join(site, 'sw.js'), text);
