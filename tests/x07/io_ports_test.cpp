/*
 * Checks the FIFO and the IO ports F0 to F7 as the processor sees them: messages and their
 * acknowledgement, command bytes, motor and beeper control, and reset. F0 gives the kind of a
 * message, F1 its data and F2 whether one is waiting, while writes to F5 acknowledge or submit a
 * command. The partner devices are signal logs, so tests compare the exact signals IO sends and
 * their order. The last test uses a machine with its own devices instead.
 */
#include "io_fixture.h"

#include "device/event.h"
#include "x07/fifo.h"

namespace {

using SIGNAL = SIGNAL_LOG::SIGNAL;

TEST(FIFO, KeepsOrderAcrossTheWrapAndDropsWhenFull) {
    FIFO queue(3);
    // Taking from or looking into an empty queue gives 0, so only empty() or size() can tell that
    // from a stored 0.
    EXPECT_EQ(queue.pop(), 0);
    EXPECT_EQ(queue.front(), 0);
    queue.push(1);
    queue.push(2);
    EXPECT_EQ(queue.pop(), 1);
    queue.push(3);
    queue.push(4);
    queue.push(5); // full: dropped
    EXPECT_EQ(queue.size(), 3);
    EXPECT_EQ(queue.front(), 2);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.pop(), 3);
    EXPECT_EQ(queue.pop(), 4);
    EXPECT_TRUE(queue.empty());
    queue.push(6);
    queue.clear();
    EXPECT_EQ(queue.pop(), 0);
}

using IO_PORTS = IO_TEST;

TEST_F(IO_PORTS, OnlyTheLowByteOfThePortCounts) {
    io->key_down('A');
    EXPECT_EQ(in(0x12F1), 0x41);
    EXPECT_EQ(in(0xFFF0), 0x00);
    EXPECT_EQ(in(0xE0), 0xFF);
    EXPECT_EQ(in(0xF8), 0xFF);
    out(0x34F7, 0x5A);
    EXPECT_EQ(io->out_latch[7], 0x5A);
    // The low three bits of E0 and EF are 0 and 7, so a decoder that looked only at those bits
    // would store 0x11 in a latch.
    out(0xE0, 0x11);
    out(0xEF, 0x11);
    for (uint8_t latch : io->out_latch)
        EXPECT_NE(latch, 0x11);
}

TEST_F(IO_PORTS, F2ShowsAWaitingMessageUntilAcknowledged) {
    // Bit 1 reads as set with or without a message. Only bit 0 shows one waiting.
    EXPECT_EQ(in(0xF2), 0x02);
    send({34});
    EXPECT_EQ(in(0xF2), 0x03);
    EXPECT_EQ(in(0xF0), 0x40);
    EXPECT_EQ(in(0xF1), 0x04);
    EXPECT_EQ(in(0xF2), 0x03); // reading does not take it
    out(0xF5, 0x01);
    EXPECT_EQ(in(0xF2), 0x02);
    EXPECT_EQ(processor.signals, (std::vector<SIGNAL>{{1, 1, 1}}));
}

TEST_F(IO_PORTS, F5AcknowledgesBeforeTakingTheCommandByte) {
    send({34});
    out(0xF1, 2); // read_stick
    // Both strobes in one write: 0x01 acknowledges the waiting 0x04 and 0x02 submits the stick
    // command.
    out(0xF5, 0x03);
    // Taken the other way round, the acknowledge would swallow the stick reply.
    EXPECT_EQ(in(0xF2), 0x03);
    EXPECT_EQ(in(0xF0), 0x40);
    EXPECT_EQ(in(0xF1), 0x30);
}

TEST_F(IO_PORTS, F0WriteRemovesTheBootOverlayFirst) {
    out(0x10F0, 0x7E);
    EXPECT_EQ(memory.signals, (std::vector<SIGNAL>{{0, 0x7E, 0xFF}}));
    EXPECT_EQ(io->out_latch[0], 0x7E);
    EXPECT_EQ(in(0xF0), 0x00); // reads give the message kind, not the written value
}

