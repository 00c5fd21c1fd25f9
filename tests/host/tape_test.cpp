#include "host/host_fixture.h"
#include "x07/io.h"
#include "x07/machine.h"

namespace {

// Records one byte through the ports, as the machine's program does.
void record_byte(IO* io, int32_t byte) {
    io->write_io8(0xF4, 0x08); // motor on
    io->write_io8(0xF7, byte);
    io->write_io8(0xF5, 0x08); // record strobe
}

} // namespace

// A recording that cannot be written out is reported as such, whichever operation closes it;
// opening the next tape is judged on its own.
TEST_F(HostTest, LostRecordingIsReportedByEveryOperationThatClosesIt) {
    std::ofstream(dir + "t.cas", std::ios::binary) << "XYZ";
    enum ACTION { play, rec, close, reset };
    const ACTION actions[] = {play, rec, close, reset};
    for (ACTION action : actions) {
        make_host();
        ASSERT_TRUE(host->rec_tape("/dev/full"));
        record_byte(host->machine->io, 'A');
        desktop.errors.clear();
        bool ok = true;
        switch (action) {
        case play: ok = host->play_tape(dir + "t.cas"); break;
        case rec: ok = host->rec_tape(dir + "new.cas"); break;
        case close: ok = host->close_tape(); break;
        case reset: ok = host->reset(); break;
        }
        EXPECT_FALSE(ok) << action;
        ASSERT_EQ(desktop.errors.size(), 1u) << action;
        EXPECT_NE(desktop.errors[0].find("could not be written"), std::string::npos)
            << desktop.errors[0];
        EXPECT_EQ(host->machine->io->tape_playing, action == play) << action;
        EXPECT_EQ(host->machine->io->tape_recording, action == rec) << action;
        host.reset();
    }
}

// The report comes after the frame in which the machine stopped the motor, once; closing the
// tape later does not tell it again.
TEST_F(HostTest, LostRecordingIsReportedOnceAfterTheMotorStops) {
    make_host();
    IO* io = host->machine->io;
    ASSERT_TRUE(host->rec_tape("/dev/full"));
    record_byte(io, 'A');
    record_byte(io, 'B');
    host->run_frame();
    EXPECT_TRUE(desktop.errors.empty());
    io->write_io8(0xF4, 0x00); // motor off: the bytes go out and cannot be written
    EXPECT_TRUE(desktop.errors.empty());
    host->run_frame();
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("/dev/full could not be written"), std::string::npos)
        << desktop.errors[0];
    host->run_frame();
    EXPECT_FALSE(host->close_tape());
    EXPECT_EQ(desktop.errors.size(), 1u);

    // The next recording is judged on its own.
    ASSERT_TRUE(host->rec_tape(dir + "good.cas"));
    record_byte(io, 'C');
    io->write_io8(0xF4, 0x00);
    host->run_frame();
    EXPECT_EQ(read_file(dir + "good.cas"), std::vector<uint8_t>{'C'});
    EXPECT_TRUE(host->close_tape());
    EXPECT_EQ(desktop.errors.size(), 1u);
}

TEST_F(HostTest, MissingTapeIsReportedAsNotOpened) {
    make_host();
    EXPECT_FALSE(host->play_tape(dir + "missing.cas"));
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("cannot open tape"), std::string::npos);
}
