// The screen reader of the core on the open firmware's font and on a character a program
// redefined.

#include "machine_run.h"

#include "x07/io.h"
#include "x07/screen_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

TEST(SCREEN_TEXT, EveryCharacterOfTheOpenFontReadsAsItsCode) {
    std::ifstream in(firmware_dir() + "FONT.ROM", std::ios::binary);
    std::vector<uint8_t> font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(font.size(), 2048u);
    LIVE_MACHINE machine;
    machine.run(10);
    int drawn = 0;
    for (int code = 0; code < 256; code++) {
        // Every cell of the grid gets its turn.
        int column = code % 20, text_line = code / 20 % 4;
        machine.io().draw_char(column, text_line, code);
        bool blank = true;
        for (int r = 0; r < 8; r++)
            blank = blank && (font[code * 8 + r] & 0xFC) == 0;
        drawn += !blank;
        // The font's characters all look different; the others are empty and read as spaces.
        EXPECT_EQ(read_screen_codes(machine.io())[text_line][column], blank ? 0x20 : code) << code;
    }
    EXPECT_EQ(drawn, 95); // 0x21 to 0x7E and 0x83 (0x20 is drawn empty)
}

// A face no character of the font has, given to 0x80 by the BASIC's FONT$ and printed in three
// cells.
TEST(SCREEN_TEXT, ACharacterTheFirmwareRedefinesReadsAsItsCode) {
    LIVE_MACHINE machine;
    machine.run(60);
    machine.type("CLS:FONT$(128)=\"120,132,204,132,180,132,120,0\"\r"
                 "?\"USER CHAR: \";CHR$(128);CHR$(128);CHR$(128)\r");
    machine.run(10);
    SCREEN_CODES codes = read_screen_codes(machine.io());
    for (int column = 11; column < 14; column++)
        EXPECT_EQ(codes[1][column], 0x80) << column;
    EXPECT_EQ(machine.text()[1], "USER CHAR: \u2592\u2592\u2592      ");
}
