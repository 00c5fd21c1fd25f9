#include "host/host_fixture.h"
#include "host/status_line.h"
#include "x07/io.h"
#include "x07/machine.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Records one byte through the ports, as the machine's program does.
void record_byte(IO* io, int32_t byte) {
    io->write_io8(0xF4, 0x08); // motor on
    io->write_io8(0xF7, byte);
    io->write_io8(0xF5, 0x08); // record strobe
}

// While it lives, no file of this process can grow: writes fail with EFBIG instead of a signal.
class NO_FILE_GROWTH {
  public:
    NO_FILE_GROWTH() {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit none = saved;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        old_handler = signal(SIGXFSZ, SIG_IGN);
    }
    ~NO_FILE_GROWTH() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }

  private:
    rlimit saved{};
    void (*old_handler)(int) = nullptr;
};

} // namespace

// A recording that cannot be written out is reported as such, whichever operation closes it;
// opening the next tape is judged on its own.
TEST_F(HostTest, LostRecordingIsReportedByEveryOperationThatClosesIt) {
    std::ofstream(dir + "t.cas", std::ios::binary) << "XYZ";
    enum ACTION { play, rec, close, reset };
    const ACTION actions[] = {play, rec, close, reset};
    for (ACTION action : actions) {
        make_host();
        NO_FILE_GROWTH full_disk;
        ASSERT_TRUE(host->rec_tape(dir + "lost.cas"));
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
    {
        NO_FILE_GROWTH full_disk;
        ASSERT_TRUE(host->rec_tape(dir + "lost.cas"));
        record_byte(io, 'A');
        record_byte(io, 'B');
        host->run_frame();
        EXPECT_TRUE(desktop.errors.empty());
        io->write_io8(0xF4, 0x00); // motor off: the bytes go out and cannot be written
        EXPECT_TRUE(desktop.errors.empty());
        host->run_frame();
        ASSERT_EQ(desktop.errors.size(), 1u);
        EXPECT_EQ(desktop.errors[0],
                  "the tape recording " + dir + "lost.cas could not be written completely");
        host->run_frame();
        EXPECT_FALSE(host->close_tape());
        EXPECT_EQ(desktop.errors.size(), 1u);
    }

    // The next recording is judged on its own.
    ASSERT_TRUE(host->rec_tape(dir + "good.cas"));
    record_byte(io, 'C');
    io->write_io8(0xF4, 0x00);
    host->run_frame();
    EXPECT_EQ(read_file(dir + "good.cas"), std::vector<uint8_t>{'C'});
    EXPECT_TRUE(host->close_tape());
    EXPECT_EQ(desktop.errors.size(), 1u);
}

// Paths that cannot be tapes are refused without being opened (a pipe would block) and leave
// the tape in use running; a file that only fails to open has closed the tape in use.
TEST_F(HostTest, PathsThatCannotBeTapesAreRefusedAndTheTapeInUseStays) {
    std::ofstream(dir + "old.cas", std::ios::binary) << "OLD";
    std::ofstream(dir + "t.cas", std::ios::binary) << "XYZ";
    std::filesystem::create_directory(dir + "folder");
    ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/null", dir + "null-link");
    struct CASE {
        std::string path;
        bool rec;
        std::string error; // empty: accepted
        bool old_tape_plays;
    };
    const CASE cases[] = {
        {dir + "folder", false, "cannot play tape " + dir + "folder: it is a folder", true},
        {dir + "folder", true, "cannot record tape " + dir + "folder: it is a folder", true},
        {dir + "fifo", false, "cannot play tape " + dir + "fifo: it is a pipe", true},
        {dir + "fifo", true, "cannot record tape " + dir + "fifo: it is a pipe", true},
        {"/dev/zero", false, "cannot play tape /dev/zero: it is a device", true},
        {dir + "null-link", true, "cannot record tape " + dir + "null-link: it is a device", true},
        {dir + "missing.cas", false,
         "cannot play tape " + dir + "missing.cas: No such file or directory", true},
        {dir + "no/x.cas", true, "cannot create tape " + dir + "no/x.cas", false},
        {dir + "t.cas", false, "", false},
        {dir + "new.cas", true, "", false},
    };
    make_host();
    for (const CASE& c : cases) {
        ASSERT_TRUE(host->play_tape(dir + "old.cas"));
        desktop.errors.clear();
        const bool ok = c.rec ? host->rec_tape(c.path) : host->play_tape(c.path);
        EXPECT_EQ(ok, c.error.empty()) << c.path;
        EXPECT_EQ(desktop.errors,
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(host->machine->io->tape_playing, c.old_tape_plays || (ok && !c.rec)) << c.path;
        EXPECT_EQ(host->machine->io->tape_recording, ok && c.rec) << c.path;
    }
}

namespace {

// The byte the machine reads next from the tape, through the ports.
int32_t play_byte(IO* io) {
    io->write_io8(0xF4, 0x08); // motor on
    io->write_io8(0xF5, 0x04); // request
    const int32_t byte = io->read_io8(0xF7);
    io->write_io8(0xF5, 0x00);
    return byte;
}

STATUS tape_status(const HOST& host) {
    STATUS status;
    read_machine_status(host.machine->face(), status);
    return status;
}

} // namespace

TEST_F(HostTest, TheCounterStopsAtTheTapesEndAndRewindPlaysItFromTheStart) {
    make_host();
    std::ofstream(dir + "five.cas", std::ios::binary) << "ABCDE";
    ASSERT_TRUE(host->play_tape(dir + "five.cas"));
    IO* io = host->machine->io;
    for (int i = 0; i < 4; i++)
        play_byte(io);
    EXPECT_EQ(tape_status(*host).tape_bytes, 4);
    EXPECT_FALSE(tape_status(*host).tape_end);
    for (int i = 0; i < 3; i++) // two past the end
        play_byte(io);
    EXPECT_EQ(tape_status(*host).tape_bytes, 5);
    EXPECT_TRUE(tape_status(*host).tape_end);
    EXPECT_EQ(status_text(tape_status(*host)), "Play five.cas: 5 bytes, end of tape  |  CPU x1");

    ASSERT_TRUE(host->rewind_tape());
    EXPECT_EQ(tape_status(*host).tape_bytes, 0);
    EXPECT_FALSE(tape_status(*host).tape_end);
    EXPECT_EQ(play_byte(io), 'A');

    // A recording is written out and played from its start.
    ASSERT_TRUE(host->rec_tape(dir + "rec.cas"));
    for (int32_t b : {'x', 'y'})
        record_byte(io, b);
    ASSERT_TRUE(host->rewind_tape());
    EXPECT_TRUE(io->tape_playing);
    EXPECT_EQ(play_byte(io), 'x');
    EXPECT_EQ(play_byte(io), 'y');
    EXPECT_TRUE(tape_status(*host).tape_end);

    // An empty tape is at its end at once; with no tape Rewind does nothing.
    std::ofstream(dir + "empty.cas").close();
    ASSERT_TRUE(host->play_tape(dir + "empty.cas"));
    EXPECT_TRUE(tape_status(*host).tape_end);
    ASSERT_TRUE(host->close_tape());
    EXPECT_TRUE(host->rewind_tape());
    EXPECT_FALSE(io->tape_playing);
    EXPECT_TRUE(desktop.errors.empty());
}
