/*
 * Feeds command bytes to the IO device and compares the replies and the state they leave in
 * display, font and sub RAM. One table covers many commands, each case starting from a machine
 * reset; the tests after it follow single behaviours, such as the acknowledge that brings the next
 * reply or the direct printing that command 36 turns on. Commands and arguments share one stream,
 * so a command that takes a wrong number of bytes changes the meaning of what follows.
 */
#include "io_fixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using SUB_COMMANDS = IO_TEST;

std::vector<int32_t> bytes_of(const std::string& text, bool with_zero) {
    std::vector<int32_t> out(text.begin(), text.end());
    if (with_zero) out.push_back(0);
    return out;
}

std::vector<int32_t> repeat(int32_t count, int32_t value) {
    return std::vector<int32_t>(count, value);
}

// Lets a case put a long run between single bytes. The tests find it because they are in the same
// namespace; lookup by argument type would search std only.
std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One stream with its expected replies. setup runs after the reset and before the bytes, check
// after the replies are taken; a null function is skipped. check comes first in the order of
// fields, so a case with only a setup passes nullptr for it.
struct COMMAND_CASE {
    const char* name;
    std::vector<int32_t> bytes;
    std::vector<int32_t> replies;
    std::function<void(IO&)> check = nullptr;
    std::function<void(IO&)> setup = nullptr;
};

