// The page's service worker: keeps every file of one build in a cache named after that build, and answers
// the page's requests from the network first, so that a page online is always the site's newest, and from
// that cache when the network fails. A new build is a new worker script (its first line names the build and
// its files, written by web/tools/stamp-offline-copy.mjs), which the browser installs at the next visit:
// it fills a cache of its own, then takes over and removes the old one, so the copy is never a mix of two
// builds.
/// <reference lib="webworker" />
// A module, so that these names are its own and not the worker library's globals.
export {};
declare const self: ServiceWorkerGlobalScope;
declare const omroBuild: { version: string; files: string[] };

const cacheName = `omro-${omroBuild.version}`;

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        await cache.addAll(omroBuild.files.map((file) => new Request(file, { cache: "reload" })));
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith("omro-") && name !== cacheName) await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || !request.url.startsWith(self.registration.scope)) return;
    event.respondWith((async () => {
        try {
            return await fetch(request);
        } catch (failure) {
            const kept = await caches.match(request, { cacheName, ignoreSearch: true });
            if (kept) return kept;
            throw failure;
        }
    })());
});
