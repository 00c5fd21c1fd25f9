// Keeps the page's files in the browser, so that the page works offline once it has been loaded.
// Every request goes to the network first, so a new build is used as soon as it is served, and
// the copy kept answers when the network does not.
'use strict';

const cache_name = 'x07-page';
const files = ['./', 'index.html', 'style.css', 'page.js', 'touch_keyboard.js', 'links.js',
               'control_api.js', 'samples.js', 'x07_core.js', 'x07_core.wasm', 'manifest.webmanifest', 'icons/x07-64.png', 'icons/x07-192.png',
               'icons/x07-512.png'];

self.addEventListener('install', event => {
    event.waitUntil(caches.open(cache_name)
                        .then(cache => cache.addAll(files))
                        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetch(request).then(response => {
        if (response.ok) {
            const copy = response.clone();
            event.waitUntil(caches.open(cache_name).then(cache => cache.put(request, copy)));
        }
        return response;
    }, () => caches.match(request).then(kept => kept || Response.error())));
});
