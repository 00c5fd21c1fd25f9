// The tape on the page: its place of its length, the end said, and Rewind to play it again.
'use strict';

const fs = require('fs');
const path = require('path');
const {open_basic_page} = require('./basic_page');

// A listing on tape as the BASIC records SAVE "name",A: a leader, X07, the kind A, the name in 8
// bytes, the lines each ended by a carriage return, and 0x1A.
function listing_tape(name, lines) {
    return Buffer.concat([Buffer.alloc(8, 0x55),
                          Buffer.from('X07A' + name.padEnd(8) + lines.map(l => l + '\r').join('') +
                                      '\x1a', 'latin1')]);
}

module.exports = h => ({
    // A tape played to its end says so (the page's place and the status line); a LOAD past it
    // fails, and Rewind plays it again from its start.
    async tape_place_and_rewind(browser, url) {
        const scratch = h.scratch_dir();
        const place = 'document.getElementById("tape-bytes").textContent';
        const status = 'document.getElementById("status").textContent';
        try {
            const page = await open_basic_page(h, browser, url);
            h.same(await page.evaluate('document.getElementById("tape-rewind").disabled'), true,
                   'Rewind without a tape');
            const bytes = listing_tape('HELLO', ['10 PRINT "HI"']);
            const tape = path.join(scratch, 'hello.cas');
            fs.writeFileSync(tape, bytes);
            await h.choose_files(page, '#tape-file', [tape]);
            await page.wait_for(`${place} === "0 of ${bytes.length} bytes"`, 5000,
                                'the place at the start');
            h.same(await page.evaluate('document.getElementById("tape-rewind").disabled'), false,
                   'Rewind with a tape played');

            const load_and_list = async what => {
                await h.paste_text(page, 'NEW\nLOAD "HELLO"\nLIST\n');
                await h.wait_for_paste_end(page, 20000);
                await h.wait_for_screen(page, l => l[1] === '10 PRINT "HI"' && l[2] === '>',
                                        'the program ' + what);
            };
            await load_and_list('loaded');
            await page.wait_for(`${place} === "${bytes.length} of ${bytes.length} bytes, end of tape"`,
                                5000, 'the end of the tape');
            await page.wait_for(`${status}.includes("end of tape")`, 5000, 'the status line');

            await h.paste_text(page, 'LOAD "HELLO"\n');
            await h.wait_for_screen(page, l => l.includes('Tape read error'), 'the LOAD past the end',
                                    30000);

            await h.click(page, 'tape-rewind');
            await page.wait_for(`${place} === "0 of ${bytes.length} bytes"`, 5000,
                                'the place after Rewind');
            await load_and_list('loaded again');
            h.same(await h.errors_shown(page), [], 'errors shown');
        } finally {
            fs.rmSync(scratch, {recursive: true, force: true});
        }
    },
});
