#include "io_fixture.h"

#include "device/event.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class TAPE : public IO_TEST {
  protected:
    void motor_on() { out(0xF4, 0x08); }
    void record(int32_t byte) {
        out(0xF7, byte);
        out(0xF5, 0x08);
    }
    int32_t request() {
        out(0xF5, 0x04);
        return in(0xF7);
    }
    std::vector<uint8_t> file(const std::string& name) {
        std::ifstream in(host.path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<uint8_t> pattern(std::size_t size) {
        std::vector<uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
        return bytes;
    }
};

TEST_F(TAPE, ThreeRecordedBytesReachTheFileAtClose) {
    ASSERT_TRUE(io->rec_tape(host.path("three.cas")));
    motor_on();
    for (int32_t b : {0x41, 0x42, 0x43})
        record(b);
    EXPECT_TRUE(io->close_tape());
    EXPECT_EQ(file("three.cas"), (std::vector<uint8_t>{0x41, 0x42, 0x43}));
    EXPECT_FALSE(io->tape_recording);
}

TEST_F(TAPE, RecordingGoesOutInBlocksOf32768) {
    const std::vector<uint8_t> bytes = pattern(32769);
    ASSERT_TRUE(io->rec_tape(host.path("long.cas")));
    motor_on();
    for (int i = 0; i < 32767; ++i)
        record(bytes[i]);
    EXPECT_EQ(std::filesystem::file_size(host.path("long.cas")), 0u);
    record(bytes[32767]);
    EXPECT_EQ(std::filesystem::file_size(host.path("long.cas")), 32768u);
    record(bytes[32768]);
    EXPECT_EQ(io->tape_bytes, 32769); // counted across the block boundary
    EXPECT_TRUE(io->close_tape());
    EXPECT_EQ(file("long.cas"), bytes);
    ASSERT_TRUE(io->rec_tape(host.path("again.cas")));
    EXPECT_EQ(io->tape_bytes, 0); // each tape counts from its start
}

// A recording is on the disk as soon as the motor stops, without waiting for the close; blocks
// after such a stop still go out whole, and the file is the same byte stream.
TEST_F(TAPE, MotorStopWritesTheRecordingOut) {
    const std::vector<uint8_t> bytes = pattern(3 + 2 + 32768 + 5);
    ASSERT_TRUE(io->rec_tape(host.path("saved.cas")));
    std::size_t next = 0;
    auto record_some = [&](std::size_t count) {
        motor_on();
        for (std::size_t end = next + count; next < end; ++next)
            record(bytes[next]);
    };
    record_some(3);
    EXPECT_EQ(file("saved.cas").size(), 0u); // the motor still runs
    out(0xF4, 0x00);
    EXPECT_EQ(file("saved.cas"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 3));
    out(0xF4, 0x00); // a second stop writes nothing again
    record_some(2);
    out(0xF4, 0x0C); // bits 3 and 2 both set: the motor is off too
    EXPECT_EQ(file("saved.cas").size(), 5u);
    record_some(32767);
    EXPECT_EQ(file("saved.cas").size(), 5u);
    record_some(1); // a full buffer since the last stop
    EXPECT_EQ(file("saved.cas").size(), 5u + 32768u);
    record_some(5);
    EXPECT_FALSE(io->tape_write_failed());
    EXPECT_TRUE(io->close_tape());
    EXPECT_EQ(file("saved.cas"), bytes);

    // A stopped motor while playing or with no tape changes nothing.
    ASSERT_TRUE(io->play_tape(host.path("saved.cas")));
    motor_on();
    EXPECT_EQ(request(), bytes[0]);
    out(0xF4, 0x00);
    motor_on();
    EXPECT_EQ(request(), bytes[1]);
    EXPECT_EQ(file("saved.cas"), bytes);
}

// A full disk is known when the motor stops after a recording, not only at the close.
TEST_F(TAPE, FailedWriteIsKnownAtTheMotorStop) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    ASSERT_TRUE(io->rec_tape("/dev/full"));
    motor_on();
    for (int32_t b : {1, 2, 3})
        record(b);
    EXPECT_FALSE(io->tape_write_failed());
    out(0xF4, 0x00);
    EXPECT_TRUE(io->tape_write_failed());
    EXPECT_FALSE(io->close_tape());
    EXPECT_FALSE(io->tape_write_failed()); // closed: nothing in progress
}

