// The page's service worker: it keeps the page, the game and its files in
// the browser, so that after one visit the game starts with the network off
// and a tablet can put it on its home screen. web/finish_page.py fills in
// the build's own name (a digest of every kept file) and the list.
//
// Every kept file is answered from the cache first: a child's game must
// not wait on a slow line, and a new build comes with a new worker (the
// digest changes), which fetches its own copies and drops the old ones.
// Voice packs are kept as they pass (the language a parent chooses), and
// the page hands over those it fetched before this worker took charge.
var BUILD = '@BUILD@';
var KEPT = @FILES@;
var CACHE = 'zeffolo-' + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(KEPT.map(function (f) {
      return new Request(f, { cache: 'reload' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    var old = names.filter(function (n) {
      return n.indexOf('zeffolo-') === 0 && n !== CACHE;
    });
    // The voices a parent chose stay with the new build.
    return caches.open(CACHE).then(function (cache) {
      return Promise.all(old.map(function (name) {
        return caches.open(name).then(function (previous) {
          return previous.keys().then(function (requests) {
            return Promise.all(requests.filter(isVoice).map(function (r) {
              return previous.match(r).then(function (response) {
                return response ? cache.put(r, response) : null;
              });
            }));
          });
        }).then(function () {
          return caches.delete(name);
        });
      }));
    });
  }).then(function () {
    return self.clients.claim();
  }));
});

function isVoice(request) {
  return new URL(request.url).pathname.indexOf('/voices/') >= 0;
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    // The page's address carries its options (?lang=fr): one page for all.
    return cache.match(request, { ignoreSearch: true }).then(function (kept) {
      if (kept) return kept;
      return fetch(request).then(function (response) {
        if (response.ok && isVoice(request)) cache.put(request, response.clone());
        return response;
      });
    });
  }));
});

// The page asks: keep these too (voice packs fetched before this worker).
self.addEventListener('message', function (event) {
  var urls = event.data && event.data.keep;
  var port = event.ports && event.ports[0];
  if (!Array.isArray(urls)) return;
  var work = caches.open(CACHE).then(function (cache) {
    return Promise.all(urls.filter(function (u) {
      return typeof u === 'string' && /^voices\/[a-z]{2,3}\.(json|bin)$/.test(u);
    }).map(function (u) {
      return cache.match(u).then(function (kept) {
        return kept || cache.add(u);
      });
    }));
  }).then(function () {
    if (port) port.postMessage({ kept: true });
  }, function (error) {
    if (port) port.postMessage({ kept: false, error: String(error) });
  });
  if (event.waitUntil) event.waitUntil(work);
});
