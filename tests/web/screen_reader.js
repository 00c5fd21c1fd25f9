// Reads the page's canvas back as the machine's 4 lines of 20 characters, through the open font.
'use strict';

const fs = require('fs');

// An expression for the page: the canvas as 32 rows of 120 dots ('#' lit, '.' unlit), from the
// centre of each magnified dot; lit dots are the dark ones.
const canvas_dots = `(() => {
    const canvas = document.getElementById('screen');
    const scale = canvas.width / 120;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rows = [];
    for (let y = 0; y < 32; y++) {
        let row = '';
        for (let x = 0; x < 120; x++) {
            const at = ((Math.floor((y + 0.5) * scale) * canvas.width) +
                        Math.floor((x + 0.5) * scale)) * 4;
            const light = data[at] * 0.3 + data[at + 1] * 0.59 + data[at + 2] * 0.11;
            row += light < 128 ? '#' : '.';
        }
        rows.push(row);
    }
    return {scale, rows};
})()`;

class SCREEN_READER {
    constructor(font_path) {
        this.font = fs.readFileSync(font_path);
        if (this.font.length !== 2048) throw new Error(font_path + ' is not a 2048-byte font');
    }

    // The character a cell shows: the printable characters first; the cursor's underline on an
    // empty cell reads as a space; a cell that matches no glyph reads as '%'.
    cell(rows, column, line) {
        const bytes = [];
        for (let r = 0; r < 8; r++) {
            let byte = 0;
            for (let i = 0; i < 6; i++)
                if (rows[line * 8 + r][column * 6 + i] === '#') byte |= 0x80 >> i;
            bytes.push(byte);
        }
        if (bytes.slice(0, 7).every(b => b === 0) && bytes[7] === 0xfc) return ' ';
        for (let code = 0x20; code < 0x7f; code++) {
            let same = true;
            for (let r = 0; r < 8 && same; r++) same = (this.font[code * 8 + r] & 0xfc) === bytes[r];
            if (same) return String.fromCharCode(code);
        }
        return '%';
    }

    lines(rows) {
        const text = [];
        for (let line = 0; line < 4; line++) {
            let s = '';
            for (let column = 0; column < 20; column++) s += this.cell(rows, column, line);
            text.push(s.trimEnd());
        }
        return text;
    }

    // The page's screen as 4 text lines (trailing blanks cut).
    async read(page) {
        const {rows} = await page.evaluate(canvas_dots);
        return this.lines(rows);
    }
}

module.exports = {SCREEN_READER, canvas_dots};
