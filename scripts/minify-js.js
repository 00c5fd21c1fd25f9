// Minifies scripts in place with terser (names inside functions shortened, dead code dropped;
// the names a script shares with the others are kept). Usage: node minify-js.js FILE.js...
'use strict';

const fs = require('fs');
const {minify} = require('terser');

(async () => {
    for (const file of process.argv.slice(2)) {
        try {
            const result = await minify(fs.readFileSync(file, 'utf8'), {compress: true, mangle: true});
            fs.writeFileSync(file, result.code);
        } catch (error) {
            console.error(file + ': ' + error.message);
            process.exit(1);
        }
    }
})();