TEST_F(IO_PORTS, F4DrivesMotorAndBeeper) {
    struct CASE {
        int32_t value;
        bool motor;
        std::vector<SIGNAL> beeper;
    };
    // In these cases the motor runs with bit 3 set and bit 2 clear, and 0x0E starts a beep. A beep
    // sends the frequency before it opens the gate. The other values only close the gate.
    const CASE cases[] = {
        {0x08, true, {{0, 0, 1}}},  {0x0E, false, {{3, 1000, -1}, {0, 1, 1}}},
        {0x0C, false, {{0, 0, 1}}}, {0x0A, true, {{0, 0, 1}}},
        {0x00, false, {{0, 0, 1}}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.value);
        beeper.signals.clear();
        out(0xF2, 0xC0); // divisor 192: 1000 Hz
        out(0xF3, 0x00);
        out(0xF4, c.value);
        EXPECT_EQ(io->tape_motor, c.motor);
        EXPECT_EQ(beeper.signals, c.beeper);
        EXPECT_EQ(in(0xF4), c.value);
    }
}

TEST_F(IO_PORTS, ToneIsTheDivisorQuotientAndDivisorZeroCountsAs65536) {
    struct CASE {
        int32_t low, high, hz;
    };
    // The tone is 192000 / divisor with the fraction dropped: 0x0100 is 256 and gives 750. Both
    // 65535 and 65536 give 2.93 and so 2.
    for (const CASE& c : {CASE{0xC0, 0x00, 1000}, CASE{0x01, 0x00, 192000}, CASE{0x00, 0x01, 750},
                          CASE{0xFF, 0xFF, 2}, CASE{0x00, 0x00, 2}}) {
        beeper.signals.clear();
        out(0xF2, c.low);
        out(0xF3, c.high);
        out(0xF4, 0x0E);
        ASSERT_FALSE(beeper.signals.empty());
        EXPECT_EQ(beeper.signals[0], (SIGNAL{3, c.hz, -1})) << c.low << " " << c.high;
    }
}

TEST_F(IO_PORTS, BeepEndsAfterTheDurationInRamAndANewBeepReplacesTheEnd) {
    io->ram[0x0450] = 2; // 2 x 50 ms = 6 frames
    out(0xF4, 0x0E);
    ASSERT_NE(io->beep_event, -1);
    for (int f = 0; f < 5; ++f)
        machine->run_frame();
    // One gate signal so far, the opening one. The sixth frame closes the gate and also clears bit
    // 1 of F4, turning 0x0E into 0x0C.
    EXPECT_EQ(beeper.count(0), 1);
    EXPECT_EQ(in(0xF4), 0x0E);
    machine->run_frame();
    EXPECT_EQ(beeper.signals.back(), (SIGNAL{0, 0, 0}));
    EXPECT_EQ(in(0xF4), 0x0C);
    EXPECT_EQ(io->beep_event, -1);

    // A second beep three frames into the first: only its own end releases the gate.
    beeper.signals.clear();
    out(0xF4, 0x0E);
    for (int f = 0; f < 3; ++f)
        machine->run_frame();
    out(0xF4, 0x0F);
    // The first beep would have ended three frames into these five. The gate is still open after
    // them, so its end was cancelled.
    for (int f = 0; f < 5; ++f)
        machine->run_frame();
    EXPECT_EQ(beeper.signals.back(), (SIGNAL{0, 1, 1}));
    machine->run_frame();
    EXPECT_EQ(beeper.signals.back(), (SIGNAL{0, 0, 0}));
    EXPECT_EQ(in(0xF4), 0x0D);
    machine->run_frame();
    // Two openings and one closing, and the extra frame adds no late end from the first beep.
    EXPECT_EQ(beeper.count(0), 3);
}