TEST_F(SUB_COMMANDS, ByteStreamsGiveTheirRepliesAndEffects) {
    // Many streams end in 34, which answers 0x04: had the command before it taken one byte more,
    // 34 would be swallowed and that reply would not come. Addresses for 5 and 6 are sent low byte
    // first, and 6 has its value before them; where sub RAM is reached, the index is the address
    // modulo 0x800, so 0x0A05 gives 0x205 and 0x4810 gives 0x010. In the clock replies 0x07 0xE8
    // is the year 2024 and 0xF0 the code for Wednesday.
    const std::vector<COMMAND_CASE> cases = {
        {"clock on Wednesday 6 March 2024 14:30:05",
         {1},
         {0x07, 0xE8, 0x03, 0x06, 0xF0, 0x0E, 0x1E, 0x05}},
        {"bit 7 of the command byte is ignored",
         {0x81},
         {0x07, 0xE8, 0x03, 0x06, 0xF0, 0x0E, 0x1E, 0x05}},
        {"stick, F6 and space triggers", {2, 3, 4}, {0xFF}}, // only the last reply survives
        {"stick", {2}, {0x30}},
        {"F6 trigger while held", {3}, {0x00}, nullptr, [](IO& io) { io.key_down(0x75); }},
        {"space trigger while held",
         {4},
         {0x00},
         nullptr,
         [](IO& io) {
             io.key_down(0x20);
             // Only the held key matters here; a code left in the buffer could be delivered among
             // the replies.
             io.key_buffer.clear();
         }},
        {"sub memory 0x0A05 is sub RAM",
         {6, 0x5A, 0x05, 0x0A, 5, 0x05, 0x0A},
         {0x5A},
         [](IO& io) { EXPECT_EQ(io.sub_ram[0x205], 0x5A); }},
        {"sub memory 0x0205 is glyph 0x80", {5, 0x05, 0x02}, {test_font_byte(0x80, 5)}},
        {"sub memory 0x0305 is glyph 0xE0",
         {6, 0x77, 0x05, 0x03, 5, 0x05, 0x03},
         {0x77},
         [](IO& io) { EXPECT_EQ(io.font[0x705], 0x77); }},
        {"sub memory 0xC00E and 0xD000 are fixed", {5, 0x0E, 0xC0}, {0x0A}},
        {"sub memory 0xD000", {5, 0x00, 0xD0}, {0x30}},
        {"writing 0xC00E goes to sub RAM",
         {6, 0x44, 0x0E, 0xC0},
         {},
         [](IO& io) { EXPECT_EQ(io.sub_ram[0x00E], 0x44); }},
        {"sub memory wraps at 2 KB", {6, 0x66, 0x10, 0x48, 5, 0x10, 0x00}, {0x66}},
        {"7 then 9: 9 starts over and waits for its line",
         {7, 9, 2},
         {},
         [](IO& io) {
             // 9 arrives as the first argument of 7 but is above 4, so it is run as a command and
             // the region keeps its 0 and 4. The 2 is then the line to clear, dot rows 16 to 23.
             EXPECT_EQ(io.scroll_top, 0);
             EXPECT_EQ(io.scroll_end, 4);
             for (int32_t y = 0; y < 32; ++y)
                 EXPECT_EQ(io.display[y * 120 + 7], y / 8 == 2 ? 0x00 : 0xFF);
         },
         [](IO& io) { std::memset(io.display, 0xFF, sizeof io.display); }},
        {"7 with a byte above 4 past the table: nothing, at once", {7, 100, 34}, {0x04}},
        {"7 with small bytes sets the region",
         {7, 1, 2},
         {},
         [](IO& io) {
             EXPECT_EQ(io.scroll_top, 1);
             EXPECT_EQ(io.scroll_end, 3);
         }},
        {"12 then 0xB0 clears and shows the function keys",
         {12, 0xB0},
         {},
         [](IO& io) {
             EXPECT_TRUE(io.function_key_line);
             int lit = 0;
             // Stops at row 24, because the function keys are drawn in the rows below. 0xB0 has
             // this effect as the first byte after 12; as the eighth, in the next case, it is
             // plain data.
             for (int32_t i = 0; i < 24 * 120; ++i)
                 lit += io.display[i] != 0;
             EXPECT_EQ(lit, 0);
         },
         [](IO& io) { std::memset(io.display, 0xFF, sizeof io.display); }},
        {"store and read a block",
         {12, 1, 2, 3, 4, 5, 6, 7, 0xB0, 54},
         {1, 2, 3, 4, 5, 6, 7, 0xB0}},
        {"command 10 takes 8 bytes", {10, 1, 2, 3, 4, 5, 6, 7, 8, 34}, {0x04}},
        {"command 22 with its inner 0",
         {22, 0, 'a', 'b', 'c', 'X', 0, 23, 0},
         bytes_of("abcX", true),
         [](IO& io) {
             EXPECT_EQ(std::memcmp(io.sub_ram, "abcX", 4), 0);
             // The rest of the 42-byte slot is zeroed, so nothing of a longer earlier text
             // remains.
             for (int i = 4; i < 42; ++i)
                 EXPECT_EQ(io.sub_ram[i], 0) << i;
             EXPECT_EQ(io.sub_ram[42], 'c'); // slot 1 untouched
         }},
        {"command 22 ends after 130 bytes without a 0",
         std::vector<int32_t>{22, 6} + repeat(128, 'q') + std::vector<int32_t>{34},
         {0x04},
         [](IO& io) {
             // Slot 6 starts at 256, not at 6 * 42 = 252. The command ends by length: 22, the slot
             // and 128 characters are 130 bytes, and 42 of the characters fit the slot.
             for (int i = 0; i < 42; ++i)
                 EXPECT_EQ(io.sub_ram[256 + i], 'q');
             EXPECT_EQ(io.sub_ram[298], 'c'); // only the slot's length is stored
         }},
        {"command 23 on slot 1", {23, 1}, bytes_of("cldCLOAD\"", true)},
        {"command 23 on slot 5 (empty)", {23, 5}, {0}},
        {"command 23 stops at the slot's length",
         std::vector<int32_t>{22, 11} + repeat(50, 'w') + std::vector<int32_t>{0, 23, 11},
         repeat(46, 'w')},
        {"slots beyond 11 store and answer nothing",
         {22, 12, 'z', 'z', 0, 23, 200},
         {},
         [](IO& io) {
             uint8_t defaults[512];
             // The copy must be taken before the defaults are stored again, or the comparison
             // would match whatever 22 had written.
             std::memcpy(defaults, io.sub_ram, 512);
             io.set_default_function_keys();
             EXPECT_EQ(std::memcmp(defaults, io.sub_ram, 512), 0);
         },
         [](IO& io) { io.set_default_function_keys(); }},
        {"reset function keys",
         {22, 0, 'x', 'y', 'z', 0, 64, 23, 0},
         {'t', 'i', 'm', '?', 'T', 'I', 'M', 'E', '$', 0x0D, 0}},
        {"define and read a character",
         {26, 0x90, 1, 2, 3, 4, 5, 6, 7, 8, 27, 0x90},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"restore the font",
         {26, 0x41, 1, 2, 3, 4, 5, 6, 7, 8, 28, 27, 0x41},
         {0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x03}},
        {"dots: set, invert, clear, read",
         {17, 3, 4, 19, 5, 6, 18, 7, 8, 16, 3, 4, 16, 5, 6},
         {0xFF},
         [](IO& io) {
             // Dot x, y is at y * 120 + x. 19 turns the dark dot at 5, 6 on, and 18 clears 7, 8,
             // which setup had lit.
             EXPECT_EQ(io.display[4 * 120 + 3], 0xFF);
             EXPECT_EQ(io.display[6 * 120 + 5], 0xFF);
             EXPECT_EQ(io.display[8 * 120 + 7], 0x00);
         },
         [](IO& io) { io.display[8 * 120 + 7] = 0xFF; }},
        {"read dot outside", {16, 120, 0}, {0}},
        {"set dot outside changes nothing",
         {17, 120, 0, 17, 0, 32, 19, 255, 255},
         {},
         [](IO& io) {
             // Without a range check, x = 120 in row 0 would land on the first dot of row 1.
             for (uint8_t d : io.display)
                 ASSERT_EQ(d, 0);
         }},
        {"read a dot row",
         {17, 0, 9, 17, 119, 9, 15, 9},
         std::vector<int32_t>{0xFF} + repeat(118, 0) + std::vector<int32_t>{0xFF}},
        {"read a row below the display", {17, 0, 31, 15, 32}, repeat(120, 0)},
        {"line",
         {20, 0, 0, 5, 2},
         {},
         [](IO& io) {
             int lit = 0;
             for (uint8_t d : io.display)
                 lit += d != 0;
             EXPECT_EQ(lit, 6);
             EXPECT_EQ(io.display[2 * 120 + 5], 0xFF);
         }},
        {"circle",
         {21, 10, 10, 3},
         {},
         [](IO& io) {
             int lit = 0;
             for (uint8_t d : io.display)
                 lit += d != 0;
             // An outline; a filled circle of radius 3 would light more dots.
             EXPECT_EQ(lit, 16);
         }},
        {"scroll region and scroll",
         {7, 1, 2, 8},
         {},
         [](IO& io) {
             EXPECT_EQ(io.display[8 * 120], 0xFF); // line 2 moved to line 1
             EXPECT_EQ(io.display[16 * 120], 0x00);
             EXPECT_EQ(io.display[24 * 120], 0xFF); // line 3 outside the region
         },
         [](IO& io) { std::memset(io.display + 16 * 120, 0xFF, 16 * 120); }},
        {"clear a text line",
         {9, 1, 9, 4},
         {},
         [](IO& io) {
             for (int32_t y = 0; y < 32; ++y)
                 EXPECT_EQ(io.display[y * 120 + 50], y / 8 == 1 ? 0x00 : 0xFF);
         },
         [](IO& io) { std::memset(io.display, 0xFF, sizeof io.display); }},
        {"clear the display",
         {46},
         {},
         [](IO& io) {
             for (uint8_t d : io.display)
                 ASSERT_EQ(d, 0);
         },
         [](IO& io) { std::memset(io.display, 0xFF, sizeof io.display); }},
        {"command 33", {33}, repeat(128, 0)},
        {"command 34", {34}, {0x04}},
        {"command 39 takes 2 bytes", {39, 1, 2}, {0}},
        {"command 40 takes 1 byte", {40, 1, 34}, {0x04}},
        {"command 55", {55}, {0}},
        {"command 66", {66}, repeat(8, 0)},
        {"command 67", {67, 1, 2}, {0, 0}},
        {"command 68 takes 2 bytes", {68, 1, 2, 34}, {0x04}},
        {"commands 69 and 70", {69}, {0}},
        {"command 70", {70}, {0}},
        {"cursor on and home after a locate",
         {36, 4, 2, 0, 13, 37, 47},
         {},
         [](IO& io) {
             EXPECT_TRUE(io.cursor_visible);
             EXPECT_EQ(io.cursor_x, 0);
             EXPECT_EQ(io.cursor_y, 0);
             // Going home moves the cursor but not the remembered locate position. The 13 in the
             // stream is needed to end the direct printing that the move started, since 37 and 47
             // would be printed as characters otherwise.
             EXPECT_EQ(io.locate_x, 4);
             EXPECT_EQ(io.locate_y, 2);
         }},
        {"cursor off", {37, 38}, {}, [](IO& io) { EXPECT_FALSE(io.cursor_visible); }},
        {"clear the key buffer",
         {45},
         {},
         [](IO& io) { EXPECT_TRUE(io.key_buffer.empty()); },
         [](IO& io) {
             io.key_buffer.push(1);
             io.key_buffer.push(2);
         }},
        {"hide the function keys",
         {48, 49},
         {},
         [](IO& io) {
             EXPECT_FALSE(io.function_key_line);
             for (int32_t i = 24 * 120; i < 32 * 120; ++i)
                 ASSERT_EQ(io.display[i], 0);
         }},
        {"unused numbers take their length and answer nothing",
         {11, 13, 14, 24, 25, 31, 32, 35, 41, 42, 1, 43, 44, 50, 51, 52, 56,
          57, 58, 59, 60, 61, 62, 63, 65, 1,  2,  3, 4,  5,  6,  7,  8,  34},
         {0x04}},
        {"29 ends at a 0 byte past its first argument", {29, 5, 6, 0, 34}, {0x04}},
        {"30 ends after 129 bytes without a 0",
         std::vector<int32_t>{30} + repeat(128, 9) + std::vector<int32_t>{34},
         {0x04}},
        {"53 needs two bytes before a 0 ends it", {53, 0, 0, 34}, {0x04}},
        {"numbers 71 and above are dropped", {71, 0xFF, 127, 34}, {0x04}},
        {"a new command discards the old replies", {1, 34}, {0x04}},
    };
    for (const COMMAND_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, such as lit dots; setup has to follow it or its changes
        // would be lost too.
        machine->reset();
        if (c.setup) c.setup(*io);
        send(c.bytes);
        EXPECT_TRUE(io->command_queue.empty());
        EXPECT_EQ(take_replies(), c.replies);
        if (c.check) c.check(*io);
    }
}

