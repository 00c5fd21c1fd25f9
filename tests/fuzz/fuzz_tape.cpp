// Tape playback of arbitrary files through the ports, as the machine's program asks for bytes:
// every request presents the file's next byte, then 0x00 past its end, whatever the motor
// stops and the interrupts in between. The same bytes recorded back, with the motor stopped
// now and then, give the same file.

#include "fuzz_host.h"

#include "common/config.h"
#include "device/event.h"
#include "x07/io.h"
#include "x07/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    host.write_file("in.cas", data, size);
    MACHINE machine(&host);
    IO* io = machine.io;

    // Where the motor stops for a moment: after bytes whose low six bits are clear.
    auto pause_after = [&](std::size_t i) { return i < size && (data[i] & 0x3F) == 0; };

    fuzz_check(machine.play_tape(host.path("in.cas")), "a tape file opens for playing");
    io->write_io8(0xF4, 0x08);
    for (std::size_t i = 0; i < size + 40; ++i) {
        io->write_io8(0xF5, 0x04);
        const uint8_t expected = i < size ? data[i] : 0;
        fuzz_check(io->read_io8(0xF7) == expected, "each request presents the next tape byte");
        if (pause_after(i)) {
            io->write_io8(0xF4, 0x00);
            machine.event->advance_clocks(8000); // the byte's interrupt falls due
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
