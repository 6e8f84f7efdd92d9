// The page's service worker: it keeps every file of one build for offline
// play, in a cache named by that build's hash, and answers only from its own
// build's cache.
//
// A file is kept only if its bytes are the ones the build made (the SHA-256
// below, as a page's integrity attribute gives it): a file damaged on its way
// is fetched again from the server, past the browser's own cache, and a
// build whose files cannot all be had whole is not kept at all; the build
// kept before it goes on being served, and the next start tries again.
//
// A new build waits beside the one in use until the page asks it to take
// over (offline.js: on the title, or at the next start); the page then
// starts again, wholly from the new build, so that a page is never a mix of
// two builds.
//
// scripts/web.sh writes the build's hash and its files' digests below.
'use strict';

const BUILD = '@BUILD@';
const FILES = @FILES@;

// Copies of the game at other paths of the same site keep caches of their own.
const PREFIX = 'zanverk ' + self.registration.scope + ' ';
const CACHE = PREFIX + BUILD;

function base64(buffer) {
  let text = '';
  for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
  return btoa(text);
}

// The file's answer if its bytes are the build's: the browser's own copy
// (the page has just loaded it), or if that one is not the build's, the
// server's, which then replaces it there too.
async function fetchWhole(path) {
  let last = '';
  for (const mode of ['default', 'reload']) {
    const answer = await fetch(new Request(path, {cache: mode}));
    if (!answer.ok) throw new Error(path + ': HTTP ' + answer.status);
    const bytes = await answer.clone().arrayBuffer();
    last = 'sha256-' + base64(await crypto.subtle.digest('SHA-256', bytes));
    if (last === FILES[path]) return answer;
  }
  throw new Error(path + ': its bytes are not this build\'s (' + last + ')');
}

self.addEventListener('install', (event) => {
  // Every file or none: a build that cannot be fetched whole is not kept.
  event.waitUntil((async () => {
    const answers = await Promise.all(Object.keys(FILES).map(async (path) =>
      [path, await fetchWhole(path)]));
    const cache = await caches.open(CACHE);
    await Promise.all(answers.map(([path, answer]) => cache.put(path, answer)));
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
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