TEST_F(SUB_COMMANDS, TheFirstReplyIsPostedAtOnceAndTheRestOnePerAcknowledge) {
    send({0x81});
    EXPECT_EQ(in(0xF0), 0x40);
    EXPECT_EQ(in(0xF1), 0x07);
    EXPECT_EQ(processor.count(1), 1);
    out(0xF5, 0x01);
    EXPECT_EQ(in(0xF1), 0xE8);
    EXPECT_EQ(processor.count(1), 2);
    // The first of the eight replies came unasked, so with the acknowledge above these six bring
    // the last one, 0x05.
    for (int i = 0; i < 6; ++i)
        out(0xF5, 0x01);
    EXPECT_EQ(in(0xF1), 0x05);
    out(0xF5, 0x01);
    EXPECT_FALSE(message_waiting());
    // Eight replies made eight signals; the last acknowledge, with nothing left to post, adds
    // none.
    EXPECT_EQ(processor.count(1), 8);
}

TEST_F(SUB_COMMANDS, ClockWeekdayCodes) {
    // Day n has its n + 1 highest bits set: day 0 is 0x80 and day 3, Wednesday, is 0xF0.
    const int32_t codes[7] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    for (int32_t day = 0; day < 7; ++day) {
        host.local_time[3] = day;
        send({1});
        const std::vector<int32_t> replies = take_replies();
        ASSERT_EQ(replies.size(), 8u);
        EXPECT_EQ(replies[4], codes[day]);
    }
}

