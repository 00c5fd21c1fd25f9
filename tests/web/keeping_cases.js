// Nothing lost: the kept machine written while the page runs (a crash of the tab keeps what was
// typed seconds before it), never by a tab that does not hold it, and recordings in progress
// kept across a visit.
'use strict';

const fs = require('fs');

// The tab's renderer crashes: no pagehide, nothing written as it goes.
async function crash(page) {
    page.send('Page.crash').catch(() => {});
    await new Promise(resolve => setTimeout(resolve, 1000));
}

// Waits for a download and takes it out of the folder.
async function take_download(h, folder) {
    const file = await h.wait_for_file(folder, 10000);
    const bytes = fs.readFileSync(file);
    fs.rmSync(file);
    return {name: require('path').basename(file), bytes};
}

async function messages(page) {
    return page.evaluate('Array.from(document.querySelectorAll("#errors li"), ' +
                         'e => ({look: e.className, text: e.querySelector("span").textContent}))');
}

module.exports = h => ({
    // Typed, then the tab crashes seconds later: the next visit has the text.
    async kept_after_a_crash(browser, url) {
        const page = await h.open_page(browser, url);
        await h.wait_for_screen(page, l => l[0].startsWith('OPEN X-07'), 'the start-up screen');
        await h.paste_text(page, 'KEPT BY NOW');
        await h.wait_for_paste_end(page, 20000);
        const typed = await h.wait_for_screen(page, l => l.some(t => t.includes('KEPT BY NOW')),
                                              'the text');
        await h.sleep(8500); // past the interval of the background writes, with room to spare
        await crash(page);
        const again = await h.open_page(browser, url);
        await h.wait_for_screen(again, l => JSON.stringify(l) === JSON.stringify(typed),
                                'the text after the crash');
    },

    // A second tab runs for longer than the interval of the background writes: the first
    // tab's kept machine stays the first's.
    async second_tab_keeps_nothing(browser, url) {
        const first = await h.open_page(browser, url);
        await h.wait_for_screen(first, l => l[0].startsWith('OPEN X-07'), 'the first tab');
        await h.paste_text(first, 'FIRST TAB');
        await h.wait_for_paste_end(first, 20000);
        await h.wait_for_screen(first, l => l.some(t => t.includes('FIRST TAB')), 'the first text');
        await h.click(first, 'pause'); // its machine no longer changes
        await first.evaluate('keep_machine()');

        const second = await h.open_page(browser, url);
        await h.paste_text(second, 'SECOND TAB');
        await h.wait_for_paste_end(second, 20000);
        await h.sleep(7000);
        await crash(second);
        await crash(first);
        const again = await h.open_page(browser, url);
        await h.wait_for_screen(again, l => l.some(t => t.includes('FIRST TAB')),
                                'the first tab\'s machine');
    },

    // Left while a tape and the input are recorded: at the next visit the tape recording goes
    // on (Close downloads all of it, by its name), and the input recording is offered.
    async recordings_kept_across_a_visit(browser, url) {
        const downloads = h.scratch_dir();
        try {
            const page = await h.open_started_page(browser, url, downloads);
            await h.click(page, 'tape-rec');
            const tape = await page.evaluate('x07_page.tape.name');
            await h.click(page, 'input-rec');
            await h.paste_text(page, '10 PRINT "KEPT"\nSAVE "KEPT",A\n');
            await h.wait_for_paste_end(page, 20000);
            await h.wait_for_screen(page, l => l[1] === '> SAVE "KEPT",A' && l[2] === '>',
                                    'the SAVE', 30000);

            const loaded = page.wait_for_event('Page.loadEventFired', 20000);
            await page.send('Page.reload');
            await loaded;
            await page.wait_for('window.x07_page && x07_page.started', 20000, 'the next visit');
            const told = await messages(page);
            h.same(told, [
                {look: 'note', text: 'The tape recording ' + tape + ' of your last visit goes ' +
                                     'on; Close offers it as a download.'},
                {look: 'note', text: 'The input recording x07-input.x07rec of your last visit ' +
                                     'was not finished.'}], 'the messages');
            h.check(/Rec x07-/.test(await page.evaluate(
                        'document.getElementById("status").textContent')), 'the tape recording');

            await h.click(page, 'tape-close');
            const recorded = await take_download(h, downloads);
            h.same(recorded.name, tape, 'the tape downloaded');
            h.check(recorded.bytes.toString('latin1').includes('X07AKEPT    10 PRINT "KEPT"\r\x1a'),
                    'the tape holds the program: ' + JSON.stringify(recorded.bytes.toString('latin1')));
            await page.evaluate('document.querySelector("#errors li button.offer").click()');
            const input = await take_download(h, downloads);
            h.same([input.name, input.bytes.subarray(0, 8).toString('latin1')],
                   ['x07-input.x07rec', 'X07INPUT'], 'the input recording downloaded');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },
});
