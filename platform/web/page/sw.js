// Keeps the page for use offline. The network comes first, so that a new version is taken
// as soon as one is served; the copies kept answer only when it fails. The version below
// changes with the page, which makes the browser install this worker anew and drop the old
// copies.
//
// The copies are those of this worker's own version, taken as it installs: the network's
// answers are passed on, not kept, so that no query string adds to them. Both go past the
// browser's HTTP cache, which may still hold a version the host served before. No
// navigation preload: where it fails (no network) Firefox fails the page with it, whatever
// the worker answers.
'use strict';
const version = '@LINESIM_PAGE_VERSION@';
// Two copies of the site on one host each keep their own copies: the name holds the scope.
const prefix = 'linesim ' + self.registration.scope + ' ';
const keep = prefix + version;
// The scope's own address ("./") is left out: a host without an index document has none.
const files = ['index.html', @LINESIM_MANIFESTS@, 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(keep).then(function (cache) {
    return cache.addAll(files.map(function (file) {
      return new Request(file, { cache: 'reload' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith(prefix) && name !== keep;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    // A worker before this one turned it on.
    return self.registration.navigationPreload && self.registration.navigationPreload.disable();
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request, { cache: 'no-cache' }).catch(function () {
    // The query is the program's argument and the page the same for every one.
    return caches.match(request, { cacheName: keep, ignoreSearch: true }).then(function (kept) {
      if (kept || request.mode !== 'navigate') return kept;
      return caches.match('index.html', { cacheName: keep });
    }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
