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

TEST_F(HostTest, MissingTapeIsReportedAsNotOpened) {
    make_host();
    EXPECT_FALSE(host->play_tape(dir + "missing.cas"));
    ASSERT_EQ(desktop.errors.size(), 1u);
    EXPECT_NE(desktop.errors[0].find("cannot open tape"), std::string::npos);
}