TEST_F(IO_PORTS, MessagesGoOutKeysFirstThenBreakThenReplyThenTape) {
    send({34}); // reply 0x04 posted
    io->key_buffer.push(0x41);
    io->key_buffer.push(0x42);
    io->break_pending = true;
    // Flags the reply and the tape by hand, so that every kind of message is pending at once.
    io->pending_flags |= IO::reply_ready | IO::tape_ready;
    processor.signals.clear();

    struct POSTED {
        int32_t kind, data;
    };
    for (POSTED p :
         {POSTED{0x00, 0x41}, POSTED{0x00, 0x42}, POSTED{0x80, 0x05}, POSTED{0x40, 0x04}}) {
        // Each call posts one message and overwrites the latches, even though nothing is
        // acknowledged in between.
        io->notify_cpu();
        EXPECT_EQ(in(0xF0), p.kind);
        EXPECT_EQ(in(0xF1), p.data);
        EXPECT_EQ(in(0xF2), 0x03);
    }
    EXPECT_EQ(processor.count(2), 0);
    io->notify_cpu();
    EXPECT_EQ(processor.signals.back(), (SIGNAL{2, 1, 1}));
    EXPECT_EQ(in(0xF1), 0x04); // the tape interrupt leaves the latches alone
    EXPECT_EQ(processor.count(1), 4);
    io->notify_cpu();
    // Four message signals and one tape signal. With nothing left pending, the last call sends
    // none.
    EXPECT_EQ(processor.signals.size(), 5u);
}

TEST_F(IO_PORTS, TwoKeysBeforeARead) {
    // Each key is posted at once, so the second replaces the first in the latch. The processor is
    // still signalled twice.
    io->key_down('A');
    io->key_down('B');
    EXPECT_EQ(in(0xF0), 0x00);
    EXPECT_EQ(in(0xF1), 0x42);
    EXPECT_TRUE(io->key_buffer.empty());
    EXPECT_EQ(processor.count(1), 2);
}

TEST_F(IO_PORTS, ResetClearsThePortsButKeepsFontAndFunctionKeys) {
    // Redefines glyph 0x41 with the rows 1 to 8. Its first row is 0x20 in the font file, so
    // reading 1 after the reset proves that the new glyph was kept.
    send({26, 0x41, 1, 2, 3, 4, 5, 6, 7, 8});
    // Gives a function key the text "abcZ". Its fourth character is the one looked up at 168 + 3
    // below.
    send({22, 4, 'a', 'b', 'c', 'Z', 0});
    send({36, 3, 2, 0x41, 37, 48});
    out(0xF4, 0x08);
    io->key_down(0x10);
    io->key_down(0xF2);
    io->on_frame();
    machine->reset();
    EXPECT_EQ(in(0xF2), 0x02);
    EXPECT_EQ(io->font[0x41 * 8], 1);
    EXPECT_EQ(io->sub_ram[168 + 3], 'Z');
    EXPECT_EQ(lit_dots(), 0);
    EXPECT_FALSE(io->cursor_visible || io->function_key_line || io->direct_print);
    EXPECT_FALSE(io->tape_motor || io->shift_down || io->kana_lock);
    EXPECT_EQ(io->frame_counter, 0u);
    EXPECT_EQ(io->scroll_end, 4);
    EXPECT_EQ(io->stick_state, 0x30);
    EXPECT_EQ(io->space_trigger, 0xFF);
    for (uint8_t latch : io->out_latch)
        EXPECT_EQ(latch, 0);
}

TEST_F(IO_PORTS, FontComesFromTheFontFile) {
    for (int32_t c : {0x00, 0x41, 0x83, 0xFF})
        for (int32_t r = 0; r < 8; ++r) {
            // font_rom and font both start out with the file's contents, eight bytes per glyph.
            // Codes 0x00 and 0xFF cover both ends of the table.
            EXPECT_EQ(io->font_rom[c * 8 + r], test_font_byte(c, r));
            EXPECT_EQ(io->font[c * 8 + r], test_font_byte(c, r));
        }
}

TEST(IO_STANDALONE, MissingFontLeavesZerosAndNothingFaults) {
    IO_TEST_HOST host;
    MACHINE machine(&host);
    for (uint8_t b : machine.io->font)
        ASSERT_EQ(b, 0);
    // Starts a beep on the machine's own devices, then draws. With no dots lit, the pixel must
    // come out as unlit, 0x7FFF.
    machine.io->write_io8(0xF4, 0x0E);
    machine.io->draw_screen();
    EXPECT_EQ(host.screen[0][0], 0x7FFF);
    machine.release();
}

} // namespace
