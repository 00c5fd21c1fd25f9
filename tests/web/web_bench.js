// Performance figures of the page in headless Chromium: the CPU time of the whole browser and
// the time the page spends running frames, at x1 and x16 (the sound held back, as a browser does
// until the user has touched the page), at x1 with the sound on (silent, then beeping), and
// paused; the frame rate reached, and the download size. Prints figures; asserts nothing.
//
//   node web_bench.js SITE_DIR [SECONDS]
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {BROWSER, sleep} = require('./browser');
const {serve} = require('./static_server');

const [site, seconds_argument] = process.argv.slice(2);
const seconds = Number(seconds_argument || 10);
const ticks_per_second = 100; // USER_HZ of /proc/<pid>/stat

// CPU seconds used so far by the process and all its descendants.
function tree_cpu_seconds(root) {
    const parents = new Map();
    const cpu = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        let stat;
        try {
            stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
        } catch (error) {
            continue; // ended meanwhile
        }
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parents.set(Number(entry), Number(fields[1]));
        cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks_per_second);
    }
    let total = 0;
    for (const [pid, seconds_used] of cpu) {
        for (let p = pid; p > 1; p = parents.get(p)) {
            if (p === root) {
                total += seconds_used;
                break;
            }
            if (!parents.has(p)) break;
        }
    }
    return total;
}

async function measure(browser, page, label) {
    await page.evaluate('x07_bench.busy = 0, x07_bench.start = performance.now()');
    const first = await page.evaluate('x07_page.fps_readings.length');
    const cpu_before = tree_cpu_seconds(browser.process.pid);
    const wall_before = Date.now();
    await sleep(seconds * 1000);
    const cpu = tree_cpu_seconds(browser.process.pid) - cpu_before;
    const wall = (Date.now() - wall_before) / 1000;
    const busy = await page.evaluate('x07_bench.busy / (performance.now() - x07_bench.start)');
    const readings = (await page.evaluate('x07_page.fps_readings')).slice(first);
    const fps = readings.length
        ? (readings.reduce((a, b) => a + b, 0) / readings.length).toFixed(1) : '-';
    console.log(label.padEnd(10) + ' browser CPU ' + (100 * cpu / wall).toFixed(1).padStart(5) +
                ' % of one core, running frames ' + (100 * busy).toFixed(1).padStart(5) +
                ' % of the main thread, ' + fps + ' fps (' + readings.join(' ') + ')');
}

async function main() {
    let total = 0;
    let compressed = 0;
    // Every file the page keeps for offline use (the service worker's list), and the worker.
    const worker = fs.readFileSync(path.join(site, 'service_worker.js'), 'utf8');
    const kept = JSON.parse(/const files = (\[[^\]]*\])/.exec(worker)[1].replace(/'/g, '"'));
    for (const name of kept.filter(f => f !== './').concat(['service_worker.js'])) {
        const data = fs.readFileSync(path.join(site, name));
        total += data.length;
        compressed += zlib.gzipSync(data, {level: 9}).length;
        console.log('download   ' + name.padEnd(22) + String(data.length).padStart(8) + ' bytes');
    }
    console.log('download   total                 ' + String(total).padStart(8) + ' bytes, ' + compressed +
                ' gzipped');

    const server = await serve(site);
    const browser = new BROWSER();
    try {
        const page = await browser.open(server.url);
        await page.wait_for('window.x07_page && x07_page.started', 20000, 'the machine starting');
        // Time spent running frames.
        await page.evaluate(`window.x07_bench = {busy: 0, start: performance.now()};
            core.run_frames = (run => () => {
                const t = performance.now();
                const delay = run();
                x07_bench.busy += performance.now() - t;
                return delay;
            })(core.run_frames)`);
        await sleep(2000);
        await measure(browser, page, 'x1');
        const set_speed = speed => page.evaluate(`(() => {
            const s = document.getElementById('speed');
            s.value = '${speed}'; s.dispatchEvent(new Event('change')); })()`);
        await set_speed(4);
        await sleep(2000);
        await measure(browser, page, 'x16');
        await set_speed(0);
        // As if the user had pressed a key: the browser lets the sound start.
        await page.send('Runtime.evaluate', {expression: 'Module.resumeSound()', userGesture: true});
        await sleep(2000);
        await measure(browser, page, 'x1 sound');
        // A beep of 12.75 s: the audio device runs all through the measurement.
        await page.evaluate('paste("CLS\\nBEEP 440,255\\n")');
        await sleep(1000);
        await measure(browser, page, 'x1 beep');
        await page.evaluate('document.getElementById("pause").click()');
        await sleep(1000);
        await measure(browser, page, 'paused');
    } finally {
        await browser.close();
        await server.close();
    }
}

main().catch(error => {
    console.error(error.message);
    process.exit(1);
});
