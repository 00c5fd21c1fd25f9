#include "io_fixture.h"

#include "x07/memory.h"

namespace {

// A tiny system program for the BASIC ROM area. After reset the processor reads the boot fill
// 0xC3 0xC3 0xC3 at address 0, a jump to 0xC3C3, where this program starts.
const std::vector<uint8_t> program = {
    0x31, 0x00, 0x50,       // C3C3 ld sp,0x5000
    0xD3, 0xF0,             // C3C6 out (0xF0),a       boot overlay off
    0x21, 0xF0, 0xC3,       // C3C8 ld hl,handler
    0x11, 0x3C, 0x00,       // C3CB ld de,0x003C
    0x01, 0x14, 0x00,       // C3CE ld bc,20
    0xED, 0xB0,             // C3D1 ldir               the handler goes to 0x003C in RAM
    0x3E, 0x08,             // C3D3 ld a,0x08
    0xD3, 0xBB,             // C3D5 out (0xBB),a       enable the message interrupt
    0xFB,                   // C3D7 ei
    0x21, 0xEA, 0xC3,       // C3D8 ld hl,stream
    0x06, 0x06,             // C3DB ld b,6
    0x7E,                   // C3DD send: ld a,(hl)
    0xD3, 0xF1,             // C3DE out (0xF1),a
    0x3E, 0x02,             // C3E0 ld a,0x02
    0xD3, 0xF5,             // C3E2 out (0xF5),a       command strobe
    0x23,                   // C3E4 inc hl
    0x10, 0xF6,             // C3E5 djnz send
    0x76,                   // C3E7 idle: halt
    0x18, 0xFD,             // C3E8 jr idle
    36,   2,    1,    0x41, // C3EA stream: locate (2, 1) drawing "A",
    0x42, 0x43,             //              then "B" and "C" printed directly
    0xF5,                   // C3F0 handler: push af
    0xDB, 0xF0,             // C3F1 in a,(0xF0)        message kind
    0xB7,                   // C3F3 or a
    0x20, 0x0B,             // C3F4 jr nz,done         not a key
    0xDB, 0xF1,             // C3F6 in a,(0xF1)        the key code
    0x32, 0x00, 0x40,       // C3F8 ld (0x4000),a
    0xD3, 0xF1,             // C3FB out (0xF1),a       echo it: printed directly
    0x3E, 0x02,             // C3FD ld a,0x02
    0xD3, 0xF5,             // C3FF out (0xF5),a
    0xF1,                   // C401 done: pop af
    0xFB,                   // C402 ei
    0xC9,                   // C403 ret
};

TEST(IO_MACHINE, AProgramDrawsTextAndTakesAKeyMessage) {
    IO_TEST_HOST host;
    write_test_font(host);
    std::vector<uint8_t> rom(20480, 0xFF);
    std::copy(program.begin(), program.end(), rom.begin() + (0xC3C3 - 0xB000));
    host.write_file("BASIC.ROM", rom);

    MACHINE machine(&host);
    for (int f = 0; f < 3; ++f)
        machine.run_frame();
    IO& io = *machine.io;
    EXPECT_EQ(machine.memory->read_memory8(0x003C), 0xF5); // RAM back under the overlay
    EXPECT_TRUE(io.direct_print);
    EXPECT_EQ(io.cursor_x, 4);

    machine.key_down('K');
    machine.key_up('K');
    machine.run_frame();
    EXPECT_EQ(io.ram[0x4000], 0x4B);
    EXPECT_EQ(io.cursor_x, 5);

    // What the screen shows: the cells of "ABCK" on text line 1, nothing elsewhere.
    machine.draw_screen();
    const char text[] = "ABCK";
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            const int32_t column = x / 6, line = y / 8;
            bool lit = false;
            if (line == 1 && column >= 2 && column <= 5)
                lit = (test_font_byte(text[column - 2], y % 8) >> (7 - x % 6)) & 1;
            ASSERT_EQ(host.screen[y][x], lit ? 0x0000 : 0x7FFF) << x << " " << y;
        }
    machine.release();
}

} // namespace
