// The sample programs on the page: one button each, a click types the program in and runs it,
// and Undo gives back the machine from before it.
'use strict';

const fs = require('fs');
const path = require('path');
const {canvas_dots} = require('./screen_reader');

const samples = path.join(__dirname, '..', '..', 'samples');

module.exports = h => ({
    // DRAW and FONT do what the old firmware's commands of those names did: a picture until a
    // key, a face of its own as character 128.
    async samples(browser, url) {
        const downloads = h.scratch_dir();
        try {
            const page = await h.open_started_page(browser, url, downloads);
            const names = fs.readdirSync(samples).filter(f => f.endsWith('.BAS'))
                .map(f => f.slice(0, -4)).sort();
            h.same(await page.evaluate('Array.from(document.querySelectorAll("#samples button"), ' +
                                       'b => b.textContent)'), names, 'the samples listed');

            await h.paste_text(page, '10 PRINT "MINE"\n');
            await h.wait_for_paste_end(page, 20000);
            await h.click(page, 'sample-draw');
            const drawn = await page.wait_for(`(() => {
                const rows = ${canvas_dots}.rows;
                return rows[23] === '#...'.repeat(30) && rows[1][90] === '#' &&
                       rows[2][2] === '#' && rows[20][60] === '#';
            })()`, 30000, 'the picture of DRAW');
            h.check(drawn, 'no picture');
            await h.type_keys(page, 'X');
            await h.wait_for_screen(page, l => l[0] === '>', 'the prompt after DRAW');

            // Undo brings back the machine from before the sample, with its program.
            h.same(await page.evaluate('document.getElementById("undo").textContent'),
                   'Undo Sample DRAW', 'the Undo button');
            await h.click(page, 'undo');
            await h.paste_text(page, 'CLS\nLIST\n');
            await h.wait_for_paste_end(page, 20000);
            await h.wait_for_screen(page, l => l[1] === '10 PRINT "MINE"', 'the program before');

            await h.click(page, 'sample-font');
            const font_line = t => t.startsWith('USER CHAR: ');
            const lines = await h.wait_for_screen(page, l => l.some(font_line), 'the line of FONT',
                                                  30000);
            const row = lines.findIndex(font_line);
            const face = [0x78, 0x84, 0xcc, 0x84, 0xb4, 0x84, 0x78, 0x00];
            const {rows} = await page.evaluate(canvas_dots);
            for (let column = 11; column < 14; column++)
                for (let r = 0; r < 8; r++) {
                    let byte = 0;
                    for (let i = 0; i < 6; i++)
                        if (rows[row * 8 + r][column * 6 + i] === '#') byte |= 0x80 >> i;
                    h.same(byte, face[r] & 0xfc, `the face's row ${r} in column ${column}`);
                }

            h.same(await h.errors_shown(page), [], 'errors shown');
            h.same(page.errors, [], 'page exceptions');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },
});
