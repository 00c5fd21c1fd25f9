// The page around the machine: the DOM and the browser's interfaces (toolbar, keys, clipboard,
// files, downloads, and the browser's stores: IndexedDB for the ROM images, the kept machine and
// the quick slots, localStorage for the settings). What a command, a key or a file does is the
// machine's own application layer in x07_core.js (WebAssembly), the desktop program's as well.
'use strict';

const machine_dir = '/x07/';
const firmware_dir = '/firmware/';
const tape_dir = '/tapes/';
const image_names = ['BASIC.ROM', 'FONT.ROM', 'APP.ROM', 'TV.ROM'];

// Commands of the machine's menu table (src/host/menu/menu_commands.h) the page gives.
const commands = {reset: 40001, tape_rewind: 40070, cold_start: 40280, stop_paste: 40119, keep_machine: 40246,
                  undo: 40270, input_record: 40271, input_stop: 40273};

const element = id => document.getElementById(id);
const screen = element('screen');

// What the status line and the tests read.
const page = {
    fps_readings: [], // frames drawn per second, one reading a second
    fps: '',
    tape: null,       // {name, path, recording}: the tape the page gave the machine
    paused: false,
    own_images: [],   // names of the user's images in use
    started: false,
    keep_failed: false, // the kept machine could not be saved (said once)
    writes: Promise.resolve(), // done once the machine's changes are in the browser's stores
    holds_kept: false,  // this tab keeps the machine (another tab may hold it)
    note: null,       // {text, until}: what was just done, on the status line for a moment
};
window.x07_page = page;

var Module = {
    canvas: screen,
    onTitle: title => {
        document.title = title;
        const match = / - (\d+) fps \((\d+) %\)/.exec(title);
        if (match) {
            page.fps = match[1] + ' fps (' + match[2] + ' %)';
            page.fps_readings.push(Number(match[1]));
        }
        const fast = / - fast forward (x[\d.]+)/.exec(title);
        if (fast) page.fps = fast[1];
        // The machine may have held itself (a recording played to its end).
        if (core) follow_machine_pause();
        show_status();
    },
    onError: show_error,
    onAsk: question => window.confirm(question),
    onDownload: (name, bytes) => download(new Blob([bytes], {type: 'application/octet-stream'}), name),
    onStore: (key, bytes) => {
        // Only the tab that keeps the machine replaces the one kept.
        if (key !== 'kept' || page.holds_kept) keep_in_store('machine', key, bytes, 'The machine');
    },
    onStoreImage: (name, bytes) => {
        if (!bytes)
            page.own_images = page.own_images.filter(own => own !== name);
        else if (!page.own_images.includes(name))
            page.own_images.push(name);
        keep_in_store('images', name, bytes, 'The ROM image ' + name);
    },
    onStoreSetting: (key, value) => {
        try {
            localStorage.setItem('x07.' + key, value);
        } catch (error) {
            // A browser without storage forgets it.
        }
    },
    onAbort: what => show_error('The emulator stopped: ' + what + '. Reload the page to start again.'),
    print: text => console.log(text),
    printErr: text => console.warn(text),
    postRun: [start],
};

let core = null;

if (!window.WebAssembly) show_error('This browser cannot run WebAssembly.');

// The most messages shown at once; the oldest goes first.
const messages_shown = 3;

// A message that something went wrong, until it is dismissed or stops being true: a topic
// ('tab', 'images', 'tape', 'state') lets what settles it take it away (clear_errors). The
// same message again is not shown twice. The page's in-memory folders are never named.
function show_error(message, topic = '') {
    show_message(message, topic, 'error');
}

// A message in the look of an error or a note ('error', 'note'), with a button of its own
// where offer ({label, action}) gives one; the button's action also dismisses the message.
function show_message(message, topic, look, offer = null) {
    const text = message.replace(/\/(?:x07|tapes|states|firmware)\//g, '');
    const list = element('errors');
    for (const old of Array.from(list.children))
        if (old.dataset.text === text) old.remove();
    const item = document.createElement('li');
    item.dataset.text = text;
    item.dataset.topic = topic;
    item.className = look;
    const words = document.createElement('span');
    words.textContent = text;
    item.append(words);
    if (offer) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'offer';
        button.textContent = offer.label;
        button.addEventListener('click', () => {
            offer.action();
            item.remove();
        });
        item.append(button);
    }
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '\u00d7';
    close.setAttribute('aria-label', 'Dismiss');
    close.addEventListener('click', () => item.remove());
    item.append(close);
    list.append(item);
    while (list.children.length > messages_shown) list.firstElementChild.remove();
}

function clear_errors(topic) {
    for (const item of Array.from(element('errors').children))
        if (item.dataset.topic === topic) item.remove();
}

