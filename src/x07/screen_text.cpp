/*
 * Turns the dots of the display back into character codes and those into UTF-8. Each glyph and
 * each display cell is packed into a 64-bit key of the same form, so matching a cell is a binary
 * search in a sorted table of glyph keys. The table is built anew on each call, so it follows the
 * font as it is then.
 */
#include "x07/screen_text.h"

#include "x07/io.h"

#include <algorithm>

namespace {

// A glyph's 8 rows of 6 dots as one number, the top row in the high byte.
uint64_t glyph_key(const uint8_t* rows) {
    // The mask keeps the six dot bits of a row; without it, stray low bits in a font byte would
    // keep the glyph from matching any cell, since cells never set them.
    uint64_t key = 0;
    for (int r = 0; r < 8; r++)
        key = key << 8 | (rows[r] & 0xFC);
    return key;
}

uint64_t cell_key(const uint8_t* display, int column, int line) {
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; r++) {
        const uint8_t* dots = display + (8 * line + r) * IO::display_width + 6 * column;
        for (int i = 0; i < 6; i++)
            if (dots[i]) rows[r] |= static_cast<uint8_t>(0x80 >> i);
    }
    return glyph_key(rows);
}

bool printable(int code) {
    return code >= 0x20 && code < 0x7F;
}

// Handles one to three bytes, so c must not exceed 0xFFFF. U+FF61 becomes EF BD A1.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

SCREEN_CODES read_screen_codes(const uint8_t* display, const uint8_t* font) {
    // Every glyph with its rank (printable first, then by code), sorted so that the first entry
    // of a glyph is the code it reads as.
    struct ENTRY {
        uint64_t key;
        int rank;
        int16_t code;
        bool operator<(const ENTRY& o) const { return key != o.key ? key < o.key : rank < o.rank; }
    };
    std::array<ENTRY, 256> glyphs;
    // Adding 256 ranks the other codes behind all printable ones: if 0x00 and 0x20 are both blank,
    // their ranks are 256 and 32, and the cell reads as 0x20.
    for (int code = 0; code < 256; code++)
        glyphs[code] = {glyph_key(font + code * 8), printable(code) ? code : 256 + code,
                        static_cast<int16_t>(code)};
    std::sort(glyphs.begin(), glyphs.end());

    SCREEN_CODES codes;
    for (int line = 0; line < IO::text_lines; line++) {
        for (int column = 0; column < IO::text_columns; column++) {
            uint64_t key = cell_key(display, column, line);
            // Rank -1 sorts before every real entry with the same key, so the search lands on the
            // best-ranked code of that glyph.
            auto it = std::lower_bound(glyphs.begin(), glyphs.end(), ENTRY{key, -1, 0});
            int16_t& code = codes[line][column];
            if (it != glyphs.end() && it->key == key)
                code = it->code;
            else
                code = key == 0 ? 0x20 : no_character;
        }
    }
    return codes;
}

SCREEN_CODES read_screen_codes(const IO& io) {
    return read_screen_codes(io.display, io.font);
}

// The kana keep their order: 0xA1 gives U+FF61 and 0xDF gives U+FF9F.
std::string character_text(int16_t code) {
    std::string text;
    if (printable(code))
        append_utf8(text, static_cast<uint32_t>(code));
    else if (code >= 0xA1 && code <= 0xDF)
        append_utf8(text, 0xFF61 + static_cast<uint32_t>(code - 0xA1));
    else if (code == no_character)
        append_utf8(text, 0xFFFD);
    else
        append_utf8(text, 0x2592);
    return text;
}

std::array<std::string, 4> screen_lines(const SCREEN_CODES& codes) {
    std::array<std::string, 4> lines;
    for (int line = 0; line < IO::text_lines; line++)
        for (int16_t code : codes[line])
            lines[line] += character_text(code);
    return lines;
}
