// The offline copy of the game. The build writes in here the identifier of
// one build and the exact list of its files with the SHA-256 of each
// (scripts/web-precache.py); this worker keeps those files, checked against
// their digests, in a cache named after the build, and answers the page from
// it. A new build comes with a new worker: once it takes over, every older
// copy is deleted, and a request for a file of another build is refused
// rather than answered with this one's, so a page never runs one build's
// script with another build's .wasm.
"use strict";

const BUILD = "@BUILD@";
const FILES = /*@FILES@*/ {};
const PREFIX = "nuriham-";
const CACHE = PREFIX + BUILD;
// This worker sits beside index.html; its scope is that directory.
const SCOPE = new URL("./", self.location.href);

function urlOf(path) {
  return new URL(path, SCOPE).href;
}

async function sha256(buffer) {
  const digest = await crypto.subtle.digest("SHA-256", buffer);
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
}

// Puts one file of this build into the cache: the copy the page may already
// have stored there if it is the right one, else a fresh one from the
// network. A file whose digest differs (a newer deployment, a broken proxy)
// fails the install, which the browser tries again at a later visit.
async function keep(cache, path) {
  const url = urlOf(path);
  const stored = await cache.match(url);
  if (stored && (await sha256(await stored.arrayBuffer())) === FILES[path]) return;
  // The browser's HTTP cache may hold the page's own copy; one of another
  // build is caught by its digest, and the file asked for again.
  for (const mode of ["default", "no-cache"]) {
    const response = await fetch(new Request(url, { cache: mode, credentials: "same-origin" }));
    if (!response.ok) throw new Error(path + ": HTTP " + response.status);
    const body = await response.arrayBuffer();
    if ((await sha256(body)) !== FILES[path]) continue;
    const type = response.headers.get("Content-Type");
    await cache.put(url, new Response(body, { headers: type ? { "Content-Type": type } : {} }));
    return;
  }
  throw new Error(path + " is not the file of build " + BUILD);
}

// A new build takes over as soon as it is installed: a page of the old build
// that is still loading is refused its files and reloads itself; one whose
// game is already running keeps running it.
self.addEventListener("install", (event) => {
  self.skipWaiting();
  event.waitUntil(
    caches.open(CACHE).then((cache) => Promise.all(Object.keys(FILES).map((path) => keep(cache, path)))),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  let path = url.pathname.slice(SCOPE.pathname.length);
  if (path === "" && request.mode === "navigate") path = "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, path)) return;

  const wanted = url.searchParams.get("v");
  if (wanted !== null && wanted !== BUILD) {
    // The page belongs to another build, whose files are gone.
    event.respondWith(
      new Response("", { status: 410, statusText: "Gone", headers: { "X-Nuriham-Build": BUILD } }),
    );
    return;
  }
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(urlOf(path)))
      .then((stored) => stored || fetch(request)),
  );
});