TEST_F(TAPE, PlayingPresentsTheFileThenZeros) {
    host.write_file("five.cas", {1, 2, 3, 4, 5});
    ASSERT_TRUE(io->play_tape(host.path("five.cas")));
    motor_on();
    EXPECT_EQ(in(0xF6) & 0x02, 0);
    for (int32_t b : {1, 2, 3, 4, 5})
        EXPECT_EQ(request(), b);
    EXPECT_EQ(in(0xF6) & 0x02, 0x02);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(io->tape_bytes, 7); // the zeros past the end count as played
    EXPECT_TRUE(io->close_tape());
}

TEST_F(TAPE, PlayingReadsTheNextBlockWhenTheFirstIsUsedUp) {
    const std::vector<uint8_t> bytes = pattern(40000);
    host.write_file("big.cas", bytes);
    ASSERT_TRUE(io->play_tape(host.path("big.cas")));
    motor_on();
    for (int i = 0; i < 32768; ++i)
        ASSERT_EQ(request(), bytes[i]) << i;
    EXPECT_EQ(request(), bytes[32768]);
    for (int i = 32769; i < 40000; ++i)
        ASSERT_EQ(request(), bytes[i]) << i;
    EXPECT_EQ(request(), 0);
}

TEST_F(TAPE, PlayWhileARequestIsPendingPresentsTheFirstByteAtOnce) {
    host.write_file("go.cas", {0x99, 0x98});
    motor_on();
    out(0xF5, 0x04); // nothing to play yet
    EXPECT_EQ(in(0xF7), 0);
    ASSERT_TRUE(io->play_tape(host.path("go.cas")));
    EXPECT_EQ(in(0xF7), 0x99);
    EXPECT_EQ(request(), 0x98);

    // Without the motor, or when the last F5 write asked for nothing, play only opens.
    out(0xF5, 0x00);
    ASSERT_TRUE(io->play_tape(host.path("go.cas")));
    EXPECT_EQ(in(0xF7), 0x98);
    out(0xF5, 0x04);
    out(0xF4, 0x00);
    ASSERT_TRUE(io->play_tape(host.path("go.cas")));
    EXPECT_EQ(in(0xF7), 0x99); // from the request above, made with the motor on
}

TEST_F(TAPE, NothingMovesWithTheMotorOffOrTheWrongDirection) {
    ASSERT_TRUE(io->rec_tape(host.path("off.cas")));
    record(0x41); // motor off: lost
    motor_on();
    EXPECT_EQ(request(), 0x00); // recording, not playing
    EXPECT_EQ(in(0xF6), 0x05);
    record(0x42);
    EXPECT_TRUE(io->close_tape());
    EXPECT_EQ(file("off.cas"), (std::vector<uint8_t>{0x42}));

    host.write_file("in.cas", {7});
    ASSERT_TRUE(io->play_tape(host.path("in.cas")));
    out(0xF4, 0x00);
    EXPECT_EQ(request(), 0x00);
    record(0x43);              // playing: ignored
    EXPECT_EQ(in(0xF6), 0x05); // bits 0 and 2 stay set after the motor stops
    motor_on();
    EXPECT_EQ(request(), 7);
}

TEST_F(TAPE, F6BitsLatchWhileTheMotorRuns) {
    EXPECT_EQ(in(0xF6), 0x00);
    motor_on();
    EXPECT_EQ(in(0xF6), 0x05);
    out(0xF4, 0x00);
    EXPECT_EQ(in(0xF6), 0x05);
    machine->reset();
    EXPECT_EQ(in(0xF6), 0x00);
}

