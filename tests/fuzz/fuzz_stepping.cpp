// The debugger stepping through arbitrary programs: breakpoints, watchpoints, step, step over,
// step out and run to, each given a few frames. A step ends within the longest instruction's
// frames; wherever the machine stops, the state it saves loads into a fresh machine.
//
// Input: a control byte (the interrupt inputs enabled), a count of commands with three bytes
// each (the command, an address), then the program put at 0x2000.

#include "fuzz_host.h"
#include "state_check.h"

#include "common/config.h"
#include "cpu/z80.h"
#include "debug/debugger.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <cstring>

namespace {

struct COMMAND {
    uint8_t kind;
    uint16_t address;
};

// Runs frames as a host does while the debugger lets the machine go on; true when it stopped.
bool run_until_stopped(MACHINE& machine, DEBUGGER& debugger, int frames) {
    for (int i = 0; i < frames; i++) {
        machine.run_frame();
        if (debugger.stopped()) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_INPUT input(data, size);
    const uint8_t control = input.next();
    std::vector<COMMAND> commands(input.next() % 16);
    for (COMMAND& c : commands) {
        c.kind = input.next();
        c.address = uint16_t(0x2000 + (input.next() | input.next() << 8) % 0x1000);
    }

    FUZZ_HOST host;
    auto machine = state_machine(host);
    std::memcpy(machine->memory->main_ram + 0x2000, input.rest(),
                std::min<std::size_t>(input.left(), 0x1000));
    machine->memory->write_signal(0, 0, 0);
    Z80& cpu = *machine->cpu;
    cpu.PC = 0x2000;
    cpu.SP = 0x5F00;
    cpu.interrupt_enable = control & 0x0F;
    cpu.IFF1 = cpu.IFF2 = (control >> 4) & 1;
    cpu.IM = (control >> 5) % 3;
    {
        DEBUGGER debugger(*machine);
        debugger.keep_trace(control & 0x80);
        for (const COMMAND& c : commands) {
            switch (c.kind % 8) {
            case 0: debugger.stop(); break;
            case 1: debugger.step(); break;
            case 2: debugger.step_over(); break;
            case 3: debugger.step_out(); break;
            case 4: debugger.run_to(c.address); break;
            case 5: debugger.run(); break;
            case 6: {
                BREAKPOINT b;
                b.address = c.address;
                debugger.add_breakpoint(b);
                break;
            }
            case 7: {
                WATCHPOINT w;
                w.first = w.last = c.address;
                w.on_read = c.kind & 0x08;
                w.on_write = c.kind & 0x10;
                w.space = c.kind & 0x20 ? WATCHPOINT::SPACE::port : WATCHPOINT::SPACE::memory;
                debugger.add_watchpoint(w);
                break;
            }
            }
            // The longest step takes some 26 frames at x1.
            const bool stepping = c.kind % 8 == 1;
            const bool stopped = run_until_stopped(*machine, debugger, stepping ? 30 : 3);
            if (stepping) fuzz_check(stopped, "a step ends");
            if (stopped) {
                debugger.instruction_at(cpu.PC);
                const std::vector<uint8_t> state = machine->save_state();
                auto fresh = state_machine(host);
                fuzz_check(fresh->load_state(state).loaded, "a stopped machine's state loads");
                fuzz_check(fresh->save_state() == state, "it loads to the same bytes");
                fresh->release();
            }
        }
    }
    machine->release();
    return 0;
}
