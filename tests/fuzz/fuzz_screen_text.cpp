// The screen-text reader on arbitrary display and font memory: every cell reads as a code whose
// glyph it shows (or as no character, or as a space when dark), and the lines are four of
// twenty characters in valid UTF-8.
//
// Input: the font (2048 bytes), then the display (3840 bytes); missing bytes are 0.

#include "fuzz_host.h"

#include "x07/screen_text.h"

#include <cstring>

namespace {

bool cell_shows(const uint8_t* display, const uint8_t* font, int column, int line, int code) {
    for (int r = 0; r < 8; r++)
        for (int i = 0; i < 6; i++) {
            const bool lit = display[(8 * line + r) * 120 + 6 * column + i] != 0;
            if (lit != (((font[code * 8 + r] >> (7 - i)) & 1) != 0)) return false;
        }
    return true;
}

bool cell_dark(const uint8_t* display, int column, int line) {
    for (int r = 0; r < 8; r++)
        for (int i = 0; i < 6; i++)
            if (display[(8 * line + r) * 120 + 6 * column + i]) return false;
    return true;
}

// Counts the characters of valid UTF-8, or -1.
int utf8_characters(const std::string& text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); count++) {
        const unsigned char c = text[i];
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
        if (length == 0 || i + length > text.size()) return -1;
        for (int k = 1; k < length; k++)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return -1;
        i += length;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t font[2048] = {};
    uint8_t display[120 * 32] = {};
    const std::size_t font_part = std::min(size, sizeof font);
    std::memcpy(font, data, font_part);
    std::memcpy(display, data + font_part, std::min(size - font_part, sizeof display));

    const SCREEN_CODES codes = read_screen_codes(display, font);
    for (int line = 0; line < 4; line++)
        for (int column = 0; column < 20; column++) {
            const int16_t code = codes[line][column];
            fuzz_check(code >= no_character && code <= 255, "a code lies within 0 to 255");
            if (code == no_character) continue;
            fuzz_check(cell_shows(display, font, column, line, code) ||
                           (code == 0x20 && cell_dark(display, column, line)),
                       "a cell shows the glyph of its code");
        }
    for (const std::string& text : screen_lines(codes))
        fuzz_check(utf8_characters(text) == 20, "a line is 20 characters of valid UTF-8");
    return 0;
}
