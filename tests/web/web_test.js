// The page in headless Chromium, served from 127.0.0.1: what a user sees on the canvas after
// typing, pasting, playing and recording tapes and choosing ROM images, and the frame rate.
//
//   node web_test.js SITE_DIR FONT_ROM CASE
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {BROWSER, sleep} = require('./browser');
const {SCREEN_READER} = require('./screen_reader');
const {serve} = require('./static_server');

const [site, font_path, name] = process.argv.slice(2);
const open_font = fs.readFileSync(font_path);
const reader = new SCREEN_READER(font_path);
const banner = 'OPEN X-07 BASIC 1.0';
const key_labels = '%run%lst%cnt%prt%cls';
const clock_line = /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/;

function check(condition, message) {
    if (!condition) throw new Error(message);
}

function same(actual, expected, what) {
    check(JSON.stringify(actual) === JSON.stringify(expected),
          what + ': expected ' + JSON.stringify(expected) + ', got ' + JSON.stringify(actual));
}

// Waits until the screen read back matches; the last reading goes into the error.
async function wait_for_screen(page, matches, what, timeout_ms = 15000, screen_reader = reader) {
    const end = Date.now() + timeout_ms;
    let lines;
    while (Date.now() < end) {
        lines = await screen_reader.read(page);
        if (matches(lines)) return lines;
        await sleep(100);
    }
    throw new Error(what + ': not on the screen in ' + timeout_ms + ' ms; it shows ' +
                    JSON.stringify(lines));
}

async function open_page(browser, url) {
    const page = await browser.open(url);
    await page.wait_for('window.x07_page && x07_page.started', 20000, 'the machine starting');
    return page;
}

// The page with its start-up screen shown; downloads go into the folder.
async function open_started_page(browser, url, downloads) {
    const page = await open_page(browser, url);
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
    return page;
}

// Key events as a US keyboard sends them for ASCII letters, digits, space and Return, as fast
// as the protocol takes them (several in one frame).
async function type_keys(page, text) {
    for (const c of text) {
        if (c === '\r')
            await page.press({key: 'Enter', code: 'Enter', text: '\r', vk: 13});
        else if (c === ' ')
            await page.press({key: ' ', code: 'Space', text: ' ', vk: 32});
        else if (/[A-Z]/.test(c))
            await page.press({key: c.toLowerCase(), code: 'Key' + c, text: c.toLowerCase(),
                              vk: c.charCodeAt(0)});
        else if (/[0-9]/.test(c))
            await page.press({key: c, code: 'Digit' + c, text: c, vk: c.charCodeAt(0)});
        else
            throw new Error('no key for ' + JSON.stringify(c));
    }
}

// A paste event with the text, as Ctrl+V on the screen gives.
async function paste_text(page, text) {
    await page.evaluate(`(() => {
        const data = new DataTransfer();
        data.setData('text/plain', ${JSON.stringify(text)});
        document.getElementById('screen').dispatchEvent(
            new ClipboardEvent('paste', {clipboardData: data, bubbles: true}));
    })()`);
}

// Clears the screen, then lists the machine's text, which must be the one line.
async function list_text(page, line) {
    await type_keys(page, 'CLS\r');
    await wait_for_screen(page, l => l[0] === '>' && l[1] === '', 'the cleared screen');
    await type_keys(page, 'LIST\r');
    await wait_for_screen(page, l => l[0] === '> LIST' && l[1] === line && l[2] === '>',
                          'the text ' + line + ' listed');
}

// Waits until the page has asked its count-th question.
async function wait_for_question(page, count) {
    const end = Date.now() + 5000;
    while (page.questions.length < count) {
        if (Date.now() > end) throw new Error('question ' + count + ' was not asked');
        await sleep(50);
    }
}

// Lines of a listing of about `characters` characters that fit the screen line after the BASIC's
// prompt (18 characters) and that it answers with an error: every printable character of the
// paste's table, small letters and shifted signs included.
function listing_lines(characters) {
    const signs = '!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~abcdefghijklmnopqrstuvwxyz';
    const lines = [];
    let total = 0;
    for (let n = 0; total < characters; n++) {
        const body = signs.slice((n * 7) % (signs.length - 12), (n * 7) % (signs.length - 12) + 12);
        const line = 'L' + String(n).padStart(3, '0') + ' ' + body.replace(/ +$/, '');
        lines.push(line);
        total += line.length + 1;
    }
    return lines;
}

// The lines the BASIC echoed after its prompt ("> "), in a transcript.
function echoed_lines(transcript) {
    return transcript.split('\n').filter(l => l.startsWith('> ')).map(l => l.slice(2));
}

async function wait_for_paste_end(page, timeout_ms) {
    await page.wait_for('!document.getElementById("status").textContent.includes("Pasting")',
                        timeout_ms, 'the paste ending');
}

async function node_of(page, selector) {
    const {root} = await page.send('DOM.getDocument');
    const {nodeId} = await page.send('DOM.querySelector', {nodeId: root.nodeId, selector});
    return nodeId;
}

async function choose_files(page, selector, files) {
    await page.send('DOM.setFileInputFiles', {files, nodeId: await node_of(page, selector)});
}

async function click(page, id) {
    await page.evaluate(`document.getElementById(${JSON.stringify(id)}).click()`);
}

async function errors_shown(page) {
    return page.evaluate('Array.from(document.querySelectorAll("#errors li span"), e => e.textContent)');
}

function scratch_dir() {
    return fs.mkdtempSync(path.join(os.tmpdir(), 'x07-web-test-'));
}

