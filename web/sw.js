// The service worker: the whole site plays offline. On install every file the page loads goes
// into a cache named after the build; on activation the caches of other builds are deleted; a
// request is answered from the cache first and from the network for anything not in it. The
// files only installing uses (icons) are not fetched on install: each is cached when first asked for.
// web/finish_site.mjs fills in the build and its files.
const BUILD = '__BUILD__';
const FILES = __FILES__;
const ON_DEMAND = new Set(__ON_DEMAND__.map((file) => new URL(file, self.location).href));
const CACHE = `spearsquad-${BUILD}`;

self.addEventListener('install', (event) => {
  // 'no-cache' revalidates with the server, so no stale copy of an older build gets in.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('spearsquad-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's query is the game's command line: the same cached page serves every query.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' })
      .then((hit) => hit || fetchAndKeep(cache, request))));
});

// From the network; a file only installing uses is kept for the next time (and for offline).
function fetchAndKeep(cache, request) {
  return fetch(request).then((response) => {
    if (response.ok && ON_DEMAND.has(request.url)) cache.put(request, response.clone()).catch(() => {});
    return response;
  });
}
