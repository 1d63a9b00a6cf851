// Trovique's service worker: the game starts and plays without a network once it was opened.
// Every file of one build sits in one cache named after the build; a new build fills its own
// cache in the background and takes over at the next start (the page then says so once).
'use strict';
const BUILD = '@BUILD@';
const CACHE = `trovique-${BUILD}`;
const FILES = ['./', 'trovique.js', 'trovique.wasm', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  // Straight from the network: an HTTP cache must not hand an older build's file to a newer cache.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('trovique-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting build to take over when it starts again.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then((hit) => hit || fetch(request))));
});