async function wait_for_file(directory, timeout_ms) {
    const end = Date.now() + timeout_ms;
    while (Date.now() < end) {
        const done = fs.readdirSync(directory).filter(f => !f.endsWith('.crdownload'));
        if (done.length) return path.join(directory, done[0]);
        await sleep(100);
    }
    throw new Error('no download in ' + timeout_ms + ' ms');
}

// The centre of an element, in the page's coordinates.
async function centre_of(page, selector) {
    return page.evaluate(`(() => {
        const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return {x: r.left + r.width / 2, y: r.top + r.height / 2};
    })()`);
}

// A finger's tap on an element.
async function tap(page, selector) {
    const at = await centre_of(page, selector);
    await page.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [at]});
    await sleep(60);
    await page.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await sleep(120); // the machine reads one key a frame
}

// Taps the on-screen keys of a text of capitals, digits, spaces and returns.
async function tap_text(page, text) {
    for (const c of text) {
        const code = c === '\r' ? 'Enter' : c === ' ' ? 'Space' : /[0-9]/.test(c) ? 'Digit' + c
                                                                                  : 'Key' + c;
        await tap(page, `#touch-keyboard button[data-code="${code}"]`);
    }
}

async function key_event(page, type, key, modifiers = 0) {
    await page.send('Input.dispatchKeyEvent', {type, modifiers, ...key});
}