TEST_F(SUB_COMMANDS, DirectPrintingAfterAMoveAndItsEnd) {
    send({36, 0, 0, 0}); // same place as after reset: no direct printing
    EXPECT_FALSE(io->direct_print);
    send({36, 5, 1, 0x41, 0x42, 0x43});
    EXPECT_TRUE(cell_shows(5, 1, 0x41));
    EXPECT_TRUE(cell_shows(6, 1, 0x42));
    EXPECT_TRUE(cell_shows(7, 1, 0x43));
    // The column moves on before each further character is drawn, so it stays on the 0x43 at 7.
    EXPECT_EQ(io->cursor_x, 7);
    EXPECT_TRUE(io->command_queue.empty());

    send({0x24}); // starts command 36 instead of printing
    EXPECT_EQ(io->command_queue.size(), 1);
    EXPECT_TRUE(cell_blank(8, 1));
    // The same place means the last located one, 5, 1, although the cursor stands at 7.
    send({5, 1, 0}); // back to the same place: no direct printing
    EXPECT_FALSE(io->direct_print);

    send({36, 0, 2, 0, 0x0D, 0x42}); // 0x0D is command 13 and ends the printing
    EXPECT_FALSE(io->direct_print);
    EXPECT_EQ(take_replies(), repeat(8, 0)); // so 0x42 was command 66
    EXPECT_TRUE(cell_blank(1, 2));
}