function show_status() {
    // The desktop's line (lock modes, tape, CPU speed, pause), then the page's own fields.
    const parts = [core ? core.status() : ''];
    if (page.fps && !page.paused) parts.push(page.fps);
    parts.push('ROM: ' + (page.own_images.length ? 'yours (' + page.own_images.join(', ') + ')'
                                                  : 'open firmware'));
    if (page.note && performance.now() < page.note.until) parts.push(page.note.text);
    // Only a change touches the page (this runs four times a second).
    const text = parts.join('  |  ');
    if (element('status').textContent !== text) element('status').textContent = text;
    show_screen_text();
    if (core) element('stop-paste').disabled = !core.pasting();
    if (core) {
        const undo = core.undo_label();
        if (element('undo').textContent !== undo) element('undo').textContent = undo;
        element('undo').disabled = undo === 'Undo';
        element('input-stop').disabled = !/(Rec|Play) input/.test(text);
    }
    element('tape-close').disabled = !page.tape;
    show_tape_place();
}

// The tape's place: how far it has played of its length, the end said; or what is recorded.
function show_tape_place() {
    const playing = core && page.tape && !core.tape_recording();
    element('tape-rewind').disabled = !playing;
    element('tape-place').hidden = !page.tape;
    if (!page.tape || !core) return;
    const place = core.tape_place();
    const length = core.tape_length();
    let text = place + ' bytes recorded';
    if (playing) {
        text = Math.min(place, length) + ' of ' + length + ' bytes' +
               (place >= length ? ', end of tape' : '');
    }
    const progress = element('tape-progress');
    progress.hidden = !playing;
    progress.value = playing && length ? Math.min(place, length) / length : 0;
    if (element('tape-bytes').textContent !== text) element('tape-bytes').textContent = text;
}

// The screen's text for screen readers: the live region changes with the screen (checked with
// the status line), and is read out politely.
function show_screen_text() {
    if (!core) return;
    const text = core.screen_text();
    if (element('screen-text').textContent !== text) element('screen-text').textContent = text;
}

function copy_screen_text() {
    navigator.clipboard.writeText(core.screen_text()).then(
        () => show_note('Screen text copied'),
        error => show_error('The clipboard cannot be written here (' + error.message + ').'));
}

// A text file typed as a paste, up to the desktop's 64 KiB.
const longest_typed_text = 65536;

async function type_file(file) {
    if (file.size > longest_typed_text) {
        show_error(file.name + ' is too long to type (at most ' + longest_typed_text + ' bytes)');
        return;
    }
    paste(await file.text());
    show_note('Typing ' + file.name);
}

function set_typing() {
    core.set_typing(element('fast-paste').checked ? 1 : 0,
                    element('letters-as-typed').checked ? 1 : 0);
}

// A passing note on the status line.
function show_note(text) {
    page.note = {text, until: performance.now() + 3000};
    show_status();
}

// --- The browser's storage: the ROM images ('images', by name), the kept machine and the quick
// slots ('machine', keys 'kept', 'slot1' and 'slot2') ---

// The database stays open while the page runs (the kept machine is saved often); another
// page that needs a newer version of it makes this one let go.
let database = null;

function open_store() {
    if (database) return database;
    database = new Promise((resolve, reject) => {
        if (!window.indexedDB) {
            reject(new Error('this browser has no IndexedDB'));
            return;
        }
        const request = indexedDB.open('x07', 2);
        request.onupgradeneeded = () => {
            const db = request.result;
            for (const name of ['images', 'machine'])
                if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
        };
        request.onsuccess = () => {
            const db = request.result;
            db.onversionchange = () => {
                db.close();
                database = null;
            };
            resolve(db);
        };
        request.onerror = () => reject(request.error);
    });
    database.catch(() => { database = null; });
    return database;
}

async function change_store(name, change) {
    const db = await open_store();
    await new Promise((resolve, reject) => {
        const transaction = db.transaction(name, 'readwrite');
        change(transaction.objectStore(name));
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error || new Error('aborted'));
    });
}

// Every entry of a store, by key.
async function read_store(name) {
    const db = await open_store();
    return new Promise((resolve, reject) => {
        const entries = {};
        const request = db.transaction(name).objectStore(name).openCursor();
        request.onsuccess = () => {
            const cursor = request.result;
            if (!cursor) {
                resolve(entries);
                return;
            }
            entries[cursor.key] = new Uint8Array(cursor.value);
            cursor.continue();
        };
        request.onerror = () => reject(request.error);
    });
}

// The machine's changes to what the user keeps go to the store in the background, one after the
// other; page.writes is done once they all are. A store that fails is told once.
function keep_in_store(store, key, bytes, what) {
    page.writes = page.writes.then(() => change_store(store, s => {
        if (bytes)
            s.put(bytes.buffer, key);
        else
            s.delete(key);
    })).catch(error => {
        if (!page.keep_failed)
            show_error(what + ' cannot be kept in this browser (' + error.message + ').');
        page.keep_failed = true;
    });
}

