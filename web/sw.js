// The service worker: the whole site plays offline, and a new export plays at the first visit
// after it. On install every file of this build goes into a cache named after the build; on
// activation the caches of other builds are deleted. At each visit it asks the server which
// build it has (its sw.js): the same build, or no answer within NETWORK_WAIT_MS, plays from the
// cache; another build plays from the network. A page's files come from where the page came
// from, so a page never mixes two builds. The files only installing uses (icons) are not fetched
// on install: each is cached when first fetched, and served from the cache offline.
// web/finish_site.mjs fills in the build and its files.
const BUILD = '__BUILD__';
const FILES = __FILES__;
const ON_DEMAND = new Set(__ON_DEMAND__.map((file) => new URL(file, self.location).href));
const CACHE = `spearsquad-${BUILD}`;
const NETWORK_WAIT_MS = 3000;   // how long a visit waits for the server before playing offline

// The pages (clients) that came from the cache; their files come from it too.
const cachedPages = new Set();

self.addEventListener('install', (event) => {
  // 'reload' skips the HTTP cache: what is stored is what the server has now, whatever its
  // validators say.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('spearsquad-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page's query is the game's command line: the same cached page serves every query.
const fromCache = (request) => caches.open(CACHE)
  .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }));

// 'no-cache' revalidates with the server: a changed file is never taken from the HTTP cache.
const fromNetwork = (request) => fetch(request, { cache: 'no-cache' });

// `promise`'s value, or null when it fails or takes longer than NETWORK_WAIT_MS.
function withinWait(promise) {
  let timer;
  return Promise.race([
    promise.catch(() => null),
    new Promise((resolve) => { timer = setTimeout(() => resolve(null), NETWORK_WAIT_MS); }),
  ]).finally(() => clearTimeout(timer));
}

// The build the server has now, read from its service worker; null without an answer.
async function serverBuild() {
  const answer = await fromNetwork(new Request('sw.js'));
  if (!answer.ok) return null;
  return /const BUILD = "([^"]+)"/.exec(await answer.text())?.[1] ?? null;
}

async function answerPage(event) {
  const build = await withinWait(serverBuild());
  if (build === BUILD || build === null) {
    const hit = await fromCache(event.request);
    if (hit) {
      if (event.resultingClientId) cachedPages.add(event.resultingClientId);
      return hit;
    }
  }
  return fromNetwork(event.request);
}

async function answerFile(event) {
  if (cachedPages.has(event.clientId)) {
    const hit = await fromCache(event.request);
    if (hit) return hit;
  }
  try {
    const answer = await fromNetwork(event.request);
    if (answer.ok && ON_DEMAND.has(event.request.url)) {
      // Kept for the next time (and for offline); a cache that cannot take it changes nothing.
      const copy = answer.clone();   // now: the page may read the answer before the cache opens
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(event.request, copy)).catch(() => {}));
    }
    return answer;
  } catch (err) {
    const hit = await fromCache(event.request);
    if (hit) return hit;
    throw err;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? answerPage(event) : answerFile(event));
});
