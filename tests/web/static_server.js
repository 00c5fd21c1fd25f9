// Serves a directory on 127.0.0.1 at a free port, for the page under test.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};

// Resolves to {url, close(), offline} once listening; while offline is true every request fails
// as with no network.
function serve(directory) {
    const root = path.resolve(directory);
    let served = null;
    const server = http.createServer((request, response) => {
        if (served.offline) {
            request.socket.destroy();
            return;
        }
        const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
        if (!file.startsWith(root + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-store',
            });
            response.end(data);
        });
    });
    return new Promise((resolve, reject) => {
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            served = {
                url: 'http://127.0.0.1:' + server.address().port + '/',
                close: () => new Promise(done => server.close(done)),
                offline: false,
            };
            resolve(served);
        });
    });
}

module.exports = {serve};