// Puts the open firmware and then the user's own images where the machine looks for them.
async function place_images() {
    const FS = Module.FS;
    for (const name of image_names)
        if (FS.analyzePath(machine_dir + name).exists) FS.unlink(machine_dir + name);
    for (const name of image_names)
        if (FS.analyzePath(firmware_dir + name).exists)
            FS.writeFile(machine_dir + name, FS.readFile(firmware_dir + name));
    page.own_images = [];
    core.images_forget();
    let images = {};
    try {
        images = await read_store('images');
    } catch (error) {
        show_error('Your ROM images cannot be kept in this browser (' + error.message +
                   '); the open firmware runs.');
    }
    for (const name of image_names) {
        if (!images[name]) continue;
        FS.writeFile(machine_dir + name, images[name]);
        page.own_images.push(name);
        core.image_put(name);
    }
}

// (Re)creates the machine from the images. A new machine is kept at once, so that the next
// visit does not go back to the machine of the images before.
async function start_machine() {
    finish_tape();
    await place_images();
    core.start();
    core.set_speed(Number(element('speed').value));
    core.set_look(element('look').value);
    set_typing();
    fit_screen();
    show_status();
    if (page.started) await keep_machine();
}

// The machine's image names, by the machine's rule for files.
function is_image(file) {
    return core.file_kind(file.name) === 0;
}

// Each image is kept as the user's own, and the machine starts afresh with it. The files are
// read first and then given together, without a frame between: one change for Undo.
async function choose_images(files) {
    const images = [];
    for (const file of files) {
        if (!is_image(file)) {
            show_error(file.name + ' is not one of the machine\'s images (' +
                       image_names.join(', ') + '); it was not used.');
            continue;
        }
        images.push([file.name, new Uint8Array(await file.arrayBuffer())]);
    }
    if (images.length) finish_tape();
    for (const [name, bytes] of images)
        open_file_bytes(name, bytes, core.open_file);
    follow_machine_tape();
}

// Hands bytes to one of the machine's functions taking (name, bytes, size).
function open_file_bytes(name, bytes, use) {
    const at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    const result = use(name, at, bytes.length);
    Module._free(at);
    return result;
}

// --- Tapes, downloads ---

function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function time_stamp() {
    const d = new Date();
    const two = n => String(n).padStart(2, '0');
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
           two(d.getMinutes()) + two(d.getSeconds());
}

// Closes the tape; a recording is offered as a download.
function finish_tape() {
    if (!page.tape) return;
    core.close_tape();
    drop_tape_file();
    show_status();
}

// The page's tape file, once the machine has let go of it: a recording is offered as a
// download, and the file leaves the in-memory file system.
function drop_tape_file() {
    const tape = page.tape;
    page.tape = null;
    const FS = Module.FS;
    if (FS.analyzePath(tape.path).exists) {
        const bytes = FS.readFile(tape.path);
        if (tape.recording && bytes.length)
            download(new Blob([bytes]), tape.name);
        else if (tape.recording)
            show_note('Nothing was recorded on the tape; there is nothing to download');
        FS.unlink(tape.path);
    }
}

