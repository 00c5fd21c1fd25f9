// The control protocol for scripts of a page that embeds the machine: the commands of
// x07-headless --control (docs/testing-programs.md), each answered in order.
//
//   const answer = await x07.control('peek C3C3 3');   // {ok: true, command: 'peek', bytes: ...}
//   await x07.type('PRINT 6*7\n'); await x07.until_text(' 42');
//
// A command that needs frames (typing, run, the waits) answers once the page has run them. The
// files that commands name are those of the page's in-memory file system.
'use strict';

const x07 = (() => {
    const waiting = []; // the resolve functions of the commands not answered yet, in order
    let submit = null;
    let poll = null;
    let timer = null;

    function ready() {
        if (!submit && typeof Module !== 'undefined' && Module.calledRun) {
            submit = Module.cwrap('x07_control_submit', null, ['string']);
            poll = Module.cwrap('x07_control_poll', 'string', []);
        }
        return submit !== null;
    }

    function take_answers() {
        for (const line of poll().split('\n')) {
            if (!line) continue;
            const resolve = waiting.shift();
            if (resolve) resolve(JSON.parse(line));
        }
        if (!waiting.length && timer !== null) {
            clearInterval(timer);
            timer = null;
        }
    }

    function control(line) {
        return new Promise((resolve, reject) => {
            if (!ready()) return reject(new Error('the machine has not started yet'));
            if (/[\r\n]/.test(line)) return reject(new Error('one command a line'));
            waiting.push(resolve);
            submit(line);
            take_answers();
            // The page's timer runs the frames; the answers are looked for as they come.
            if (waiting.length && timer === null) timer = setInterval(take_answers, 10);
        });
    }

    // In the text typed, a line end is "\n" as JavaScript writes it.
    const escaped = text => text.replace(/\\/g, '\\\\').replace(/\r?\n/g, '\\n');
    return {
        control,
        type: text => control('type ' + escaped(text)),
        run: frames => control('run ' + frames),
        until_text: text => control('until-text ' + text),
        until_pc: address => control('until-pc ' + address),
        peek: (address, count = 1) => control(`peek ${address} ${count}`),
        poke: (address, hex_bytes) => control(`poke ${address} ${hex_bytes}`),
        registers: (changes = '') => control(('registers ' + changes).trim()),
        screen: () => control('screen'),
    };
})();
