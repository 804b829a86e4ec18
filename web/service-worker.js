// The site kept for use without the network: every file of one version, checked against the
// digest of its content, in a cache named by that version; the page is served from it whole, and a
// new version's cache replaces the old one whole once no page of the old one is open. Of the two
// modules, only the one the page runs (?module= in the worker's address) is kept.
// The version and the files' digests are written in at build time.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const MODULES = ["affine_page.js", "affine_page_nosimd.js"];
const PREFIX = "affine-demo-", CACHE = PREFIX + VERSION;
const SCOPE = new URL("./", location.href).pathname;

function hex(buffer) {
  return [...new Uint8Array(buffer)].map(b => b.toString(16).padStart(2, "0")).join("");
}

// Each file fetched past the browser's own cache, and kept only if it is this version's.
function keep(cache, name) {
  return fetch(new Request(name, {cache: "reload"})).then(response => {
    if (!response.ok)
      throw new Error(`${name}: ${response.status}`);
    return response.clone().arrayBuffer().then(bytes => crypto.subtle.digest("SHA-256", bytes)).then(digest => {
      if (hex(digest) !== FILES[name])
        throw new Error(`${name} is not this version's`);
      return cache.put(name, response);
    });
  });
}

self.addEventListener("install", event => {
  const module = new URL(location.href).searchParams.get("module");
  const wanted = Object.keys(FILES).filter(name => !MODULES.includes(name) || name === module);
  event.waitUntil(caches.open(CACHE).then(cache => Promise.all(wanted.map(name => keep(cache, name))))
    .catch(error => caches.delete(CACHE).then(() => { throw error; })));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys().then(names =>
    Promise.all(names.filter(name => name.startsWith(PREFIX) && name !== CACHE).map(name => caches.delete(name)))));
});

self.addEventListener("fetch", event => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin || !url.pathname.startsWith(SCOPE))
    return;
  const name = url.pathname.slice(SCOPE.length) || "index.html";
  if (!(name in FILES))
    return;
  event.respondWith(caches.open(CACHE).then(cache => cache.match(name)).then(kept => kept || fetch(event.request)));
});
