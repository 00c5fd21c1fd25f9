// Tape playback of arbitrary files through the ports, as the machine's program asks for bytes:
// every request presents the file's next byte, then 0x00 past its end, whatever the motor
// stops in between, and its interrupt falls due 2 ms later. The same bytes recorded back, with
// the motor stopped now and then, give the same file. The processor is stopped: the port
// accesses stand in for its program.

#include "fuzz_host.h"

#include "common/config.h"
#include "cpu/z80.h"
#include "device/event.h"
#include "x07/io.h"
#include "x07/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    host.write_file("in.cas", data, size);
    MACHINE machine(&host);
    IO* io = machine.io;
    machine.cpu->write_signal(Z80::signal_stop, 1, 1);

    // Where the motor stops for a moment: after bytes whose low six bits are clear.
    auto pause_after = [&](std::size_t i) { return i < size && (data[i] & 0x3F) == 0; };

    fuzz_check(machine.play_tape(host.path("in.cas")), "a tape file opens for playing");
    io->write_io8(0xF4, 0x08);
    for (std::size_t i = 0; i < size + 40; ++i) {
        io->write_io8(0xF5, 0x04);
        const uint8_t expected = i < size ? data[i] : 0;
        fuzz_check(io->read_io8(0xF7) == expected, "each request presents the next tape byte");
        machine.event->advance_clocks(7680); // 2 ms: the byte's interrupt falls due
        fuzz_check((io->pending_flags & IO::tape_ready) == 0, "the tape interrupt is raised");
        if (pause_after(i)) {
            io->write_io8(0xF4, 0x00);
            io->write_io8(0xF4, 0x08);
        }
    }

    fuzz_check(machine.rec_tape(host.path("out.cas")), "the playing tape closes for a recording");
    for (std::size_t i = 0; i < size; ++i) {
        io->write_io8(0xF7, data[i]);
        io->write_io8(0xF5, 0x08);
        if (pause_after(i)) {
            io->write_io8(0xF4, 0x00);
            io->write_io8(0xF4, 0x08);
        }
    }
    fuzz_check(machine.close_tape(), "the recording is written out");
    fuzz_check(host.read_file("out.cas") == std::vector<uint8_t>(data, data + size),
               "a recording holds exactly the bytes recorded");
    machine.release();
    return 0;
}
