// Headless Chromium driven through its DevTools protocol over a pipe (--remote-debugging-pipe:
// JSON messages separated by NUL bytes on file descriptors 3 and 4), so no WebSocket is needed.
'use strict';

const child_process = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const chromium = process.env.X07_CHROMIUM || '/usr/bin/chromium';

class BROWSER {
    // Starts a browser with a new empty profile.
    constructor() {
        this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'x07-web-profile-'));
        const flags = [
            '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--user-data-dir=' + this.profile, '--remote-debugging-pipe', 'about:blank',
        ];
        // Chromium's sandbox refuses to start for root.
        if (process.getuid && process.getuid() === 0) flags.unshift('--no-sandbox');
        this.process = child_process.spawn(chromium, flags,
                                           {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
        this.stderr = '';
        this.process.stderr.on('data', data => { this.stderr = (this.stderr + data).slice(-4000); });
        this.next_id = 1;
        this.pending = new Map();
        this.listeners = [];
        this.input = this.process.stdio[3];
        this.output = this.process.stdio[4];
        let buffer = Buffer.alloc(0);
        this.output.on('data', data => {
            buffer = Buffer.concat([buffer, data]);
            let end;
            while ((end = buffer.indexOf(0)) >= 0) {
                const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
                buffer = buffer.subarray(end + 1);
                this.dispatch(message);
            }
        });
        this.exited = new Promise(resolve => this.process.on('exit', resolve));
        this.exited.then(() => {
            for (const {reject} of this.pending.values())
                reject(new Error('the browser ended: ' + this.stderr));
            this.pending.clear();
        });
    }

    dispatch(message) {
        if (message.id !== undefined) {
            const call = this.pending.get(message.id);
            if (!call) return;
            this.pending.delete(message.id);
            if (message.error)
                call.reject(new Error(call.method + ': ' + message.error.message));
            else
                call.resolve(message.result);
            return;
        }
        for (const listener of this.listeners) listener(message);
    }

    // Sends a command; rejects after timeout_ms without an answer.
    send(method, params = {}, session_id = undefined, timeout_ms = 20000) {
        const id = this.next_id++;
        const message = {id, method, params};
        if (session_id) message.sessionId = session_id;
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(method + ': no answer in ' + timeout_ms + ' ms'));
            }, timeout_ms);
            this.pending.set(id, {
                method,
                resolve: value => { clearTimeout(timer); resolve(value); },
                reject: error => { clearTimeout(timer); reject(error); },
            });
            this.input.write(JSON.stringify(message) + '\0');
        });
    }

    // Opens a page at url and returns it once its load event has fired.
    async open(url, timeout_ms = 20000) {
        const {targetId} = await this.send('Target.createTarget', {url: 'about:blank'});
        const {sessionId} =
            await this.send('Target.attachToTarget', {targetId, flatten: true});
        const page = new PAGE(this, targetId, sessionId);
        this.listeners.push(message => {
            if (message.sessionId === sessionId) page.event(message);
        });
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Log.enable');
        if (this.before_navigate) await this.before_navigate(page);
        const loaded = page.wait_for_event('Page.loadEventFired', timeout_ms);
        await page.send('Page.navigate', {url});
        await loaded;
        return page;
    }

    async close() {
        try {
            await this.send('Browser.close', {}, undefined, 5000);
        } catch (error) {
            // Killed below.
        }
        const killer = setTimeout(() => this.process.kill('SIGKILL'), 5000);
        await this.exited;
        clearTimeout(killer);
        fs.rmSync(this.profile, {recursive: true, force: true});
    }
}

class PAGE {
    constructor(browser, target_id, session_id) {
        this.browser = browser;
        this.target_id = target_id;
        this.session_id = session_id;
        this.waiters = [];
        this.console = [];
        this.errors = [];
        this.console_errors = []; // console.error calls and the browser's own errors (a 404, say)
        this.questions = []; // the texts of the page's dialogs, answered with answer
        this.answer = true;
    }

    send(method, params = {}, timeout_ms = 20000) {
        return this.browser.send(method, params, this.session_id, timeout_ms);
    }

    close() {
        return this.browser.send('Target.closeTarget', {targetId: this.target_id});
    }

    event(message) {
        if (message.method === 'Runtime.consoleAPICalled') {
            const text = message.params.args.map(a => a.value).join(' ');
            this.console.push(text);
            if (message.params.type === 'error') this.console_errors.push(text);
        }
        if (message.method === 'Log.entryAdded' && message.params.entry.level === 'error')
            this.console_errors.push(message.params.entry.text + ' ' + (message.params.entry.url || ''));
        if (message.method === 'Page.javascriptDialogOpening') {
            this.questions.push(message.params.message);
            this.send('Page.handleJavaScriptDialog', {accept: this.answer}).catch(() => {});
        }
        if (message.method === 'Runtime.exceptionThrown')
            this.errors.push(message.params.exceptionDetails.exception?.description ||
                             message.params.exceptionDetails.text);
        this.waiters = this.waiters.filter(waiter => !waiter(message));
    }

    wait_for_event(method, timeout_ms) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(
                () => reject(new Error(method + ' did not come in ' + timeout_ms + ' ms')),
                timeout_ms);
            this.waiters.push(message => {
                if (message.method !== method) return false;
                clearTimeout(timer);
                resolve(message.params);
                return true;
            });
        });
    }

    // The value of a JavaScript expression in the page (promises are awaited).
    async evaluate(expression, timeout_ms = 20000) {
        const result = await this.send(
            'Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true}, timeout_ms);
        if (result.exceptionDetails)
            throw new Error('in the page: ' + (result.exceptionDetails.exception?.description ||
                                               result.exceptionDetails.text));
        return result.result.value;
    }

    // Waits until the expression is true-ish; its last value goes into the error otherwise.
    async wait_for(expression, timeout_ms, what) {
        const end = Date.now() + timeout_ms;
        let value;
        while (Date.now() < end) {
            value = await this.evaluate(expression);
            if (value) return value;
            await sleep(100);
        }
        throw new Error(what + ': not seen in ' + timeout_ms + ' ms (last: ' +
                        JSON.stringify(value) + ')');
    }

    // A key press and release as the keyboard sends them.
    async press(key) {
        const base = {key: key.key, code: key.code, windowsVirtualKeyCode: key.vk || 0};
        await this.send('Input.dispatchKeyEvent',
                        {...base, type: key.text ? 'keyDown' : 'rawKeyDown', text: key.text});
        await this.send('Input.dispatchKeyEvent', {...base, type: 'keyUp'});
    }
}

function sleep(ms) {
    return new Promise(resolve => setTimeout(resolve, ms));
}

module.exports = {BROWSER, sleep};