async function play_tape(file) {
    finish_tape();
    const path = tape_dir + file.name.replace(/\//g, '_');
    Module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    if (core.play_tape(path))
        page.tape = {name: file.name, path, recording: false};
    else
        Module.FS.unlink(path);
    show_status();
}

function rec_tape() {
    finish_tape();
    const name = 'x07-' + time_stamp() + '.cas';
    const path = tape_dir + name;
    if (core.rec_tape(path)) page.tape = {name, path, recording: true};
    show_status();
}

// After a state loaded: the machine may have another tape than the page gave it. A recording the
// machine let go of is offered as a download, as when it is closed.
function follow_machine_tape() {
    const path = core.tape();
    if (page.tape && page.tape.path !== path) drop_tape_file();
    if (path && !page.tape)
        page.tape = {name: path.slice(path.lastIndexOf('/') + 1), path,
                     recording: core.tape_recording() !== 0};
    show_status();
}

// --- Save states ---

// The whole machine as a state file's bytes (a copy).
function state_bytes() {
    const size = core.save_state();
    return Module.HEAPU8.slice(core.saved_state(), core.saved_state() + size);
}

// Loads state file bytes; the outcome is 'loaded', 'declined' (saved with other images, and the
// user said no) or 'refused'.
function load_state_bytes(name, bytes) {
    const outcome = ['loaded', 'declined', 'refused'][open_file_bytes(name, bytes, core.load_state)];
    follow_machine_tape();
    return outcome;
}

// Plays an input recording from a file of the user's.
async function play_input(file) {
    open_file_bytes(file.name, new Uint8Array(await file.arrayBuffer()), core.play_recording);
    show_status();
}

function save_state() {
    download(new Blob([state_bytes()], {type: 'application/octet-stream'}),
             'x07-' + time_stamp() + '.state');
}

async function load_state(file) {
    load_state_bytes(file.name, new Uint8Array(await file.arrayBuffer()));
}

// This tab keeps the machine from now on: the machine writes it every few seconds while it
// changes (as it runs its frames), besides the writes when the page hides.
function hold_kept() {
    page.holds_kept = true;
    core.hold_kept_machine();
}

// One tab at a time keeps the machine: the first holds the browser's lock on it while it is
// open; another runs a machine of its own that is not kept, and takes over when the first goes.
function hold_kept_machine() {
    if (!navigator.locks) {
        hold_kept(); // an older browser: the last tab to save wins
        return Promise.resolve();
    }
    const held_for_good = () => new Promise(() => {}); // until the tab goes
    return new Promise(resolve => {
        // A tab just closed or reloaded lets go of the lock a moment later.
        const wait = new AbortController();
        const waited = setTimeout(() => wait.abort(), 1500);
        navigator.locks.request('x07-kept-machine', {signal: wait.signal}, () => {
            clearTimeout(waited);
            hold_kept();
            resolve();
            return held_for_good();
        }).catch(() => {
            show_error('The machine kept in this browser runs in another tab. This tab runs a ' +
                       'machine of its own, which is not kept.', 'tab');
            resolve();
            navigator.locks.request('x07-kept-machine', () => {
                hold_kept();
                clear_errors('tab');
                show_note('This tab keeps its machine now');
                return held_for_good();
            });
        });
    });
}

// Keeps the machine in the browser's storage (when Keep machine is on and this tab keeps it),
// and waits for it to be stored.
async function keep_machine() {
    if (!page.started || !page.holds_kept) return;
    const failure = core.keep_machine();
    if (failure && !page.keep_failed) show_error(failure);
    if (failure) page.keep_failed = true;
    await page.writes;
}

// The browser may end a page before a write into IndexedDB begun as it hides commits (a reload,
// say), so the machine of that last moment also goes into localStorage, which writes at once.
// The next visit takes it from there (it is newer than IndexedDB's copy) and moves it over.
const last_moment_key = 'x07.kept-last-moment';

function keep_last_moment() {
    if (!page.started || !page.holds_kept || !core.keeping_machine()) return;
    try {
        localStorage.setItem(last_moment_key, base64_of(state_bytes()));
    } catch (error) {
        // No room: the periodic copy in IndexedDB serves.
    }
}

function take_last_moment() {
    let text = null;
    try {
        text = localStorage.getItem(last_moment_key);
        localStorage.removeItem(last_moment_key);
    } catch (error) {
        return null;
    }
    return text ? bytes_of_base64(text) : null;
}

// localStorage keeps text.
function base64_of(bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return btoa(text);
}

function bytes_of_base64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
}

// --- Recordings in progress, kept when the page is left ---

// A tape being recorded and an input recording not yet stopped would go with the page: as it
// hides they go into localStorage (which writes at once), beside the machine of that moment. The
// next visit puts the tape back where the kept machine records it, so that the recording goes
// on, and offers what does not go on as a download, by its name.
const recordings_key = 'x07.recordings';

function keep_recordings() {
    if (!page.started || !page.holds_kept) return;
    const kept = [];
    const tape = page.tape;
    if (tape && tape.recording && Module.FS.analyzePath(tape.path).exists)
        kept.push({kind: 'tape', name: tape.name, path: tape.path,
                   data: base64_of(Module.FS.readFile(tape.path))});
    const size = core.input_recording();
    if (size) {
        const at = core.input_recording_bytes();
        kept.push({kind: 'input', name: 'x07-input.x07rec',
                   data: base64_of(Module.HEAPU8.subarray(at, at + size))});
    }
    try {
        if (kept.length)
            localStorage.setItem(recordings_key, JSON.stringify(kept));
        else
            localStorage.removeItem(recordings_key);
    } catch (error) {
        // No room: nothing else can keep them as the page goes.
    }
}

// The page came back into view: what it keeps as it hides again is written then.
function forget_kept_recordings() {
    try {
        localStorage.removeItem(recordings_key);
    } catch (error) {
        // Nothing kept.
    }
}

function take_recordings() {
    let kept = [];
    try {
        kept = JSON.parse(localStorage.getItem(recordings_key) || '[]');
        localStorage.removeItem(recordings_key);
    } catch (error) {
        return [];
    }
    return kept.filter(r => r && typeof r.name === 'string' && typeof r.data === 'string')
        .map(r => ({...r, bytes: bytes_of_base64(r.data)}));
}

// Before the kept machine goes on: the tapes it was recording, where it records them.
function put_back_tapes(recordings) {
    for (const r of recordings)
        if (r.kind === 'tape' && typeof r.path === 'string' && r.path.startsWith(tape_dir))
            Module.FS.writeFile(r.path, r.bytes);
}

// After: a tape recording that goes on is said, the others are offered as downloads.
function offer_recordings(recordings) {
    for (const r of recordings) {
        if (r.kind === 'tape' && page.tape && page.tape.recording && page.tape.path === r.path) {
            page.tape.name = r.name;
            show_message('The tape recording ' + r.name + ' of your last visit goes on; Close ' +
                         'offers it as a download.', 'tape', 'note');
            continue;
        }
        if (r.kind === 'tape' && Module.FS.analyzePath(r.path).exists &&
            (!page.tape || page.tape.path !== r.path))
            Module.FS.unlink(r.path);
        const what = r.kind === 'tape' ? 'The tape recording ' : 'The input recording ';
        show_message(what + r.name + ' of your last visit was not finished.', 'recording', 'note',
                     {label: 'Download ' + r.name,
                      action: () => download(new Blob([r.bytes]), r.name)});
    }
}

