// Offline play: the page shell is fetched network first (the cache when offline); the program
// and the asset bundle carry the build hash in their address and come from the cache first.
'use strict';
const BUILD = '__BUILD_HASH__';
const CACHE = 'tinyclinic-' + BUILD;
const SHELL = __SHELL_FILES__;
const VERSIONED = __VERSIONED_FILES__;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll([...SHELL, ...VERSIONED].map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Keeps the newest older cache too: a page that started on it may still be loading from it.
  event.waitUntil(caches.keys().then((keys) => {
    const old = keys.filter((k) => k.startsWith('tinyclinic-') && k !== CACHE);
    return Promise.all(old.slice(0, -1).map((k) => caches.delete(k)));
  }).then(() => self.clients.claim()));
});

function networkFirst(request) {
  return fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => {
    if (hit) return hit;
    if (request.mode === 'navigate') return caches.match('./');
    return Response.error();
  }));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (url.searchParams.has('v')) {
    event.respondWith(caches.match(request).then((hit) => hit || fetch(request)));
  } else {
    event.respondWith(networkFirst(request));
  }
});
