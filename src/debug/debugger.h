#pragma once

#include "cpu/z80_monitor.h"
#include "debug/breakpoints.h"
#include "debug/disassembler.h"
#include "debug/trace_ring.h"
#include "debug/watch_devices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MACHINE;

// Why the machine stopped last.
struct STOP {
    enum class REASON { none, user, step, breakpoint, watchpoint, run_to };
    REASON reason = REASON::none;
    int index = -1; // of the breakpoint or watchpoint
    // For a watchpoint: the first watched access of the instruction at `pc`.
    uint16_t pc = 0;
    uint16_t address = 0;
    uint8_t value = 0;
    bool write = false;
    bool port = false;

    // "breakpoint 1 at 0x003C", "watchpoint 2: 0xC3C3 wrote 0x41 to 0x5000", "step" ...
    std::string text() const;
};

// Steers the machine's processor: breakpoints, watchpoints, stepping, the trace.
//
// It is the processor's monitor only while something needs it (an enabled breakpoint or
// watchpoint, the trace, a step or a stop under way); otherwise the processor runs its fast path
// as if no debugger existed. Stopping ends the machine's frame before the instruction at which it
// stops (the scheduler goes on from there at the next frame); while stopped() the host runs no
// frames, and each command below lets the next frame go on until the command's goal is reached.
class DEBUGGER : private Z80_MONITOR, private ACCESS_SINK {
  public:
    explicit DEBUGGER(MACHINE& machine);
    DEBUGGER(const DEBUGGER&) = delete;
    DEBUGGER& operator=(const DEBUGGER&) = delete;
    // Gives the processor its own devices back and leaves it unwatched.
    ~DEBUGGER() override;

    // Commands.
    void stop();                   // before the next instruction
    void run();                    // until a breakpoint or watchpoint
    void step();                   // one instruction (an accepted interrupt counts as one)
    void step_over();              // CALL, RST, DJNZ, repeating block: to the next instruction
    void step_out();               // to the return of the current routine
    void run_to(uint16_t address); // or an earlier breakpoint or watchpoint

    bool stopped() const { return is_stopped; }
    const STOP& last_stop() const { return stop_info; }
    // Called when the machine stops, from inside the processor's run.
    std::function<void()> on_stop;

    const std::vector<BREAKPOINT>& breakpoints() const { return breaks; }
    void add_breakpoint(const BREAKPOINT& breakpoint);
    void remove_breakpoint(int index);
    void enable_breakpoint(int index, bool on);
    const std::vector<WATCHPOINT>& watchpoints() const { return watches; }
    void add_watchpoint(const WATCHPOINT& watchpoint);
    void remove_watchpoint(int index);
    void enable_watchpoint(int index, bool on);

    // The ring of the last instructions executed, kept while enabled.
    void keep_trace(bool on);
    bool keeping_trace() const { return trace_on; }
    const TRACE_RING& trace() const { return ring; }
    // Receives every instruction before it is executed (the headless trace file); empty: none.
    void set_trace_sink(std::function<void(const TRACE_ENTRY&)> sink);

    // Memory as the processor sees it, without the side effects or watchpoints of its accesses;
    // a write goes where the processor's would (nowhere on ROM).
    uint8_t peek(uint16_t address) const;
    void poke(uint16_t address, uint8_t value);
    // The instruction at an address.
    INSTRUCTION instruction_at(uint16_t address) const;

    MACHINE& machine;

  private:
    enum class MODE { run, stop, step, run_to, step_out };

    bool before_instruction(Z80& cpu) override;
    void accessed(WATCHPOINT::SPACE space, bool write, uint16_t address, uint8_t value) override;

    // Starts a command from the current PC.
    void go(MODE new_mode);
    bool halt(Z80& cpu, STOP::REASON reason, int index = -1);
    bool check_breakpoints(const Z80& cpu);
    bool check_watch_hits(Z80& cpu);
    bool returned(const Z80& cpu) const;
    void note_internal_port_write(const Z80& cpu);
    // Rebuilds the maps and puts in or takes out the monitor and the watching devices.
    void update_attachment();

    std::vector<BREAKPOINT> breaks;
    std::vector<WATCHPOINT> watches;
    // Per watchpoint: its first access by the instruction just executed (reason none: none).
    std::vector<STOP> touched;
    std::array<bool, 0x10000> break_map{};
    std::array<uint8_t, 0x10000> memory_map{};
    std::array<uint8_t, 0x100> port_map{};
    std::unique_ptr<WATCHING_MEMORY> watching_memory;
    std::unique_ptr<WATCHING_PORTS> watching_ports;
    DEVICE* memory_device;
    DEVICE* io_device;

    TRACE_RING ring;
    TRACE_ENTRY trace_entry; // the instruction being traced
    bool trace_on = false;
    std::function<void(const TRACE_ENTRY&)> trace_sink;

    MODE mode = MODE::run;
    bool is_stopped = false;
    STOP stop_info;
    bool watch_hit = false; // some watchpoint was touched
    // The first instruction after a command is the one the machine stopped before: its
    // breakpoint does not stop it again.
    bool resuming = false;
    uint16_t resume_pc = 0;
    uint16_t target = 0;         // of run_to
    uint16_t target_sp = 0;      // run_to stops only with SP at or above this (step over)
    bool target_is_step = false; // run_to is a step over
    uint16_t out_sp = 0;         // step_out: SP when it started
    bool return_pending = false; // step_out: the instruction just executed was a return
    uint16_t return_sp = 0;      // and SP before it
    uint16_t previous_pc = 0;
};