// At start: the saved machines the browser keeps (the quick slots, the kept machine) go to the
// machine's storage.
async function read_kept() {
    try {
        const kept = await read_store('machine');
        for (const key of Object.keys(kept)) open_file_bytes(key, kept[key], core.storage_put);
    } catch (error) {
        // Said when the machine is kept.
    }
}

// Then, in the tab that keeps the machine, the machine kept by the last visit goes on. One
// that does not load (or is declined because of other images) is offered as a download
// instead of being lost.
async function resume_machine() {
    const last = take_last_moment();
    if (last) {
        open_file_bytes('kept', last, core.storage_put);
        keep_in_store('machine', 'kept', last, 'The machine');
    }
    core.resume_machine();
    follow_machine_tape();
}

// Files dropped on the page go by the machine's rule, as on the desktop's window: ROM images by
// their names, a state file (.state) is loaded, a text (.txt, .bas) is typed, a tape is played,
// and the machine asks about or refuses any other file.
async function drop_files(files) {
    const images = files.filter(is_image);
    const states = files.filter(f => core.file_kind(f.name) === 1);
    const tapes = files.filter(f => core.file_kind(f.name) === 2);
    const others = files.filter(f => core.file_kind(f.name) === 3);
    const texts = files.filter(f => core.file_kind(f.name) === 4);
    if (images.length) await choose_images(images);
    if (states.length) await load_state(states[0]);
    if (texts.length) await type_file(texts[0]);
    if (tapes.length) await play_tape(tapes[0]);
    if (texts.length) await type_file(texts[0]);
    // Asked about (an image by its size) or refused with its name, by the machine.
    for (const file of others) {
        open_file_bytes(file.name, new Uint8Array(await file.arrayBuffer()), core.open_file);
        follow_machine_tape();
    }
}

// --- Screen ---

// The largest whole magnification that fits the window, from 1 to 8. Where not even two whole
// steps fit (a phone), the screen takes the width: drawn at the next whole step and shown a little
// smaller, its dots kept square and sharp by the browser's pixelated scaling.
function fit_screen() {
    const border = 2 * parseFloat(getComputedStyle(screen).borderLeftWidth || '0');
    const width = document.documentElement.clientWidth - 16 - border;
    const height = window.innerHeight * 0.6;
    const fit = Math.min(width / 120, height / 32);
    const scale = Math.max(1, Math.min(8, Math.floor(fit)));
    if (fit < 3 && fit > scale) {
        core.set_scale(scale + 1);
        screen.style.width = Math.floor(width) + 'px';
    } else {
        core.set_scale(scale);
        screen.style.width = '';
    }
}

// --- Keys and clipboard ---

// The table of the machine's keys, filled from the machine's own list the first time.
function show_keys() {
    const body = element('keys-table').tBodies[0];
    if (!body.rows.length) {
        for (const line of core.machine_keys().split('\n')) {
            if (!line) continue;
            const row = body.insertRow();
            for (const text of line.split('\t')) row.insertCell().textContent = text;
        }
    }
    element('keys-dialog').showModal();
}

// What was typed and pasted since the page started, for Share: characters as typed, Return as
// a line end, DEL taking back the last one.
let typed_text = '';

function note_typed(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === 'Enter')
        typed_text += '\n';
    else if (event.key === 'Backspace')
        typed_text = typed_text.slice(0, -1);
    else if (event.key.length === 1)
        typed_text += event.key;
}

// Types a text (the clipboard's, a file's) as UTF-8: the core's paste decides what each
// character types.
function paste(text) {
    if (text === null || text === undefined) return;
    typed_text += text.replace(/\r\n?/g, '\n');
    const bytes = new TextEncoder().encode(text);
    const at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    core.paste(at, bytes.length);
    Module._free(at);
    show_status();
}

function typing_target(event) {
    if (document.querySelector('dialog[open]')) return false;
    return event.target === screen || event.target === document.body;
}

// The browser's own shortcuts stay the browser's: zoom, reload, find, new tab or window, close,
// and its tools.
function browser_shortcut(event) {
    if (event.code === 'F12') return true;
    if (!event.ctrlKey && !event.metaKey) return false;
    if (event.ctrlKey && event.shiftKey && /^Key[IJC]$/.test(event.code)) return true;
    return ['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0', 'KeyR', 'KeyF',
            'KeyL', 'KeyT', 'KeyN', 'KeyW', 'KeyQ']
        .includes(event.code);
}

