// The browser edition offline: the service worker keeps the whole site (the
// page, the program and, inside it, the information pages) in a cache named
// after the contents of its files, so that a second visit needs no network
// and a new build, whose worker names another cache, replaces it. The build
// writes the version and the files in (web/finish_site.mjs).
'use strict';

const VERSION = '@MERIVS_SITE_VERSION@';
const FILES = JSON.parse('@MERIVS_SITE_FILES@');
const PREFIX = 'merivs-site-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((name) => (name === 'index.html' ? './' : name))))
    .then(() => self.skipWaiting()));
});

// Older builds' caches go once this one is in charge.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache, the page (the folder, or its
// index.html) whatever its query (?arg=M); anything else from the network.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const folder = new URL(self.registration.scope).pathname;
  const page = url.pathname === folder || url.pathname === `${folder}index.html`;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? './' : request, { ignoreSearch: page }))
    .then((cached) => cached ?? fetch(request)));
});
