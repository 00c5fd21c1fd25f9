#pragma once

#include "cpu/z80_monitor.h"
#include "debug/breakpoints.h"
#include "debug/disassembler.h"
#include "debug/symbols.h"
#include "debug/trace_ring.h"
#include "debug/watch_devices.h"
#include "state/state_ring.h"
#include "x07/machine_observer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MACHINE;

// Why the machine stopped last.
struct STOP {
    enum class REASON { none, user, step, breakpoint, watchpoint, run_to, history_start };
    REASON reason = REASON::none;
    int index = -1; // of the breakpoint or watchpoint
    // For a watchpoint: the first watched access of the instruction at `pc`.
    uint16_t pc = 0;
    uint16_t address = 0;
    uint8_t value = 0;
    bool write = false;
    bool port = false;

    // "breakpoint 1 at 0x003C", "watchpoint 2: 0xC3C3 wrote 0x41 to 0x5000", "step" ...; with
    // symbols, each address followed by its name: "0xC3C3 (main_loop)".
    std::string text(const SYMBOLS* symbols = nullptr) const;
};

// Steers the machine's processor: breakpoints, watchpoints, stepping, the trace.
//
// It is the processor's monitor only while something needs it (an enabled breakpoint or
// watchpoint, the trace, a step or a stop under way); otherwise the processor runs its fast path
// as if no debugger existed. Stopping ends the machine's frame before the instruction at which it
// stops (the scheduler goes on from there at the next frame); while stopped() the host runs no
// frames, and each command below lets the next frame go on until the command's goal is reached.
//
// Going backwards (debugger_reverse.cpp): while the history is kept, the machine's state at the
// start of every run of frames is kept with the count of instructions executed, and an earlier
// moment is reached by loading the state before it and executing again up to its count. Between
// two such states nothing reaches the machine from outside (keys, tapes and resets come between
// frames), so the second run is the first one again; only the local time is read as it is now.
class DEBUGGER : private Z80_MONITOR, private ACCESS_SINK, private MACHINE_OBSERVER {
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

    // The history for going backwards; it takes the checking path while kept, and holds at most
    // about history_bytes of states (the oldest are let go).
    static constexpr std::size_t history_bytes = std::size_t(24) << 20;
    void keep_history(bool on);
    bool keeping_history() const { return history_on; }
    // One instruction back (an accepted interrupt counts as one, as for step). False when the
    // history does not reach that far; the machine then stays as it is.
    bool step_back();
    // Back to the last breakpoint or watchpoint hit before the present moment; without one in
    // the history, to the oldest moment it holds (stopped for history_start) and false.
    bool reverse_continue();
    // Instructions executed while the history was kept.
    uint64_t instructions() const { return executed; }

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

    // The names of addresses, for the views and for what the user types.
    SYMBOLS symbols;

    MACHINE& machine;

  private:
    enum class MODE { run, stop, step, run_to, step_out };

    bool before_instruction(Z80& cpu) override;
    bool check_instruction(Z80& cpu);
    TRACE_ENTRY trace_entry(const Z80& cpu) const;
    void before_frame(MACHINE& machine) override;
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

    // Going backwards (debugger_reverse.cpp).
    struct HIT {
        uint64_t count; // the instruction boundary where it stops
        STOP stop;
    };
    static uint64_t history_tag(uint64_t count, bool rest_of_frame);
    uint64_t history_count(int index) const;
    int history_before(uint64_t count) const;
    void keep_present();
    bool replay_boundary(Z80& cpu);
    void scan_boundary(const Z80& cpu);
    // Loads history state `index` and executes up to `target` instructions, or, when scanning,
    // to the end of that state's run, noting the hits on the way.
    void replay(int index, uint64_t target, bool scanning);
    // Goes back from instruction `from` to `target`, stopped there for `stop`.
    void go_back(uint64_t from, uint64_t target, const STOP& stop);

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

    bool history_on = false;
    STATE_RING history;
    uint64_t executed = 0;
    bool replaying = false;
    bool scanning = false;
    bool rebuilding_trace = false; // the trace is made again by the replay
    uint64_t replay_target = 0;
    std::vector<HIT> hits;
};