function on_key(event, down) {
    if (!core || !typing_target(event)) return;
    if (Module.resumeSound) Module.resumeSound();
    // Ctrl+V and Cmd+V stay the browser's paste, which types the clipboard.
    if (down && (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'v') return;
    if (browser_shortcut(event)) return;
    // Tab moves the focus on, as anywhere on the web.
    if (event.code === 'Tab') return;
    // The machine's keys, and the emulator's own (the quick slots, fast forward, pause).
    const others = event.ctrlKey || event.altKey || event.metaKey;
    if (core.key(event.code || '', event.key || '', down ? 1 : 0, event.repeat ? 1 : 0,
                 event.shiftKey ? 1 : 0, others ? 1 : 0)) {
        event.preventDefault();
        if (down) note_typed(event);
    }
    follow_machine_pause();
    if (down) show_status();
}

// --- The keyboard on the page and the device's own ---

function touch_key(code, key, down) {
    if (!core) return;
    if (Module.resumeSound) Module.resumeSound();
    core.key(code, key, down ? 1 : 0, 0, 0, 0);
    if (down) show_status();
}

function show_touch_keyboard(on) {
    element('touch-keyboard').hidden = !on;
    element('touch-toggle').setAttribute('aria-pressed', on ? 'true' : 'false');
    fit_screen();
}

// Text from the device's own keyboard (a phone's, say) is typed as a paste; its Return and
// backspace are the machine's RETURN and DEL. The field stays empty.
function phone_input(event) {
    event.preventDefault();
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
        paste('\r');
    } else if (event.inputType === 'deleteContentBackward') {
        touch_key('Backspace', 'Backspace', true);
        touch_key('Backspace', 'Backspace', false);
    } else if (event.data) {
        paste(event.data);
    }
}

function wire_touch_keys() {
    new TOUCH_KEYBOARD(element('touch-keyboard'), touch_key);
    // Shown by itself where the pointer is a finger.
    show_touch_keyboard(window.matchMedia('(pointer: coarse)').matches ||
                        document.body.classList.contains('embedded'));
    command('touch-toggle', () => show_touch_keyboard(element('touch-keyboard').hidden));
    element('phone-keys').addEventListener('click', () => element('phone-input').focus());
    element('phone-input').addEventListener('beforeinput', phone_input);
}

function show_guide(on) {
    element('guide-panel').hidden = !on;
    element('guide').setAttribute('aria-expanded', on ? 'true' : 'false');
}

// The guide greets a first visit, above the screen; the machine takes keys all the same.
function show_guide_once() {
    if (document.body.classList.contains('embedded')) return;
    try {
        if (localStorage.getItem('x07.guided')) return;
        localStorage.setItem('x07.guided', 'yes');
    } catch (error) {
        return; // a browser without storage would show it at every visit
    }
    show_guide(true);
}

// --- Links ---

// What links.js may do with the page.
const link_api = {
    paste,
    play_tape: file => play_tape(file),
    load_state: file => load_state(file),
    choose_images: files => choose_images(files),
    set_speed: shift => { element('speed').value = String(shift); },
    set_look: look => { element('look').value = look; },
    note_error: show_error,
};

async function share() {
    const link = x07_links.share_link(typed_text, element('speed').value, element('look').value);
    element('share-box').hidden = false;
    element('share-link').value = link;
    element('share-link').select();
    try {
        await navigator.clipboard.writeText(link);
        show_note('The link is on the clipboard');
    } catch (error) {
        show_note('Copy the link below');
    }
}

// --- Sample programs (samples.js, from the tree's samples/): one click types one in and runs it ---

function list_samples() {
    const group = element('samples');
    group.hidden = typeof x07_samples === 'undefined' || !x07_samples.length;
    if (group.hidden) return;
    for (const sample of x07_samples) {
        const button = document.createElement('button');
        button.type = 'button';
        button.id = 'sample-' + sample.name.toLowerCase();
        button.textContent = sample.name;
        button.title = sample.name + ': ' + sample.about;
        group.append(button);
        command(button.id, () => {
            core.run_program('Sample ' + sample.name, sample.text);
            typed_text += sample.text + 'RUN\n';
            show_status();
        });
    }
}

// --- Commands ---

// A toolbar command. Clicked with a pointer, the screen gets the keys again; chosen from the
// keyboard (Enter or Space on the button), the focus stays on the toolbar.
function command(id, action) {
    element(id).addEventListener('click', async event => {
        if (Module.resumeSound) Module.resumeSound();
        if (core) await action();
        if (event.detail > 0) screen.focus();
    });
}

// A button that opens the file picker of the input; action gets the files chosen (none: not
// called). The input is emptied, so that the same file can be chosen again.
function pick_files(button_id, input_id, action) {
    command(button_id, () => element(input_id).click());
    element(input_id).addEventListener('change', async event => {
        const files = Array.from(event.target.files);
        event.target.value = '';
        if (files.length) await action(files);
        screen.focus();
    });
}

// The speed and the look are kept for the next visit.
function remember(id) {
    try {
        localStorage.setItem('x07.' + id, element(id).value);
    } catch (error) {
        // A browser without storage forgets them.
    }
}

function remember_check(id) {
    try {
        localStorage.setItem('x07.' + id, element(id).checked ? 'on' : 'off');
    } catch (error) {
        // A browser without storage forgets it.
    }
}