TEST_F(TAPE, PlayingAMissingFileClosesTheRecordingFirst) {
    ASSERT_TRUE(io->rec_tape(host.path("kept.cas")));
    motor_on();
    record(0x11);
    record(0x22);
    EXPECT_FALSE(io->play_tape(host.path("missing.cas")));
    EXPECT_FALSE(io->tape_playing || io->tape_recording);
    EXPECT_EQ(file("kept.cas"), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(request(), 0x00);
}

TEST_F(TAPE, FailuresAreReportedToTheCaller) {
    EXPECT_FALSE(io->rec_tape(host.path("no-such-dir/x.cas")));
    EXPECT_FALSE(io->tape_recording);
    EXPECT_FALSE(io->play_tape(host.path("no-such-dir/x.cas")));
    EXPECT_TRUE(io->close_tape()); // nothing open: nothing lost

    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    // A full device: the recording cannot be written out.
    ASSERT_TRUE(io->rec_tape("/dev/full"));
    motor_on();
    for (int32_t b : {1, 2, 3})
        record(b);
    EXPECT_FALSE(io->close_tape());

    // A lost block is reported even when the rest could be written.
    ASSERT_TRUE(io->rec_tape("/dev/full"));
    for (int i = 0; i < 32768; ++i)
        record(i);
    EXPECT_FALSE(io->rec_tape(host.path("next.cas"))); // closing the full one failed
    EXPECT_TRUE(io->tape_recording);                   // but the new file is open
    EXPECT_TRUE(io->close_tape());
}

TEST_F(TAPE, ResetWritesOutTheRecordingAndStopsTheMotor) {
    ASSERT_TRUE(io->rec_tape(host.path("reset.cas")));
    motor_on();
    record(0x5A);
    machine->reset();
    EXPECT_FALSE(io->tape_recording || io->tape_motor);
    EXPECT_EQ(file("reset.cas"), (std::vector<uint8_t>{0x5A}));
}

TEST_F(TAPE, ARecordingPlaysBackByteForByte) {
    const std::vector<uint8_t> bytes = pattern(70000);
    ASSERT_TRUE(io->rec_tape(host.path("round.cas")));
    motor_on();
    for (uint8_t b : bytes)
        record(b);
    ASSERT_TRUE(io->close_tape());
    ASSERT_TRUE(io->play_tape(host.path("round.cas")));
    for (uint8_t b : bytes)
        ASSERT_EQ(request(), b);
}

TEST_F(TAPE, APresentedByteRaisesTheTapeInterrupt2msLater) {
    host.write_file("irq.cas", {0x31, 0x32});
    ASSERT_TRUE(io->play_tape(host.path("irq.cas")));
    motor_on();
    EXPECT_EQ(request(), 0x31);
    machine->event->advance_clocks(7679); // 2000 us are 7680 base clocks
    EXPECT_EQ(processor.count(2), 0);
    machine->event->advance_clocks(1);
    EXPECT_EQ(processor.signals, (std::vector<SIGNAL_LOG::SIGNAL>{{2, 1, 1}}));
    EXPECT_EQ(io->pending_flags & IO::tape_ready, 0);

    // A key posted first makes the tape interrupt wait for the next notification.
    EXPECT_EQ(request(), 0x32);
    io->key_buffer.push('k');
    machine->event->advance_clocks(7680);
    EXPECT_EQ(in(0xF1), 'k');
    EXPECT_EQ(processor.count(2), 1);
    EXPECT_NE(io->pending_flags & IO::tape_ready, 0);
    io->notify_cpu();
    EXPECT_EQ(processor.count(2), 2);
}

TEST_F(TAPE, PlayWithARequestPendingSchedulesTheInterrupt) {
    host.write_file("go.cas", {0x99});
    motor_on();
    out(0xF5, 0x04);
    ASSERT_TRUE(io->play_tape(host.path("go.cas")));
    machine->run_frame();
    EXPECT_EQ(processor.count(2), 1);
}

} // namespace
