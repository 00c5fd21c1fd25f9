// Cold start on the page: the way back to the ROM images as loaded, which Reset is not (the
// BASIC area is writable and a reset keeps what was written there).
'use strict';

module.exports = h => ({
    // A byte written into the BASIC area stays through Reset; Cold start, after its question,
    // reads the image again, and Undo takes the cold start back.
    async cold_start(browser, url) {
        const page = await h.open_page(browser, url);
        await h.wait_for_screen(page, l => l[0].startsWith('OPEN X-07'), 'the start-up screen');
        const byte_at_end = async () => (await page.evaluate('x07.peek("FFFF")')).bytes;
        const image = await byte_at_end();
        const written = image === '5A' ? 'A5' : '5A';
        h.same((await page.evaluate(`x07.poke("FFFF", "${written}")`)).ok, true, 'the poke');
        await h.click(page, 'reset');
        h.same(await byte_at_end(), written, 'the byte after Reset');

        page.answer = false;
        await h.click(page, 'cold-start');
        h.check(page.questions.length === 1 && page.questions[0].includes('Start the machine cold?'),
                'the question: ' + JSON.stringify(page.questions));
        h.same(await byte_at_end(), written, 'the byte after a no');
        page.answer = true;
        await h.click(page, 'cold-start');
        await h.wait_for_screen(page, l => l[0].startsWith('OPEN X-07'), 'the machine afresh');
        h.same(await byte_at_end(), image, 'the byte after a cold start');
        await page.wait_for('document.getElementById("undo").textContent === "Undo Cold start"',
                            5000, 'Undo naming the cold start');
        await h.click(page, 'undo');
        h.same(await byte_at_end(), written, 'the byte after Undo');
        h.same(await h.errors_shown(page), [], 'errors shown');
        h.same(page.errors, [], 'page exceptions');
    },
});
