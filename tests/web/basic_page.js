// The page running OPEN X-07 BASIC: the page's own firmware where that is the BASIC, otherwise
// the BASIC's images (X07_BASIC_DIR) chosen as the user's own.
'use strict';

const fs = require('fs');
const path = require('path');

const basic_start = l => l[0].startsWith('OPEN X-07 BASIC');

async function open_basic_page(h, browser, url) {
    const page = await h.open_page(browser, url);
    const first = await h.wait_for_screen(
        page, l => l[0] === 'OPEN X-07 v1.0' || basic_start(l), 'the start-up screen');
    if (!basic_start(first)) {
        const folder = process.env.X07_BASIC_DIR;
        const images = ['BASIC.ROM', 'TV.ROM', 'APP.ROM'].map(n => path.join(folder, n))
            .filter(f => fs.existsSync(f));
        await h.choose_files(page, '#rom-file', images);
        await h.wait_for_screen(page, basic_start, 'the BASIC started');
    }
    await page.evaluate('document.getElementById("guide-close").click()');
    return page;
}

module.exports = {open_basic_page, basic_start};
