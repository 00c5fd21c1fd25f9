// The page with OPEN X-07 BASIC (the open firmware) started and the guide closed.
'use strict';

const basic_start = l => l[0].startsWith('OPEN X-07 BASIC');

async function open_basic_page(h, browser, url) {
    const page = await h.open_page(browser, url);
    await h.wait_for_screen(page, basic_start, 'the BASIC started');
    await page.evaluate('document.getElementById("guide-close").click()');
    return page;
}

module.exports = {open_basic_page, basic_start};
