#!/usr/bin/env node
// Serves a built web site folder (the phone build) over HTTP, files inside the folder only.
//   node scripts/serve-site.js DIR [--port N] [--lan]
// Without --lan only this machine can open it (127.0.0.1); --lan serves the local network too,
// so that a phone on the same network can play.
// Files go out compressed (brotli or gzip, as the browser accepts) with an ETag, so a second
// visit costs a 304 per file; the service worker keeps them for offline starts.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.json': 'application/json',
};
// Already compressed: sent as they are.
const stored = new Set(['.png']);

// The encoding to send for an Accept-Encoding header: brotli before gzip, none when refused.
function pickEncoding(accept) {
  const offered = new Map();
  for (const part of String(accept || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    offered.set(name, q ? Number(q.slice(2)) : 1);
  }
  const ok = (name) => (offered.has(name) ? offered.get(name) > 0 : offered.has('*') && offered.get('*') > 0);
  if (ok('br')) return 'br';
  if (ok('gzip')) return 'gzip';
  return 'identity';
}

function compress(bytes, encoding) {
  if (encoding === 'br') {
    return zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  }
  if (encoding === 'gzip') return zlib.gzipSync(bytes, { level: 9 });
  return bytes;
}

function createSiteServer(dir) {
  const root = path.resolve(dir);
  // Per file: what was read at which change time, and its compressed forms.
  const cache = new Map();
  const load = (file, stat) => {
    let entry = cache.get(file);
    if (!entry || entry.mtimeMs !== stat.mtimeMs || entry.size !== stat.size) {
      const bytes = fs.readFileSync(file);
      const tag = crypto.createHash('sha256').update(bytes).digest('base64url').slice(0, 22);
      entry = { mtimeMs: stat.mtimeMs, size: stat.size, tag, forms: new Map([['identity', bytes]]) };
      cache.set(file, entry);
    }
    return entry;
  };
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
    let entry;
    try { entry = load(file, stat); } catch {
      res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read');
      return;
    }
    const ext = path.extname(file);
    const encoding = stored.has(ext) ? 'identity' : pickEncoding(req.headers['accept-encoding']);
    const etag = `"${entry.tag}${encoding === 'identity' ? '' : `-${encoding}`}"`;
    const headers = {
      'Content-Type': types[ext] || 'application/octet-stream',
      // The names stay the same from build to build: a browser asks again every time, and the
      // ETag makes the answer a 304 when nothing changed.
      'Cache-Control': 'no-cache',
      ETag: etag,
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    const match = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (match.includes(etag) || match.includes('*')) {
      res.writeHead(304, headers).end();
      return;
    }
    if (!entry.forms.has(encoding)) entry.forms.set(encoding, compress(entry.forms.get('identity'), encoding));
    const body = entry.forms.get(encoding);
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
}

function lanAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  }
  return out;
}

module.exports = { createSiteServer, pickEncoding };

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