const cases = {
    // The control protocol for the page's scripts: answers in order, an error for a bad command,
    // the frames run by the page for typing and waiting.
    async control_api(browser, url) {
        const page = await open_page(browser, url);
        const answers = await page.evaluate(`(async () => {
            const all = [];
            for (const line of ['timeout 1200', 'until-text BASIC 1.0', 'peek C3C3 1', 'poke 4000 3E5A',
                                'peek 4000 2', 'bogus'])
                all.push(await x07.control(line));
            all.push(await x07.type('ABC'));
            all.push(await x07.until_text('ABC'));
            all.push(await x07.registers('HL=1234'));
            return all;
        })()`, 60000);
        same(answers.map(a => a.ok), [true, true, true, true, true, false, true, true, true],
             'which commands were carried out');
        same(answers[2].bytes, 'F3', "the firmware's first byte");
        same(answers[4].bytes, '3E5A', 'the bytes poked');
        same(answers[5].error.startsWith("unknown command 'bogus'"), true, 'the error');
        same(answers[8].registers.HL, '1234', 'the register set');
        same(await errors_shown(page), [], 'errors shown');
    },

    // Messages: the same one is shown once, no more than three at a time, each dismissed by its
    // button; one that stops being true goes by itself.
    async messages(browser, url) {
        const page = await open_page(browser, url);
        for (const text of ['one', 'two', 'one', 'three', 'four'])
            await page.evaluate(`show_error(${JSON.stringify(text)})`);
        same(await errors_shown(page), ['one', 'three', 'four'], 'the newest three, one of each');
        await page.evaluate('document.querySelector("#errors li button").click()');
        same(await errors_shown(page), ['three', 'four'], 'after one was dismissed');
        await page.evaluate('show_error("cannot open /tapes/my tape.cas: gone", "tape")');
        same((await errors_shown(page)).pop(), 'cannot open my tape.cas: gone', 'the path');
        await page.evaluate('clear_errors("tape")');
        same(await errors_shown(page), ['three', 'four'], 'after the tape settled');
    },

    // Typed, then the page reloaded half a second later: the text is there at the next visit.
    async reload_keeps_typing(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await sleep(11000); // past the periodic save, which must not be what keeps the text
        await paste_text(page, '10 REM JUST TYPED\nCLS\nLIST\n');
        await wait_for_paste_end(page, 20000);
        const typed = await wait_for_screen(page, l => l.includes('10 REM JUST TYPED'), 'the text');
        await sleep(500);
        const loaded = page.wait_for_event('Page.loadEventFired', 20000);
        await page.send('Page.reload');
        await loaded;
        await page.wait_for('window.x07_page && x07_page.started', 20000, 'the machine starting');
        await wait_for_screen(page, l => JSON.stringify(l) === JSON.stringify(typed),
                              'the typed text after the reload');
        same(await errors_shown(page), [], 'errors shown');
    },

    // Two tabs: the first keeps its machine, the second is told and runs its own, which never
    // replaces the first's kept machine; when the first goes, the second keeps its machine.
    async two_tabs(browser, url) {
        const first = await open_page(browser, url);
        await wait_for_screen(first, l => l[0] === banner, 'the first tab started');
        await paste_text(first, '10 REM FIRST TAB\nCLS\nLIST\n');
        await wait_for_paste_end(first, 20000);
        await first.evaluate('keep_machine()');

        const second = await open_page(browser, url);
        const told = await errors_shown(second);
        check(told.length === 1 && told[0].includes('runs in another tab'),
              'the second tab was told: ' + JSON.stringify(told));
        await wait_for_screen(second, l => l[0] === banner, 'the second tab afresh');
        await paste_text(second, '10 REM SECOND TAB\n');
        await wait_for_paste_end(second, 20000);
        await second.evaluate('keep_machine()');
        await second.close();
        await first.close();

        const again = await open_page(browser, url);
        await wait_for_screen(again, l => l.includes('10 REM FIRST TAB'), 'the first tab\'s machine kept');
        same(await errors_shown(again), [], 'errors shown');
        const last = await open_page(browser, url);
        await again.close();
        await last.wait_for('document.getElementById("status").textContent' +
                            '.includes("This tab keeps its machine now")', 5000, 'the take-over');
    },

    // A link types its text once the machine is up, at its speed and look; one naming a file of
    // another site is refused with the reason. Share makes a link that types the same text.
    async links(browser, url) {
        const text = '10 REM HI LINK\nCLS\nLIST\n';
        const page = await open_page(browser, url + '?speed=4&look=lcd#type=' +
                                     encodeURIComponent(text) + '&tape=http://example.com/a.cas');
        await wait_for_screen(page, l => l[0] === '> LIST' && l[1] === '10 REM HI LINK',
                              'the linked text typed', 30000);
        same(await page.evaluate('[document.getElementById("speed").value, ' +
                                 'document.getElementById("look").value]'),
             ['2', 'lcd'], 'the speed and look of the link');
        const errors = await errors_shown(page);
        check(errors.length === 1 && errors[0].includes('not on this site'),
              'the other site\'s tape: ' + JSON.stringify(errors));

        await page.evaluate('document.getElementById("share").click()');
        const link = await page.evaluate('document.getElementById("share-link").value');
        check(link.includes('#type=') && link.includes('speed=4') && link.includes('look=lcd'),
              'the shared link: ' + link);
        const shared = await open_page(browser, link);
        await wait_for_screen(shared, l => l[0] === '> LIST' && l[1] === '10 REM HI LINK',
                              'the shared link typed', 30000);

        // The embedded form shows the screen and the keyboard only.
        const embedded = await open_page(browser, url + '#embed=1');
        same(await embedded.evaluate(`['toolbar', 'touch-keyboard', 'guide-panel'].map(id =>
                 getComputedStyle(document.getElementById(id)).display !== 'none' &&
                 !document.getElementById(id).hidden)`),
             [false, true, false], 'toolbar, keyboard, guide shown');
        same(page.errors.concat(shared.errors, embedded.errors), [], 'page exceptions');
    },

    // A first visit: the guide greets it, every file of the page is there (icons and manifest
    // included), and nothing goes to the console as an error. The next visit starts without it.
    async first_visit(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        same(await page.evaluate('document.getElementById("guide-panel").hidden'), false,
             'the guide hidden');
        const manifest = await page.evaluate('fetch("manifest.webmanifest").then(r => r.json())');
        check(manifest.icons.some(i => i.sizes === '512x512'), 'no large icon in the manifest');
        for (const icon of manifest.icons)
            same(await page.evaluate(`fetch(${JSON.stringify(icon.src)}).then(r => r.status)`),
                 200, icon.src);
        // The machine takes keys with the guide shown.
        await type_keys(page, 'CLS\r');
        await wait_for_screen(page, l => l[0] === '>' && l[1] === '', 'the typed CLS');
        await sleep(500);
        same(page.console_errors, [], 'console errors');
        same(page.errors, [], 'page exceptions');
        const again = await open_page(browser, url);
        same(await again.evaluate('document.getElementById("guide-panel").hidden'), true,
             'the guide on the second visit');
    },

    // A phone held upright, touch only: the page fits its width, the machine's keyboard is
    // shown, and taps type a statement and a command.
    async phone(browser, url) {
        browser.before_navigate = async page => {
            await page.send('Emulation.setDeviceMetricsOverride',
                            {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
            await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
        };
        const page = await open_page(browser, url);
        browser.before_navigate = null;
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await page.evaluate('document.getElementById("guide-close").click()');
        same(await page.evaluate('document.getElementById("touch-keyboard").hidden'), false,
             'the on-screen keyboard hidden');
        const layout = await page.evaluate(`(() => {
            const d = document.documentElement;
            const small = Array.from(document.querySelectorAll('button, select'))
                .filter(b => b.offsetParent && b.getBoundingClientRect().height < 44)
                .map(b => b.id || b.textContent);
            return {width: d.scrollWidth, view: d.clientWidth, small,
                    screen: document.getElementById('screen').getBoundingClientRect().width};
        })()`);
        check(layout.width <= layout.view, 'sideways scrolling: ' + JSON.stringify(layout));
        same(layout.small, [], 'controls lower than 44 px');
        check(layout.screen >= 340, 'the screen is ' + layout.screen + ' px wide of 390');

        await tap_text(page, 'CLS\rPRINT 42\r');
        await wait_for_screen(page, l => l[0] === '> PRINT 42' && l[1] === ' 42', 'the PRINT');
        await tap_text(page, 'CLS\rTIME\r');
        const lines = await wait_for_screen(page, l => l[0] === '> TIME' && l[2] === '>',
                                            'the TIME command');
        check(clock_line.test(lines[1]), 'no clock line: ' + JSON.stringify(lines));
        same(page.errors, [], 'page exceptions');
    },

    // The keyboard alone: Shift+Tab from the screen reaches the toolbar, whose buttons work
    // from the keyboard and keep the focus; a dialog keeps the keys from the machine and Escape
    // closes it; the browser's zoom keys stay the browser's.
    async keyboard_only(browser, url) {
        const page = await open_started_page(browser, url, scratch_dir());
        await page.evaluate('document.getElementById("guide-close").click()');
        await page.evaluate('document.getElementById("screen").focus()');
        const tab = {key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9};
        await key_event(page, 'rawKeyDown', tab, 8);
        await key_event(page, 'keyUp', tab, 8);
        check(await page.evaluate('!!document.activeElement.closest("#toolbar")'),
              'Shift+Tab went to ' + await page.evaluate('document.activeElement.outerHTML'));

        await page.evaluate('document.getElementById("keys").focus()');
        await page.press({key: 'Enter', code: 'Enter', text: '\r', vk: 13});
        same(await page.evaluate('document.getElementById("keys-dialog").open'), true,
             'the keys dialog open');
        const before = await reader.read(page);
        await type_keys(page, 'CLS\r');
        await sleep(600);
        same(await reader.read(page), before, 'the screen after typing into the dialog');
        await page.press({key: 'Escape', code: 'Escape', vk: 27});
        same(await page.evaluate('document.getElementById("keys-dialog").open'), false,
             'the dialog after Escape');

        await page.evaluate('document.getElementById("pause").focus()');
        await page.press({key: 'Enter', code: 'Enter', text: '\r', vk: 13});
        same(await page.evaluate('[x07_page.paused, document.activeElement.id]'),
             [true, 'pause'], 'paused from the keyboard, the focus');
        await page.press({key: 'Enter', code: 'Enter', text: '\r', vk: 13});
        same(await page.evaluate('x07_page.paused'), false, 'going on');

        // Ctrl+plus is left to the browser.
        await page.evaluate(`document.getElementById("screen").focus();
            window.zoom_key = null;
            window.addEventListener('keydown', e => { if (e.code === 'Equal') window.zoom_key = e.defaultPrevented; });`);
        const plus = {key: '=', code: 'Equal', windowsVirtualKeyCode: 187};
        await key_event(page, 'rawKeyDown', plus, 2);
        await key_event(page, 'keyUp', plus, 2);
        same(await page.evaluate('window.zoom_key'), false, 'Ctrl+plus held back from the browser');
        same(page.errors, [], 'page exceptions');
    },

    // The open firmware's start-up screen, read from the canvas pixels.
    async start_up_screen(browser, url) {
        const page = await open_page(browser, url);
        const lines = await wait_for_screen(page, l => l[0] === banner,
                                            'the start-up screen');
        same(lines[0], banner, 'line 1');
        // The figure changes as the BASIC grows.
        check(/^\d+ Bytes free$/.test(lines[1]), 'line 2 is not the room: ' +
              JSON.stringify(lines[1]));
        same(lines.slice(2), ['>', key_labels], 'lines 3 and 4');
        same(await errors_shown(page), [], 'errors shown');
        same(await page.evaluate('document.getElementById("version").textContent'),
             'CANON X-07 emulator, version ' + process.env.X07_VERSION, 'the footer');

        // Help › Keys lists the machine's keys as the desktop does; closed, the screen types.
        await click(page, 'keys');
        const rows = await page.evaluate('Array.from(document.querySelectorAll("#keys-table ' +
                                         'tbody tr"), r => Array.from(r.cells, c => c.textContent))');
        check(rows.some(r => r[0] === 'BREAK' && r[1] === 'Escape or Pause') &&
              rows.some(r => r[0] === 'DEL' && r[1] === 'BackSpace or Delete'),
              'the keys listed: ' + JSON.stringify(rows));
        await page.evaluate('document.querySelector("#keys-dialog form button").click()');
        same(await page.evaluate('document.getElementById("keys-dialog").open'), false,
             'the dialog open');
        await type_keys(page, 'CLS\r');
        await wait_for_screen(page, l => l[0] === '>' && l[1] === '', 'the typed CLS');
        same(page.errors, [], 'page exceptions');
    },

    // Keys typed on the screen reach the machine: TIME and Return print the clock line, the
    // browser's own date and time.
    async typing_time(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await type_keys(page, 'CLS\rTIME\r');
        const lines = await wait_for_screen(page, l => l[0] === '> TIME' && l[2] === '>',
                                            'the TIME command');
        check(clock_line.test(lines[1]), 'no clock line: ' + JSON.stringify(lines));
        const today = await page.evaluate(`(() => { const d = new Date();
            return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' +
                   String(d.getDate()).padStart(2, '0'); })()`);
        same(lines[1].slice(0, 10), today, 'the date');

        // End held down runs the machine flat out; let go, it runs at its pace again.
        const end = {key: 'End', code: 'End', windowsVirtualKeyCode: 35};
        await page.send('Input.dispatchKeyEvent', {...end, type: 'rawKeyDown'});
        await page.wait_for('/fast forward x/.test(document.title)', 5000, 'the fast title');
        const speed = Number(/x([\d.]+)/.exec(await page.evaluate('document.title'))[1]);
        check(speed > 1.5, 'fast forward at x' + speed);
        check((await page.evaluate('document.getElementById("status").textContent'))
                  .includes('Fast forward'), 'the status line says nothing of fast forward');
        await page.send('Input.dispatchKeyEvent', {...end, type: 'keyUp'});
        await page.wait_for('/ - \\d+ fps/.test(document.title)', 5000, 'the paced title');
        same(await page.evaluate('document.activeElement.id'), 'screen', 'the focus');
    },

    // A long text pasted is typed flat out, every character right (the transcript holds each
    // line as the firmware echoed it); the live region follows the screen; a dropped .bas file
    // is typed; Transcript downloads the text. The wall time of the paste is printed.
    async text_in_and_out(browser, url) {
        const downloads = scratch_dir();
        try {
            const page = await open_started_page(browser, url, downloads);
            const lines = listing_lines(2000);
            const start = Date.now();
            await paste_text(page, lines.join('\n') + '\n');
            await page.wait_for('document.getElementById("status").textContent' +
                                '.includes("characters left")', 5000, 'the paste\'s count');
            await wait_for_paste_end(page, 120000);
            const seconds = (Date.now() - start) / 1000;
            console.log(`pasted ${lines.join('\n').length + 1} characters in ${lines.length} ` +
                        `lines in ${seconds.toFixed(1)} s of wall time`);
            const transcript = await page.evaluate('core.transcript()');
            same(echoed_lines(transcript), lines, 'the lines typed');
            const screen = await page.evaluate('core.screen_text()');
            await page.wait_for('document.getElementById("screen-text").textContent === ' +
                                'core.screen_text()', 5000, 'the live region');
            check(screen.split('\n').length === 5, 'the screen text: ' + JSON.stringify(screen));

            await page.evaluate(`(() => {
                const data = new DataTransfer();
                data.items.add(new File(['CLS\\n'], 'clear.bas'));
                document.getElementById('screen').dispatchEvent(
                    new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
            })()`);
            await wait_for_screen(page, l => l[0] === '>' && l[1] === '', 'the dropped CLS');
            await click(page, 'save-transcript');
            const saved = fs.readFileSync(await wait_for_file(downloads, 10000), 'utf8');
            same(echoed_lines(saved).slice(0, lines.length), lines, 'the downloaded transcript');
            same(await errors_shown(page), [], 'errors shown');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },

    // A recording made with Rec comes as a download when the tape is closed; played back with
    // Play, the machine LOADs it.
    async tape_rec_and_play(browser, url) {
        const downloads = scratch_dir();
        try {
            const page = await open_started_page(browser, url, downloads);

            await click(page, 'tape-rec');
            await paste_text(page, '10 PRINT 42\nSAVE "HI",A\n');
            await wait_for_paste_end(page, 20000);
            await wait_for_screen(page, l => l[1] === '> SAVE "HI",A' && l[2] === '>', 'the SAVE');
            await click(page, 'tape-close');
            const recorded = fs.readFileSync(await wait_for_file(downloads, 10000));
            same(Array.from(recorded),
                 Array.from(Buffer.from('UUUUUUUUX07AHI      10 PRINT 42\r\x1a', 'latin1')),
                 'the recorded tape');

            await click(page, 'reset');
            await wait_for_screen(page, l => l[0] === banner, 'the screen after reset');
            const tape = path.join(downloads, 'lines.cas');
            fs.writeFileSync(tape, Buffer.from('noiseUUUUUUUUX07ALINES   10 PRINT "FIRST"\r' +
                                               '20 PRINT "SECOND"\r\x1a', 'latin1'));
            await choose_files(page, '#tape-file', [tape]);
            await page.wait_for('document.getElementById("status").textContent' +
                                '.includes("Play lines.cas: 0 bytes")', 5000, 'the tape status');
            await paste_text(page, 'CLS\nLOAD ""\n');
            await wait_for_screen(page, l => l[1] === 'Found: LINES' && l[2] === '>', 'the LOAD');
            await type_keys(page, 'CLS\rRUN\r');
            await wait_for_screen(page, l => l[0] === 'FIRST' && l[1] === 'SECOND' && l[2] === '>',
                                  'the program run');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },

    // Time travel: Undo takes back a Reset, Shift+End held runs the machine backwards, and an
    // input recording of typing, offered as a download, plays back to the same screen.
    async time_travel(browser, url) {
        const downloads = scratch_dir();
        const status = 'document.getElementById("status").textContent';
        try {
            const page = await open_started_page(browser, url, downloads);
            await paste_text(page, '10 REM BEFORE RESET\n');
            await wait_for_paste_end(page, 20000);
            await list_text(page, '10 REM BEFORE RESET');
            const listed = await reader.read(page);
            await click(page, 'reset');
            await wait_for_screen(page, l => l[0] === banner, 'the screen after reset');
            await page.wait_for('document.getElementById("undo").textContent === "Undo Reset"',
                                5000, 'the Undo button naming the reset');
            await click(page, 'undo');
            await wait_for_screen(page, l => JSON.stringify(l) === JSON.stringify(listed),
                                  'the screen before the reset');

            const end = {key: 'End', code: 'End', windowsVirtualKeyCode: 35};
            await key_event(page, 'rawKeyDown', end, 8);
            await page.wait_for(status + '.includes("Rewind -")', 5000, 'the rewind');
            await key_event(page, 'keyUp', end, 8);
            await page.wait_for('!' + status + '.includes("Rewind")', 5000, 'the rewind ending');

            await click(page, 'input-rec');
            await page.wait_for(status + '.includes("Rec input")', 5000, 'the input recording');
            await paste_text(page, '10 REM RECORDED\n');
            await wait_for_paste_end(page, 20000);
            await list_text(page, '10 REM RECORDED');
            const recorded_screen = await reader.read(page);
            await click(page, 'input-stop');
            const recording = await wait_for_file(downloads, 10000);
            check(recording.endsWith('.x07rec'), 'the recording downloaded: ' + recording);

            await click(page, 'reset');
            await wait_for_screen(page, l => l[0] === banner, 'the screen after reset');
            await choose_files(page, '#input-file', [recording]);
            await page.wait_for(status + '.includes("Play input")', 5000, 'the playback');
            await page.wait_for(status + '.includes("Played the recording to its end, the ' +
                                'machine as recorded")', 60000, 'the playback ending');
            same(await reader.read(page), recorded_screen, 'the screen played back');
            same(await errors_shown(page), [], 'errors shown');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },

    // Files dropped on the page: a tape is played, an image by its name is used.
    async dropped_files(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        const drop = files => page.evaluate(`(() => {
            const data = new DataTransfer();
            for (const [name, bytes] of ${JSON.stringify(files)})
                data.items.add(new File([new Uint8Array(bytes)], name));
            document.getElementById('screen').dispatchEvent(
                new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
        })()`);
        await drop([['lines.cas',
                     Array.from(Buffer.from('UUUUUUUUX07ADROPPED 10 END\r\x1a', 'latin1'))]]);
        await page.wait_for('document.getElementById("status").textContent' +
                            '.includes("Play lines.cas: 0 bytes")', 5000, 'the tape status');
        await paste_text(page, 'CLS\nLOAD ""\n');
        await wait_for_screen(page, l => l[1] === 'Found: DROPPED', 'the LOAD');
        await drop([['font.rom', Array.from(open_font)]]);
        await page.wait_for('document.getElementById("status").textContent' +
                            '.includes("ROM: yours (FONT.ROM)")', 5000, 'the ROM status');
        same(await errors_shown(page), [], 'errors shown');
    },

    // The user's images are used, kept across visits, refused when misnamed, and the open
    // firmware comes back on request.
    async own_rom_images(browser, url) {
        const scratch = scratch_dir();
        try {
            // The open font with every dot inverted: its screen reads only through that font.
            const inverted = Buffer.from(open_font.map(b => ~b & 0xff));
            const font = path.join(scratch, 'font.rom');
            fs.writeFileSync(font, inverted);
            const stray = path.join(scratch, 'notes.txt');
            fs.writeFileSync(stray, 'not an image');
            const inverted_path = path.join(scratch, 'inverted.rom');
            fs.writeFileSync(inverted_path, inverted);
            const inverted_reader = new SCREEN_READER(inverted_path);
            // Cells never drawn stay unlit, so only the text itself reads.
            const with_own_font = l => l[0].startsWith(banner);

            let page = await open_page(browser, url);
            await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
            await choose_files(page, '#rom-file', [font, stray]);
            await wait_for_screen(page, with_own_font, 'the screen in the user\'s font', 15000,
                                  inverted_reader);
            const errors = await errors_shown(page);
            check(errors.length === 1 && errors[0].startsWith('notes.txt is not one of'),
                  'the misnamed file: ' + JSON.stringify(errors));
            await page.wait_for('document.getElementById("status").textContent' +
                                '.includes("ROM: yours (FONT.ROM)")', 5000, 'the ROM status');

            // A new visit finds the kept image.
            await page.close();
            page = await open_page(browser, url);
            await wait_for_screen(page, with_own_font, 'the kept font after a reload', 15000,
                                  inverted_reader);

            // An image of the wrong size is used as the machine would, and the page says so.
            const basic = path.join(scratch, 'Basic.rom');
            fs.writeFileSync(basic, Buffer.alloc(100, 0xff));
            await choose_files(page, '#rom-file', [basic]);
            await page.wait_for('Array.from(document.querySelectorAll("#errors li"), ' +
                                'e => e.textContent).join().includes(' +
                                '"BASIC.ROM holds 100 bytes, not 20480")', 5000,
                                'the warning about the short image');

            await click(page, 'rom-default');
            await wait_for_screen(page, l => l[0] === banner, 'the open firmware again');
            await page.close();
            page = await open_page(browser, url);
            await wait_for_screen(page, l => l[0] === banner,
                                  'the open firmware after a reload');
        } finally {
            fs.rmSync(scratch, {recursive: true, force: true});
        }
    },

    // Save gives the whole machine as a download; Load puts it back (screen and memory). A
    // damaged file is refused with the machine as it was; one saved with other images is loaded
    // only when the user says yes.
    async save_and_load_state(browser, url) {
        const downloads = scratch_dir();
        const scratch = scratch_dir();
        try {
            const page = await open_started_page(browser, url, downloads);
            await paste_text(page, '10 REM SAVED ONE\nCLS\nLIST\n');
            await wait_for_paste_end(page, 20000);
            const saved_screen = await wait_for_screen(page, l => l.includes('10 REM SAVED ONE'),
                                                       'the text listed');

            await click(page, 'state-save');
            const state = path.join(scratch, 'saved.state');
            fs.renameSync(await wait_for_file(downloads, 10000), state);
            same(fs.readFileSync(state).subarray(0, 8).toString('latin1'), 'X07STATE',
                 'the state file\'s header');

            await paste_text(page, '10 REM CHANGED\nCLS\nLIST\n');
            await wait_for_paste_end(page, 20000);
            await wait_for_screen(page, l => l.includes('10 REM CHANGED'), 'the new text listed');
            await choose_files(page, '#state-file', [state]);
            await wait_for_screen(page, l => JSON.stringify(l) === JSON.stringify(saved_screen),
                                  'the saved screen');
            await list_text(page, '10 REM SAVED ONE');
            same(await errors_shown(page), [], 'errors shown');

            const broken = path.join(scratch, 'broken.state');
            fs.writeFileSync(broken, fs.readFileSync(state).subarray(0, 100));
            const before = await reader.read(page);
            await choose_files(page, '#state-file', [broken]);
            await page.wait_for('document.querySelectorAll("#errors li").length > 0', 5000,
                                'the refusal');
            const errors = await errors_shown(page);
            // The refusal names the file as the user named it, no folder of the page's own.
            check(errors.length === 1 && errors[0].startsWith('cannot load broken.state'),
                  'the refusal: ' + JSON.stringify(errors));
            same(await reader.read(page), before, 'the screen after the refusal');
            same(page.questions, [], 'questions asked');

            // Other images: the user's own font restarts the machine; the state of the open
            // firmware is loaded only after a yes.
            const font = path.join(scratch, 'FONT.ROM');
            fs.writeFileSync(font, Buffer.from(open_font.map(b => ~b & 0xff)));
            const inverted_reader = new SCREEN_READER(font);
            const fresh = l => l[0].startsWith(banner);
            await choose_files(page, '#rom-file', [font]);
            await wait_for_screen(page, fresh, 'the screen in the user\'s font', 15000,
                                  inverted_reader);
            page.answer = false;
            await choose_files(page, '#state-file', [state]);
            await wait_for_question(page, 1);
            check(page.questions[0].includes('saved with other ROM or font images'),
                  'the question: ' + page.questions[0]);
            await sleep(500);
            check(fresh(await inverted_reader.read(page)), 'the machine changed after a no');
            page.answer = true;
            await choose_files(page, '#state-file', [state]);
            await wait_for_question(page, 2);
            await wait_for_screen(page, l => JSON.stringify(l) === JSON.stringify(saved_screen),
                                  'the saved screen after a yes');
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
            fs.rmSync(scratch, {recursive: true, force: true});
        }
    },

    // The machine is kept when the page is left and goes on at the next visit; with Keep
    // machine off the next visit starts afresh.
    async kept_machine(browser, url) {
        let page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await paste_text(page, '10 REM KEPT ONE\nCLS\nLIST\n');
        await wait_for_paste_end(page, 20000);
        const kept_screen = await wait_for_screen(page, l => l.includes('10 REM KEPT ONE'),
                                                  'the text listed');
        await page.evaluate('keep_machine()');
        await page.close();

        page = await open_page(browser, url);
        await wait_for_screen(page, l => JSON.stringify(l) === JSON.stringify(kept_screen),
                              'the kept screen on the next visit');
        await list_text(page, '10 REM KEPT ONE');
        same(await errors_shown(page), [], 'errors shown');

        // The quick slots, kept in the browser like the machine: Page Up saves, Page Down loads.
        await page.press({key: 'PageUp', code: 'PageUp', vk: 33});
        await page.wait_for('document.getElementById("status").textContent' +
                            '.includes("Saved in quick slot 1")', 5000, 'the quick save');
        await list_text(page, '10 REM KEPT ONE');
        await paste_text(page, '10 REM SECOND\n');
        await wait_for_paste_end(page, 20000);
        await list_text(page, '10 REM SECOND');
        await page.press({key: 'PageDown', code: 'PageDown', vk: 34});
        await wait_for_screen(page, l => l.includes('10 REM KEPT ONE'), 'the quick slot loaded');
        await list_text(page, '10 REM KEPT ONE');
        same(await errors_shown(page), [], 'errors shown');
        await page.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'PageDown',
                                                   code: 'PageDown', windowsVirtualKeyCode: 34,
                                                   modifiers: 8});
        // An empty slot is a note on the status line, not an error.
        await page.wait_for('document.getElementById("status").textContent' +
                            '.includes("Quick slot 2 holds no state yet")', 5000, 'the empty slot');
        same(await errors_shown(page), [], 'errors shown');

        await click(page, 'keep-machine');
        same(await page.evaluate('document.getElementById("keep-machine").checked'), false,
             'Keep machine');
        await sleep(200);
        await page.close();
        page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner,
                              'the start-up screen with Keep machine off');
        same(await page.evaluate('document.getElementById("keep-machine").checked'), false,
             'Keep machine after a reload');
    },

    // The audio device rests while the machine is silent and runs while it beeps; the sound
    // clock, which the machine's play position follows, goes on smoothly through both.
    async sound_rests_while_silent(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await type_keys(page, 'CLS\r'); // a key lets the browser start the sound
        await page.wait_for('X07_SOUND.resting && X07_SOUND.context.state === "suspended"', 5000,
                            'the device resting');
        // The sound clock read every 10 ms for 3 s, while the machine beeps for one second.
        const sampling = page.evaluate(`(async () => {
            const readings = [];
            const end = performance.now() + 3000;
            while (performance.now() < end) {
                readings.push([performance.now() / 1000, X07_SOUND.clock() - X07_SOUND.origin,
                               X07_SOUND.resting, X07_SOUND.context.state]);
                await new Promise(resolve => setTimeout(resolve, 10));
            }
            return readings;
        })()`);
        await sleep(300);
        await paste_text(page, 'BEEP 440,20\n');
        const readings = await sampling;
        const states = readings.map(r => (r[2] ? 'resting' : 'running') + ' ' + r[3]);
        const changes = states.filter((s, i) => i === 0 || s !== states[i - 1]);
        check(changes.includes('running running'), 'the device never ran: ' + changes);
        same(changes[0], 'resting suspended', 'the first state');
        // The audio clock moves in steps of the device's buffer (23 ms here); a wake that did not
        // shift the origin jumps by the whole time rested (over 300 ms).
        for (let i = 1; i < readings.length; i++) {
            const wall = readings[i][0] - readings[i - 1][0];
            const sound = readings[i][1] - readings[i - 1][1];
            check(Math.abs(sound - wall) < 0.1,
                  'the sound clock jumped by ' + (sound - wall).toFixed(3) + ' s at ' + states[i]);
        }
        await page.wait_for('X07_SOUND.resting', 5000, 'the device resting after the beep');
    },

    // Once loaded, the page comes back and runs with the server gone.
    async works_offline(browser, url, server) {
        let page = await open_page(browser, url);
        await page.evaluate('navigator.serviceWorker.ready.then(() => true)');
        await page.close();
        server.offline = true;
        same(await (async () => {
            try {
                await fetch(url);
                return 'served';
            } catch (error) {
                return 'refused';
            }
        })(), 'refused', 'the server offline');
        page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen offline');
        same(await errors_shown(page), [], 'errors shown');
    },

    // The LCD look on the canvas, and the screenshot as a PNG download of the canvas.
    async look_and_screenshot(browser, url) {
        const downloads = scratch_dir();
        try {
            const page = await open_started_page(browser, url, downloads);
            const corner = 'Array.from(document.getElementById("screen").getContext("2d")' +
                           '.getImageData(0, 0, 1, 1).data)';
            same(await page.evaluate(corner), [255, 255, 255, 255], 'the plain look\'s ground');
            await page.evaluate(`(() => { const s = document.getElementById('look');
                s.value = 'lcd'; s.dispatchEvent(new Event('change')); })()`);
            same(await page.evaluate(corner), [0xc4, 0xce, 0xb4, 255], 'the LCD look\'s ground');
            await wait_for_screen(page, l => l[0] === banner, 'the text in the LCD look');

            await click(page, 'screenshot');
            const png = fs.readFileSync(await wait_for_file(downloads, 10000));
            same(Array.from(png.subarray(0, 8)), [137, 80, 78, 71, 13, 10, 26, 10], 'PNG signature');
            const size = await page.evaluate(
                '(c => [c.width, c.height])(document.getElementById("screen"))');
            same([png.readUInt32BE(16), png.readUInt32BE(20)], size, 'the PNG\'s size');
            check(size[0] % 120 === 0 && size[0] / 120 === size[1] / 32,
                  'not a whole magnification: ' + size);
        } finally {
            fs.rmSync(downloads, {recursive: true, force: true});
        }
    },

    // Pause holds the machine: no frames run and the title says so; the keys typed meanwhile
    // wait for it. Pause again goes on.
    async pause(browser, url) {
        const page = await open_page(browser, url);
        await wait_for_screen(page, l => l[0] === banner, 'the start-up screen');
        await click(page, 'pause');
        same(await page.evaluate('document.title'), 'CANON X-07 - paused', 'the title');
        check((await page.evaluate('document.getElementById("status").textContent'))
                  .includes('Paused'), 'the status line says nothing of the pause');
        const readings = await page.evaluate('x07_page.fps_readings.length');
        await type_keys(page, 'CLS\r');
        await sleep(2500);
        same(await page.evaluate('x07_page.fps_readings.length'), readings, 'fps readings');
        same((await reader.read(page))[0], banner, 'the screen while paused');
        await click(page, 'pause');
        await wait_for_screen(page, l => l[0] === '>' && l[1] === '', 'the typed CLS');
        await page.wait_for('x07_page.fps_readings.length > ' + readings, 3000, 'fps readings');
    },

    // The frame rate the page reports, over five seconds after the first.
    async frame_rate(browser, url) {
        const page = await open_page(browser, url);
        await page.wait_for('x07_page.fps_readings.length >= 1', 5000, 'the first fps reading');
        const first = await page.evaluate('x07_page.fps_readings.length');
        await page.wait_for(`x07_page.fps_readings.length >= ${first + 5}`, 10000,
                            'five fps readings');
        const readings = (await page.evaluate('x07_page.fps_readings')).slice(first, first + 5);
        const mean = readings.reduce((a, b) => a + b, 0) / readings.length;
        console.log('frames per second: ' + readings.join(' ') + ' (mean ' + mean + ')');
        check(Math.abs(mean - 60) <= 2, 'the frame rate is not 60 +/- 2: ' + readings.join(' '));
    },
};

// Cases in files of their own: each file is a function of these helpers giving its cases.
const helpers = {check, same, sleep, reader, open_page, open_started_page, wait_for_screen,
                 type_keys, paste_text, wait_for_paste_end, choose_files, click, errors_shown,
                 scratch_dir, wait_for_file, key_event, tap, tap_text};
for (const file of ['tape_cases', 'keeping_cases', 'sample_cases', 'cold_start_cases',
                    'time_travel_cases'])
    Object.assign(cases, require('./' + file)(helpers));

async function main() {
    const run = cases[name];
    if (!run) throw new Error('no test case ' + name + '; cases: ' + Object.keys(cases).join(' '));
    // A plain build has no page: the case is skipped, saying why (ctest counts exit code 77 so).
    if (!fs.existsSync(path.join(site, 'x07_core.js'))) {
        console.log(name + ': skipped: the page is not built in ' + site +
                    ' (make web builds it; make test does when emscripten is installed)');
        process.exit(77);
    }
    const server = await serve(site);
    const browser = new BROWSER();
    // A test never hangs: the whole case has two minutes.
    const watchdog = setTimeout(() => {
        console.error(name + ': timed out');
        browser.process.kill('SIGKILL');
        process.exit(1);
    }, 120000);
    try {
        await run(browser, server.url, server);
    } finally {
        clearTimeout(watchdog);
        await browser.close();
        await server.close();
    }
}

main().then(() => console.log(name + ': passed'), error => {
    console.error(name + ': ' + error.message);
    process.exit(1);
});
