// Keeps the page for use offline. The network comes first, so that a new version is taken
// as soon as one is served; the copies kept answer only when it fails. The version below
// changes with the page, which makes the browser install this worker anew and drop the old
// copies.
'use strict';
const version = '@LINESIM_PAGE_VERSION@';
const keep = 'linesim-' + version;
const files = ['./', 'index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(keep).then(function (cache) {
    return cache.addAll(files);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith('linesim-') && name !== keep;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    // The page's request goes out while the worker starts, not after.
    return self.registration.navigationPreload && self.registration.navigationPreload.enable();
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const network = Promise.resolve(request.mode === 'navigate' ? event.preloadResponse : undefined)
    .then(function (preloaded) {
      return preloaded || fetch(request);
    });
  event.respondWith(network.then(function (response) {
    if (response.ok && response.type === 'basic') {
      const copy = response.clone();
      event.waitUntil(caches.open(keep).then(function (cache) {
        return cache.put(request, copy);
      }));
    }
    return response;
  }).catch(function () {
    // The query is the program's argument and the page the same for every one.
    return caches.match(request, { cacheName: keep, ignoreSearch: true }).then(function (kept) {
      if (kept || request.mode !== 'navigate') return kept;
      return caches.match('index.html', { cacheName: keep });
    }).then(function (kept) {
      return kept || Response.error();
    });
  }));
});
