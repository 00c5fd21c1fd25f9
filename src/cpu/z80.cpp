/*
 * Handles what surrounds the instruction loop: run adds its clocks to the balance that
 * execute_steps spends, write_signal records input levels in pending_interrupts or stops the
 * processor, and elapsed_clocks measures progress as run_start minus the balance.
 */
#include "cpu/z80.h"

Z80::Z80(MACHINE_BASE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

// The general registers, SP and the clock balance keep their values.
void Z80::reset() {
    PC = 0;
    I = 0;
    R = 0;
    IM = 0;
    IFF1 = 0;
    IFF2 = 0;
    interrupt_enable = 0;
    halted = false;
    stopped = false;
    pending_interrupts = 0;
}

void Z80::write_signal(int32_t id, int32_t data, int32_t mask) {
    bool raised = (data & mask) != 0;
    uint32_t bit = 0;
    switch (id) {
    case signal_vectored: bit = pending_vectored; break;
    case signal_restart_3c: bit = pending_restart_3c; break;
    case signal_restart_34: bit = pending_restart_34; break;
    case signal_restart_2c: bit = pending_restart_2c; break;
    case signal_nmi: bit = pending_nmi; break;
    case signal_stop:
        stopped = raised;
        if (raised) {
            // Ends a run in progress after the current instruction.
            clock_balance = 0;
            run_start = 0;
        }
        return;
    default: return;
    }
    // The bit follows the level: lowering an input withdraws a request still pending.
    if (raised)
        pending_interrupts |= bit;
    else
        pending_interrupts &= ~bit;
}

void Z80::run(int32_t clocks) {
    if (stopped) {
        clock_balance = 0;
        run_start = 0;
        return;
    }
    // An overshoot is repaid here: a balance of -3 plus 100 clocks leaves 97 to spend, and a sum
    // of zero or less runs nothing.
    clock_balance += clocks;
    run_start = clock_balance;
    if (clock_balance > 0) {
        pages = memory_device ? memory_device->memory_pages() : MEMORY_PAGES{};
        if (monitor)
            execute_steps<RUN_PATH::monitored>();
        else if (pages.read && pages.write)
            execute_steps<RUN_PATH::pages>();
        else
            execute_steps<RUN_PATH::calls>();
    }
    // Makes elapsed_clocks return 0 between runs, whatever the overshoot.
    run_start = clock_balance;
}

int32_t Z80::elapsed_clocks() {
    return run_start - clock_balance;
}
