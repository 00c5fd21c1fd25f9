// Reading the display as text: matching cells against the font in use.

#include "x07/screen_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

constexpr std::array<uint8_t, 8> letter_a = {0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88, 0x00};
constexpr std::array<uint8_t, 8> face = {0x78, 0x84, 0xCC, 0x84, 0xB4, 0x84, 0x78, 0x00};

struct SCREEN_FIXTURE {
    uint8_t display[120 * 32] = {};
    uint8_t font[2048] = {};

    void set_glyph(int code, const std::array<uint8_t, 8>& rows) {
        std::memcpy(font + code * 8, rows.data(), 8);
    }
    // Lights the cell's dots from rows (bits 7 to 2); bits 1 and 0 are ignored like the display.
    void draw(int column, int line, const std::array<uint8_t, 8>& rows) {
        for (int r = 0; r < 8; r++)
            for (int i = 0; i < 6; i++)
                display[(8 * line + r) * 120 + 6 * column + i] =
                    (rows[r] >> (7 - i)) & 1 ? 0xFF : 0;
    }
};

} // namespace

TEST(ScreenText, CellsReadAsTheCodeOfTheirGlyph) {
    SCREEN_FIXTURE s;
    // The same glyph at a control code, a graphic code and 'A': the printable one wins. The face
    // is at a graphic code only, and glyph bits 1 and 0 do not count.
    s.set_glyph(0x01, letter_a);
    s.set_glyph(0x41, letter_a);
    s.set_glyph(0x90, letter_a);
    std::array<uint8_t, 8> face_with_low_bits = face;
    face_with_low_bits[0] |= 0x03;
    s.set_glyph(0x85, face_with_low_bits);
    s.set_glyph(0x86, face);
    s.draw(0, 0, letter_a);
    s.draw(19, 3, face);
    s.draw(5, 2, {0x80, 0, 0, 0, 0, 0, 0, 0}); // one dot: no glyph
    SCREEN_CODES codes = read_screen_codes(s.display, s.font);
    EXPECT_EQ(codes[0][0], 0x41);
    EXPECT_EQ(codes[3][19], 0x85);
    EXPECT_EQ(codes[2][5], no_character);
    EXPECT_EQ(codes[1][7], 0x20);
    EXPECT_EQ(screen_lines(codes)[0], "A" + std::string(19, ' '));
}

TEST(ScreenText, ADarkCellIsASpaceAlsoWhenNoGlyphIsEmpty) {
    // A missing font image reads as 0xFF: every glyph is a full block.
    SCREEN_FIXTURE s;
    std::memset(s.font, 0xFF, sizeof s.font);
    s.set_glyph(0x41, letter_a);
    s.draw(3, 1, letter_a);
    SCREEN_CODES codes = read_screen_codes(s.display, s.font);
    EXPECT_EQ(codes[1][3], 0x41);
    EXPECT_EQ(codes[1][4], 0x20);
    EXPECT_EQ(codes[0][0], 0x20);
}

TEST(ScreenText, ARedefinedCharacterReadsByItsNewGlyph) {
    SCREEN_FIXTURE s;
    s.set_glyph(0x41, letter_a);
    s.draw(0, 0, letter_a);
    EXPECT_EQ(read_screen_codes(s.display, s.font)[0][0], 0x41);
    // 'A' now looks like the face: the old dots match nothing, the face reads as 'A'.
    s.set_glyph(0x41, face);
    s.draw(1, 0, face);
    SCREEN_CODES codes = read_screen_codes(s.display, s.font);
    EXPECT_EQ(codes[0][0], no_character);
    EXPECT_EQ(codes[0][1], 0x41);
}

TEST(ScreenText, CodesAsUtf8) {
    struct CASE {
        int16_t code;
        const char* text;
    };
    for (CASE c : {CASE{0x20, " "}, CASE{0x41, "A"}, CASE{0x7E, "~"}, CASE{0xA1, "\uFF61"},
                   CASE{0xC1, "\uFF81"}, CASE{0xDF, "\uFF9F"}, CASE{0x00, "\u2592"},
                   CASE{0x7F, "\u2592"}, CASE{0x83, "\u2592"}, CASE{0xA0, "\u2592"},
                   CASE{0xE0, "\u2592"}, CASE{0xFF, "\u2592"}, CASE{no_character, "\uFFFD"}})
        EXPECT_EQ(character_text(c.code), c.text) << c.code;
}