function recall_check(id) {
    try {
        const value = localStorage.getItem('x07.' + id);
        if (value !== null) element(id).checked = value === 'on';
    } catch (error) {
        // The default stays.
    }
}

function recall(id) {
    let value = null;
    try {
        value = localStorage.getItem('x07.' + id);
    } catch (error) {
        return;
    }
    if (value !== null && Array.from(element(id).options).some(o => o.value === value))
        element(id).value = value;
}

// A timer runs the machine's frames when they are due and the canvas is drawn only when the
// picture changed, so the browser composes the page only then (asking for every animation frame
// would cost more than the machine itself). No timer runs while the machine is held.
let running = false;

function animate() {
    if (running || page.paused || document.hidden) return;
    running = true;
    const frames = () => {
        if (page.paused || document.hidden) {
            running = false;
            return;
        }
        setTimeout(frames, core.run_frames());
    };
    frames();
}

// A key may have paused the machine or let it go on (Control+End).
function follow_machine_pause() {
    const paused = core.paused() !== 0;
    if (!document.hidden && paused !== page.paused) set_paused(paused);
}

function set_paused(on) {
    page.paused = on;
    element('pause').setAttribute('aria-pressed', on ? 'true' : 'false');
    core.set_paused(on || document.hidden ? 1 : 0);
    animate();
    show_status();
}

function wire_commands() {
    // Both ask first while a tape records; the tape the machine closed is let go of here (a
    // recording is offered as a download).
    command('reset', () => {
        core.command(commands.reset);
        follow_machine_tape();
    });
    command('cold-start', () => {
        core.command(commands.cold_start);
        follow_machine_tape();
    });
    element('speed').addEventListener('change', () => {
        core.set_speed(Number(element('speed').value));
        remember('speed');
        show_status();
        screen.focus();
    });
    command('paste', async () => {
        try {
            paste(await navigator.clipboard.readText());
        } catch (error) {
            show_error('The clipboard cannot be read here (' + error.message +
                       '); press Ctrl+V on the screen instead.');
        }
    });
    command('stop-paste', () => {
        core.command(commands.stop_paste);
        show_status();
    });
    pick_files('type-file', 'text-file', files => type_file(files[0]));
    for (const id of ['fast-paste', 'letters-as-typed'])
        element(id).addEventListener('change', () => {
            set_typing();
            remember_check(id);
            screen.focus();
        });
    command('copy-text', copy_screen_text);
    command('save-transcript', () => download(new Blob([core.transcript()], {type: 'text/plain'}),
                                              'x07-transcript-' + time_stamp() + '.txt'));
    command('pause', () => set_paused(!page.paused));
    command('share', share);
    command('undo', () => {
        core.command(commands.undo);
        follow_machine_tape();
        show_status();
    });
    command('input-rec', () => {
        core.command(commands.input_record);
        show_status();
    });
    // A recording made is offered as a download (the machine's onDownload).
    command('input-stop', () => {
        core.command(commands.input_stop);
        show_status();
    });
    pick_files('input-play', 'input-file', files => play_input(files[0]));
    pick_files('tape-play', 'tape-file', files => play_tape(files[0]));
    command('tape-rec', rec_tape);
    command('tape-close', finish_tape);
    command('tape-rewind', () => {
        core.command(commands.tape_rewind);
        show_status();
    });
    command('state-save', save_state);
    pick_files('state-load', 'state-file', files => load_state(files[0]));
    element('keep-machine').addEventListener('change', async () => {
        core.command(commands.keep_machine);
        element('keep-machine').checked = core.keeping_machine() !== 0;
        await keep_machine();
        screen.focus();
    });
    command('screenshot', () => screen.toBlob(blob => download(blob, 'x07-' + time_stamp() + '.png')));
    element('look').addEventListener('change', () => {
        core.set_look(element('look').value);
        remember('look');
        screen.focus();
    });
    pick_files('rom-choose', 'rom-file', choose_images);
    element('keys').addEventListener('click', show_keys);
    element('guide').addEventListener('click', () => show_guide(element('guide-panel').hidden));
    element('guide-close').addEventListener('click', () => {
        show_guide(false);
        screen.focus();
    });
    wire_touch_keys();
    list_samples();
    element('keys-dialog').addEventListener('close', () => screen.focus());
    // The session removes the user's images (onStoreImage) and keeps them for Undo.
    command('rom-default', () => {
        finish_tape();
        core.open_firmware();
        follow_machine_tape();
        show_status();
    });

    document.addEventListener('keydown', event => on_key(event, true));
    document.addEventListener('keyup', event => on_key(event, false));
    window.addEventListener('blur', () => {
        core.release_keys();
        core.set_fast_forward(0);
    });
    document.addEventListener('dragover', event => {
        if (!event.dataTransfer.types.includes('Files')) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', async event => {
        const files = Array.from(event.dataTransfer.files);
        if (!files.length) return;
        event.preventDefault();
        if (Module.resumeSound) Module.resumeSound();
        await drop_files(files);
        screen.focus();
    });
    document.addEventListener('paste', event => {
        if (!typing_target(event)) return;
        event.preventDefault();
        paste(event.clipboardData.getData('text'));
    });
    document.addEventListener('visibilitychange', () => {
        set_paused(page.paused);
        if (document.hidden) {
            keep_recordings();
            keep_machine();
        } else {
            forget_kept_recordings();
        }
    });
    window.addEventListener('pagehide', () => {
        keep_recordings();
        keep_last_moment();
        keep_machine();
    });
    window.addEventListener('resize', fit_screen);
    setInterval(show_status, 250);
}

