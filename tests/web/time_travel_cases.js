// Time travel on the page (cases of web_test.js): an input recording of a program typed into
// the BASIC, saved on a tape and loaded back plays back to the same screen, memory, sound and
// tape bytes; Undo after other ROM images (Images…, Open firmware) gives the machine back with
// the images it had, kept by the browser.
'use strict';

const fs = require('fs');
const path = require('path');
const {open_basic_page} = require('./basic_page');
const {SCREEN_READER} = require('./screen_reader');

module.exports = t => {
    const status = 'document.getElementById("status").textContent';
    const sound_rec = 40093, sound_stop = 40094;

    // The machine's screen as text, a line feed after each line.
    async function screen_text(page) {
        return page.evaluate('core.screen_text()');
    }

    async function wait_for_text(page, text, what, timeout_ms = 20000) {
        const end = Date.now() + timeout_ms;
        let shown;
        while (Date.now() < end) {
            shown = await screen_text(page);
            if (shown.includes(text)) return;
            await t.sleep(100);
        }
        throw new Error(what + ': not on the screen in ' + timeout_ms + ' ms; it shows ' +
                        JSON.stringify(shown));
    }

    // The next download of the folder that was not there before.
    async function next_download(directory, before, timeout_ms = 10000) {
        const end = Date.now() + timeout_ms;
        while (Date.now() < end) {
            const done = fs.readdirSync(directory).filter(f => !f.endsWith('.crdownload') &&
                                                               !before.includes(f));
            if (done.length) return path.join(directory, done[0]);
            await t.sleep(100);
        }
        throw new Error('no download in ' + timeout_ms + ' ms');
    }

    // What a played recording must give again, read while the machine is held: all of the memory
    // map, the canvas, and the sound captured (the capture stopped first).
    async function outputs_while_held(page) {
        const memory = await page.evaluate('x07.control("peek 0000 65536").then(a => a.bytes)');
        t.check(memory && memory.length === 2 * 65536, 'the memory read: ' + String(memory).length);
        const shown = await page.evaluate(`(() => {
            core.command(${sound_stop});
            const sound = Module.FS.readFile('/x07/sound.wav');
            Module.FS.unlink('/x07/sound.wav');
            return {screen: document.getElementById('screen').toDataURL(),
                    sound: Array.from(sound).join()};
        })()`);
        return {memory, ...shown};
    }

    function same_outputs(played, recorded) {
        t.check(played.memory === recorded.memory, 'the memory differs');
        t.check(played.screen === recorded.screen, 'the screen differs');
        t.check(played.sound.length > 1000, 'a sound capture of ' + played.sound.length + ' bytes');
        t.check(played.sound === recorded.sound, 'the sound differs');
    }

    // Waits until the screen read through the font shows the machine's start-up line.
    async function wait_for_lines(page, font_reader, what, timeout_ms = 15000) {
        const end = Date.now() + timeout_ms;
        let lines;
        while (Date.now() < end) {
            lines = await font_reader.read(page);
            if (lines[0].startsWith('OPEN X-07')) return lines;
            await t.sleep(100);
        }
        throw new Error(what + ': not on the screen in ' + timeout_ms + ' ms; it shows ' +
                        JSON.stringify(lines));
    }

    return {
        async recording_saved_and_loaded(browser, url) {
            const downloads = t.scratch_dir();
            try {
                const page = await open_basic_page(t, browser, url);
                await browser.send('Browser.setDownloadBehavior',
                                   {behavior: 'allow', downloadPath: downloads});
                await wait_for_text(page, '\n>\n', 'the BASIC\'s prompt');

                // The capture and the recording start between the same two frames.
                await page.evaluate(`core.command(${sound_rec});
                                     document.getElementById('input-rec').click()`);
                await page.wait_for(status + '.includes("Rec input")', 5000, 'the input recording');
                await t.click(page, 'tape-rec');
                await t.paste_text(page, '10 PRINT "HI"\n20 GOTO 10\nSAVE "P"\n');
                await t.wait_for_paste_end(page, 20000);
                await wait_for_text(page, 'SAVE "P"\n>\n', 'the SAVE');
                await t.click(page, 'tape-close');
                const tape = await next_download(downloads, []);
                const tape_bytes = fs.readFileSync(tape);
                t.check(tape.endsWith('.cas') && tape_bytes.length > 20,
                        'the tape saved: ' + tape + ', ' + tape_bytes.length + ' bytes');
                await t.choose_files(page, '#tape-file', [tape]);
                await page.wait_for(status + '.includes("Play ")', 5000, 'the tape playing');
                await t.paste_text(page, 'NEW\nLOAD "P"\nLIST\n');
                await t.wait_for_paste_end(page, 20000);
                await wait_for_text(page, '10 PRINT "HI"\n20 GOTO 10\n>\n', 'the program loaded');
                // The recording ends and the machine holds between the same two frames.
                await page.evaluate(`document.getElementById('input-stop').click();
                                     document.getElementById('pause').click()`);
                await page.wait_for('x07_page.paused', 5000, 'the pause');
                const recorded = await outputs_while_held(page);
                const recording = await next_download(downloads, [path.basename(tape)]);
                t.check(recording.endsWith('.x07rec'), 'the recording downloaded: ' + recording);

                // Played back on a machine reset meanwhile (still held): the capture starts with
                // its first frame, and at its end the recording holds the machine itself.
                await t.click(page, 'reset');
                // What the page offers for download meanwhile (the browser may hold back a
                // third download of a page without a click of the user's).
                await page.evaluate(`(() => {
                    window.offered = [];
                    const offer = Module.onDownload;
                    Module.onDownload = (name, bytes) => {
                        offered.push([name, Array.from(bytes)]);
                        offer(name, bytes);
                    };
                })()`);
                await t.choose_files(page, '#input-file', [recording]);
                await page.wait_for(status + '.includes("Play input")', 5000, 'the playback');
                await page.evaluate(`core.command(${sound_rec});
                                     document.getElementById('pause').click()`);
                await page.wait_for(status + '.includes("Played the recording to its end, the ' +
                                    'machine as recorded")', 60000, 'the playback ending');
                await page.wait_for('x07_page.paused', 5000, 'the machine held at the end');
                same_outputs(await outputs_while_held(page), recorded);
                // The tape the BASIC saved again is offered as a download, as the first one was.
                t.same(await page.evaluate('offered'),
                       [[path.basename(tape), Array.from(tape_bytes)]], 'the tape saved again');
                t.same(await t.errors_shown(page), [], 'errors shown');
            } finally {
                fs.rmSync(downloads, {recursive: true, force: true});
            }
        },

        async undo_images(browser, url) {
            const scratch = t.scratch_dir();
            try {
                const open_font = fs.readFileSync(process.argv[3]);
                const inverted = path.join(scratch, 'font.rom');
                fs.writeFileSync(inverted, Buffer.from(open_font.map(b => ~b & 0xff)));
                const inverted_reader = new SCREEN_READER(inverted);
                let page = await t.open_page(browser, url);
                await wait_for_lines(page, t.reader, 'the start-up screen');
                const undo_is = label => page.wait_for(
                    'document.getElementById("undo").textContent === ' + JSON.stringify(label),
                    5000, 'the Undo button reading ' + label);
                const rom_is = text => page.wait_for(
                    status + '.includes(' + JSON.stringify(text) + ')', 5000,
                    'the ROM status ' + text);

                await t.choose_files(page, '#rom-file', [inverted]);
                await wait_for_lines(page, inverted_reader, 'the screen in the user\'s font');
                await undo_is('Undo Images');
                await t.click(page, 'undo');
                await wait_for_lines(page, t.reader, 'the open font given back');
                await rom_is('ROM: open firmware');
                await undo_is('Redo Images');
                await t.click(page, 'undo');
                await wait_for_lines(page, inverted_reader, 'the user\'s font again');
                await rom_is('ROM: yours (FONT.ROM)');

                await t.click(page, 'rom-default');
                await wait_for_lines(page, t.reader, 'the open firmware');
                await rom_is('ROM: open firmware');
                await undo_is('Undo Open firmware');
                await t.click(page, 'undo');
                await wait_for_lines(page, inverted_reader, 'the user\'s font given back');
                await rom_is('ROM: yours (FONT.ROM)');

                // The browser keeps the image Undo gave back.
                await page.close();
                page = await t.open_page(browser, url);
                await wait_for_lines(page, inverted_reader, 'the user\'s font after a reload');
                t.same(await t.errors_shown(page), [], 'errors shown');
            } finally {
                fs.rmSync(scratch, {recursive: true, force: true});
            }
        },
    };

};
