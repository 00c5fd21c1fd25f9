// Writes the sample programs of samples/ (NAME.BAS) as one script for the page, samples.js:
// each one's name, what it does (the text after "NAME - " in its first line, a REM) and its text.
// Usage: node web-samples.js SAMPLES_DIR OUTPUT.js
'use strict';

const fs = require('fs');
const path = require('path');

const [folder, output] = process.argv.slice(2);
const samples = [];
for (const file of fs.readdirSync(folder).filter(f => /\.BAS$/.test(f)).sort()) {
    const name = file.slice(0, -4);
    const text = fs.readFileSync(path.join(folder, file), 'utf8');
    const about = new RegExp('^\\d+ REM ' + name + ' - (.*)').exec(text);
    if (!about) {
        console.error(file + ': the first line is not "10 REM ' + name + ' - what it does"');
        process.exit(1);
    }
    samples.push({name, about: about[1].trim(), text});
}
fs.writeFileSync(output, '// Made from samples/ by scripts/web-samples.js.\n' +
                         'const x07_samples = ' + JSON.stringify(samples, null, 1) + ';\n');
