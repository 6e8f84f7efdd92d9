// The page's service worker: it keeps every file of one build for offline
// play, in a cache named by that build's hash. It answers only from its own
// build's cache. A new build on the server installs beside it and takes
// over at once; a page that was still loading its files then starts again,
// wholly from the new build, so that a page is never a mix of two builds.
//
// scripts/web.sh writes the build's hash and its files below.
'use strict';

const BUILD = '@BUILD@';
const FILES = @FILES@;

// Copies of the game at other paths of the same site keep caches of their own.
const PREFIX = 'zanverk ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;

self.addEventListener('install', (event) => {
  // Every file or none: a build that cannot be fetched whole is not kept.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  // The page at its folder's address, with or without a query, is
  // index.html; anything the build does not hold comes from the network.
  const path = new URL(request.url).pathname;
  const page = request.mode === 'navigate' && (path.endsWith('/') || path.endsWith('/index.html'));
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? 'index.html' : request))
    .then((kept) => kept || fetch(request)));
});
