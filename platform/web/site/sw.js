// Offline play. Each build has one cache, "tinyclinic-BUILD", holding the whole build: the page
// shell and every file named by its content (the program and the asset bundles). The worker
// installs only once that cache is complete, each content-named file checked against the hash
// in its name (a file an earlier build or the page has cached already is copied, not downloaded
// again); once it is active, the caches of other builds go.
// The shell comes from the network first and, offline, from this build's cache only, so a page
// never mixes two builds; files named by their content come from any cache first.
'use strict';
const BUILD = '__BUILD_HASH__';
const CACHE = 'tinyclinic-' + BUILD;
const SHELL = __SHELL_FILES__;
const HASHED = __HASHED_FILES__;

const CONTENT_NAMED = /\.([0-9a-f]{10})\.(js|wasm|pack)$/;

/// A content-named file's bytes must hash to the name they carry: a server that answers with
/// something else (a page, a file of another build, a cut copy) is not kept.
function checked(name, response) {
  const named = CONTENT_NAMED.exec(name);
  if (!named) return Promise.resolve(response);
  return response.clone().arrayBuffer().then((bytes) => crypto.subtle.digest('SHA-256', bytes)).then((d) => {
    const hex = Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join('');
    if (hex.slice(0, 10) !== named[1]) throw new Error(name + ' holds other bytes than its name says');
    return response;
  });
}

/// The file from any cache, else from the network; false when the network gave no good answer.
function copyOrFetch(cache, name, fresh) {
  const request = new Request(name, { cache: fresh ? 'no-cache' : 'default' });
  const cached = fresh ? Promise.resolve(undefined) : caches.match(request);
  return cached.then((hit) => hit || fetch(request)).then((response) => {
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    return checked(name, response);
  }).then((response) => cache.put(name, response));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all([
    ...SHELL.map((name) => copyOrFetch(cache, name, true)),
    ...HASHED.map((name) => copyOrFetch(cache, name, false)),
  ]).then(() => cache.match('build.json')).then((r) => r.json()).then((info) => {
    // The server moved on to another build while this one installed: do not keep a mix.
    if (info.hash !== BUILD) throw new Error('build.json is of build ' + info.hash);
  })).catch((e) => caches.delete(CACHE).then(() => { throw e; })).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(keys
    .filter((k) => k.startsWith('tinyclinic-') && k !== CACHE)
    .map((k) => caches.delete(k)))).then(() => self.clients.claim()));
});

function networkFirst(request) {
  return fetch(request).catch(() => caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      if (request.mode === 'navigate') return cache.match('./');
      return Response.error();
    })));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1);
  if (HASHED.includes(name) || CONTENT_NAMED.test(name)) {
    event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
  } else {
    event.respondWith(networkFirst(request));
  }
});