TEST_F(SUB_COMMANDS, DirectPrintingPastTheLastColumnDrawsNothing) {
    send({36, 18, 0, 0, 'A', 'A', 'A'});
    EXPECT_TRUE(cell_shows(19, 0, 'A'));
    EXPECT_EQ(io->cursor_x, 20); // the column stops just past the last one
    EXPECT_TRUE(cell_blank(0, 1));
    EXPECT_TRUE(io->direct_print);
}

TEST_F(SUB_COMMANDS, CommandThirtySixTwiceAtOnePlace) {
    // The second 36 names the place already located and ends the direct printing, so 0x42 is run
    // as command 66 with its eight zeros.
    send({36, 5, 1, 0, 36, 5, 1, 0, 0x42});
    EXPECT_EQ(take_replies(), repeat(8, 0));
    EXPECT_TRUE(cell_blank(6, 1));
}

TEST_F(SUB_COMMANDS, LocateDrawsItsCharacterUnlessZero) {
    send({36, 3, 2, 0x41});
    EXPECT_TRUE(cell_shows(3, 2, 0x41));
    // All dots are lit first so that even a blank drawn for the 0 would lower the count.
    std::memset(io->display, 0xFF, sizeof io->display);
    send({36, 4, 2, 0});
    EXPECT_EQ(lit_dots(), 120 * 32);
}

TEST_F(SUB_COMMANDS, DefaultFunctionKeys) {
    const char* const texts[12] = {"tim?TIME$\r", "cldCLOAD\"", "locLOCATE ",  "lstLIST ",
                                   "runRUN\r",    "",           "dat?DATE$\r", "csvCSAVE\"",
                                   "prtPRINT ",   "slpSLEEP",   "cntCONT\r",   ""};
    for (int32_t s = 0; s < 12; ++s) {
        send({23, s});
        EXPECT_EQ(take_replies(), bytes_of(texts[s], true)) << s;
    }
}

TEST_F(SUB_COMMANDS, StringsStoredByCommand22KeepTheirCircumflex) {
    // 22 and 23 go in one stream: the 0 that closes the text lets 23 start as the next command.
    send({22, 2, 'a', 'b', 'c', '^', 0, 23, 2});
    EXPECT_EQ(take_replies(), bytes_of("abc^", true));
}

} // namespace