// The machine's settings kept in localStorage (Keep machine; once "keep-machine", on or off).
function recall_settings() {
    try {
        const keep = localStorage.getItem('x07.keep_machine') ??
                     localStorage.getItem('x07.keep-machine');
        if (keep !== null) core.setting_put('keep_machine', keep);
    } catch (error) {
        // The defaults stay.
    }
}

async function start() {
    const c = (name, result, args) => Module.cwrap(name, result, args);
    core = {
        start: c('x07_start', null, []),
        run_frames: c('x07_run_frames', 'number', []),
        key: c('x07_key', 'number', ['string', 'string', 'number', 'number', 'number', 'number']),
        release_keys: c('x07_release_keys', null, []),
        command: c('x07_command', null, ['number']),
        paused: c('x07_paused', 'number', []),
        keeping_machine: c('x07_keeping_machine', 'number', []),
        set_speed: c('x07_set_speed', null, ['number']),
        set_paused: c('x07_set_paused', null, ['number']),
        set_fast_forward: c('x07_set_fast_forward', null, ['number']),
        paste: c('x07_paste', null, ['number', 'number']),
        run_program: c('x07_run_program', null, ['string', 'string']),
        pasting: c('x07_pasting', 'number', []),
        play_tape: c('x07_play_tape', 'number', ['string']),
        rec_tape: c('x07_rec_tape', 'number', ['string']),
        close_tape: c('x07_close_tape', 'number', []),
        set_scale: c('x07_set_scale', null, ['number']),
        set_look: c('x07_set_look', 'number', ['string']),
        tape: c('x07_tape', 'string', []),
        tape_recording: c('x07_tape_recording', 'number', []),
        tape_place: c('x07_tape_place', 'number', []),
        tape_length: c('x07_tape_length', 'number', []),
        hold_kept_machine: c('x07_hold_kept_machine', null, []),
        save_state: c('x07_save_state', 'number', []),
        saved_state: c('x07_saved_state', 'number', []),
        load_state: c('x07_load_state', 'number', ['string', 'number', 'number']),
        open_file: c('x07_open_file', 'number', ['string', 'number', 'number']),
        file_kind: c('x07_file_kind', 'number', ['string']),
        storage_put: c('x07_storage_put', null, ['string', 'number', 'number']),
        setting_put: c('x07_setting_put', null, ['string', 'string']),
        image_put: c('x07_image_put', null, ['string']),
        images_forget: c('x07_images_forget', null, []),
        open_firmware: c('x07_open_firmware', null, []),
        resume_machine: c('x07_resume_machine', null, []),
        keep_machine: c('x07_keep_machine', 'string', []),
        status: c('x07_status', 'string', []),
        screen_text: c('x07_screen_text', 'string', []),
        transcript: c('x07_transcript', 'string', []),
        set_typing: c('x07_set_typing', null, ['number', 'number']),
        machine_keys: c('x07_machine_keys', 'string', []),
        undo_label: c('x07_undo_label', 'string', []),
        play_recording: c('x07_play_recording', 'number', ['string', 'number', 'number']),
        input_recording: c('x07_input_recording', 'number', []),
        input_recording_bytes: c('x07_input_recording_bytes', 'number', []),
    };
    document.getElementById('version').textContent =
        'CANON X-07 emulator, version ' + Module.cwrap('x07_version', 'string', [])();
    Module.FS.mkdirTree(machine_dir);
    Module.FS.mkdirTree(tape_dir);
    recall('speed');
    recall('look');
    recall_settings();
    recall_check('fast-paste');
    recall_check('letters-as-typed');
    const link = x07_links.link_parameters(location);
    x07_links.apply_link_settings(link, link_api);
    wire_commands();
    await start_machine();
    await read_kept();
    await hold_kept_machine();
    const recordings = page.holds_kept ? take_recordings() : [];
    put_back_tapes(recordings);
    if (page.holds_kept) await resume_machine();
    offer_recordings(recordings);
    element('keep-machine').checked = core.keeping_machine() !== 0;
    await x07_links.apply_link_actions(link, link_api);
    page.started = true;
    screen.focus();
    animate();
    show_guide_once();
    // The page's files are kept for offline use where the browser allows it (not from file:).
    if (navigator.serviceWorker && location.protocol.startsWith('http'))
        navigator.serviceWorker.register('service_worker.js').catch(
            error => console.warn('The page cannot be kept for offline use: ' + error.message));
}
