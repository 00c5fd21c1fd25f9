/*
 * Drives fresh machines into chosen situations through their ports, RAM and keys, and keeps the
 * bytes each one saves as soon as its setup function returns. The list is built once, on the first
 * call and with that call's host; later calls return the same list whatever host they pass.
 */
#include "state_situations.h"

#include "fuzz_host.h"
#include "state_check.h"

#include "cpu/z80.h"
#include "debug/debugger.h"
#include "x07/io.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <cstring>
#include <functional>

namespace {

// A program in RAM at 0x2000, run with the boot overlay off and interrupts disabled.
void load_program(MACHINE& m, std::initializer_list<uint8_t> bytes) {
    uint16_t at = 0x2000;
    for (uint8_t b : bytes)
        m.memory->main_ram[at++] = b;
    m.memory->write_signal(0, 0, 0);
    m.cpu->PC = 0x2000;
    m.cpu->SP = 0x5F00;
    m.cpu->IFF1 = m.cpu->IFF2 = 0;
}

std::vector<uint8_t> saved_after(FUZZ_HOST& host, const std::function<void(MACHINE&)>& setup) {
    auto m = state_machine(host);
    setup(*m);
    std::vector<uint8_t> state = m->save_state();
    m->release();
    return state;
}

} // namespace

const std::vector<std::vector<uint8_t>>& situation_states(FUZZ_HOST& host) {
    static const std::vector<std::vector<uint8_t>> states = [&] {
        std::vector<std::vector<uint8_t>> s;
        s.push_back(saved_after(host, [](MACHINE& m) { m.run_frame(); }));
        s.push_back(saved_after(host, [](MACHINE& m) {
            m.memory->main_ram[0x0450] = 4; // 200 ms
            m.io->write_io8(0xF2, 0x80);
            m.io->write_io8(0xF3, 0x01);
            m.io->write_io8(0xF4, 0x0E);
            // One frame is far shorter than 200 ms, so the beep is still sounding when the state
            // is saved.
            m.run_frame();
        }));
        s.push_back(saved_after(host, [&](MACHINE& m) {
            const uint8_t tape[] = {1, 2, 3, 4};
            host.write_file("situation.cas", tape, sizeof tape);
            m.play_tape(host.path("situation.cas"));
            m.io->write_io8(0xF4, 0x08);
            // No frame follows the request, so its interrupt, due 2 ms later, is still pending in
            // the saved state.
            m.io->write_io8(0xF5, 0x04);
        }));
        s.push_back(saved_after(host, [](MACHINE& m) {
            // LD BC,0; LD HL,0x4000; LD DE,0x4000; LDDR; JR to the start
            load_program(
                m, {0x01, 0x00, 0x00, 0x21, 0x00, 0x40, 0x11, 0x00, 0x40, 0xED, 0xB8, 0x18, 0xF3});
            // BC starts at 0 and is decremented before it is tested, so LDDR makes 65536 copies,
            // far more than two frames hold. HL equals DE, so each byte is copied onto itself and
            // the program stays intact.
            m.run_frame();
            m.run_frame();
        }));
        s.push_back(saved_after(host, [](MACHINE& m) {
            // A counting loop, stopped by a breakpoint inside a frame.
            load_program(m, {0x3C, 0x18, 0xFD});
            DEBUGGER debugger(m);
            BREAKPOINT at;
            at.address = 0x2001;
            m.run_frame();
            debugger.add_breakpoint(at);
            // The first frame ran whole; with the breakpoint set only after it, this one stops at
            // the JR within a turn of the loop.
            m.run_frame();
        }));
        s.push_back(saved_after(host, [](MACHINE& m) {
            // F1 with a text of 39 characters: 20 in the buffer, the rest waiting.
            std::memset(m.io->sub_ram + IO::function_key_offset(0) + 3, 'k', 39);
            std::memset(m.io->sub_ram + IO::function_key_offset(1), 0, 3);
            m.key_down(0x70);
            m.key_down('A');
            m.run_frame();
        }));
        return s;
    }();
    return states;
}
