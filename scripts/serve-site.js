#!/usr/bin/env node
// Serves a built web site folder (the phone build) over HTTP, files inside the folder only.
//   node scripts/serve-site.js DIR [--port N] [--lan]
// Without --lan only this machine can open it (127.0.0.1); --lan serves the local network too,
// so that a phone on the same network can play.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};

function createSiteServer(dir) {
  const root = path.resolve(dir);
  return http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '');
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    const file = path.resolve(root, rel || 'index.html');
    let stat = null;
    if (file.startsWith(root + path.sep)) {
      try { stat = fs.statSync(file); } catch { stat = null; }
    }
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(file).pipe(res);
  });
}

function lanAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  }
  return out;
}

module.exports = { createSiteServer };

if (require.main === module) {
  const args = process.argv.slice(2);
  const dir = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port');
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const lan = args.includes('--lan');
  if (!dir || !fs.existsSync(path.join(dir, 'index.html')) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve-site.js DIR [--port N] [--lan]   (DIR holds the built index.html)');
    process.exit(2);
  }
  const host = lan ? '0.0.0.0' : '127.0.0.1';
  const server = createSiteServer(dir);
  server.on('error', (e) => { console.error(`cannot serve on port ${port}: ${e.message}`); process.exit(1); });
  server.listen(port, host, () => {
    const p = server.address().port;
    console.log(`Trovique is served at http://127.0.0.1:${p}/`);
    if (lan) for (const a of lanAddresses()) console.log(`  on the local network: http://${a}:${p}/`);
    console.log('Press Ctrl+C to stop.');
  });
}
