// The tape on the page: its place of its length, the end said, and Rewind to play it again.
'use strict';

const fs = require('fs');
const path = require('path');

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
            const page = await h.open_started_page(browser, url, scratch);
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

    // Reset while a tape records asks first; a no keeps the recording going, a yes closes the
    // tape and offers the recording as a download.
    async reset_while_recording(browser, url) {
        const downloads = h.scratch_dir();
        const status = 'document.getElementById("status").textContent';
        try {
            const page = await h.open_started_page(browser, url, downloads);
            await h.click(page, 'tape-rec');
            await h.paste_text(page, '10 PRINT 1\nSAVE "ONE",A\n');
            await h.wait_for_paste_end(page, 20000);
            await h.wait_for_screen(page, l => l[1] === '> SAVE "ONE",A' && l[2] === '>',
                                    'the SAVE', 30000);
            page.answer = false;
            await h.click(page, 'reset');
            h.check(page.questions.length === 1 &&
                    page.questions[0].startsWith('A tape is being recorded.'),
                    'the question: ' + JSON.stringify(page.questions));
            h.check((await page.evaluate(status)).includes('Rec x07-'), 'still recording');
            h.same(fs.readdirSync(downloads), [], 'downloads after a no');
            page.answer = true;
            await h.click(page, 'reset');
            const recorded = fs.readFileSync(await h.wait_for_file(downloads, 10000), 'latin1');
            h.check(recorded.includes('X07AONE     10 PRINT 1\r\x1a'),
                    'the recording: ' + JSON.stringify(recorded));
            h.check(!(await page.evaluate(status)).includes('Rec '), 'the tape closed');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },
});
