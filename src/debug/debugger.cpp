/*
 * Steers the processor from a hook that runs before each instruction. A command stores its goal
 * and calls go(); the hook then compares PC, SP and the breakpoints with that goal, and halt()
 * records the reason and asks the scheduler to break. Memory and port accesses arrive through
 * accessed(), which only marks the watchpoints they touch; the next instruction boundary turns the
 * marks into a stop. Commands and changes to the lists or the trace end in update_attachment(),
 * which rebuilds the lookup maps and decides whether the hook and the watching devices are in
 * place.
 */
#include "debug/debugger.h"

#include "cpu/z80.h"
#include "device/event.h"
#include "x07/machine.h"

#include <utility>

namespace {

// The instruction at pc, past any redundant DD or FD prefixes: its opcode bytes.
struct OPCODE {
    uint8_t op, next;
    uint16_t after; // address of the byte after `next`
};

// With DD DD C9 at 0x4000 the result is op 0xC9, next from 0x4003 and after 0x4004. Addresses wrap
// from 0xFFFF to 0, as pc has 16 bits.
OPCODE opcode_at(const DEBUGGER& debugger, uint16_t pc) {
    uint8_t op = debugger.peek(pc);
    // As long as the processor's chains (and bounded like the disassembler's).
    for (int prefixes = 0; (op == 0xDD || op == 0xFD) && prefixes < 0x10000; ++prefixes)
        op = debugger.peek(++pc);
    return {op, debugger.peek(uint16_t(pc + 1)), uint16_t(pc + 2)};
}

} // namespace

std::string STOP::text(const SYMBOLS* symbols) const {
    auto place = [symbols](uint16_t address) {
        std::string name = symbols ? symbols->describe(address) : "";
        return hex16(address) + (name.empty() ? "" : " (" + name + ")");
    };
    switch (reason) {
    case REASON::user: return "stopped at " + place(pc);
    case REASON::step: return "step to " + place(pc);
    case REASON::breakpoint: return "breakpoint " + std::to_string(index + 1) + " at " + place(pc);
    case REASON::watchpoint:
        // The address of a port access keeps all 16 bits, of which hex8 shows the low eight:
        // 0x12F0 prints as port 0xF0.
        return "watchpoint " + std::to_string(index + 1) + ": " + place(pc) +
               (write ? " wrote " + hex8(value) + " to " : " read " + hex8(value) + " from ") +
               (port ? "port " + hex8(address) : place(address));
    case REASON::run_to: return "ran to " + place(pc);
    case REASON::history_start: return "the oldest moment kept, at " + place(pc);
    default: return "running";
    }
}

// The processor and both its devices must be set up already: the pointers saved here are what
// peek(), poke() and the watching devices work on, and what the destructor puts back.
DEBUGGER::DEBUGGER(MACHINE& owner)
    : machine(owner), memory_device(owner.cpu->memory_device), io_device(owner.cpu->io_device) {}

DEBUGGER::~DEBUGGER() {
    if (history_on) machine.remove_observer(this);
    // The monitor is this object and the watching devices belong to it, so the processor must hold
    // no pointer to them once the members are gone.
    machine.cpu->monitor = nullptr;
    machine.cpu->memory_device = memory_device;
    machine.cpu->io_device = io_device;
}

void DEBUGGER::go(MODE new_mode) {
    // Set before update_attachment() below, which attaches the monitor for every mode but run,
    // even without a breakpoint.
    mode = new_mode;
    is_stopped = false;
    machine.cpu->break_requested = false; // the break is handled

    resuming = true;
    resume_pc = machine.cpu->PC;
    // Only step_out mode refreshes this flag, so one left by an earlier step out could otherwise
    // end the new one too early.
    return_pending = false;
    // Going on from a moment gone back to: what followed it is another future.
    if (history_on) history.truncate(history_before(executed) + 1);
    update_attachment();
}

// Only a request: the halt comes at the next instruction boundary, so stopped() is still false on
// return.
void DEBUGGER::stop() {
    if (is_stopped) return;
    mode = MODE::stop;
    update_attachment();
}

void DEBUGGER::run() {
    go(MODE::run);
}

void DEBUGGER::step() {
    go(MODE::step);
}

void DEBUGGER::step_over() {
    const Z80& cpu = *machine.cpu;
    INSTRUCTION in = instruction_at(cpu.PC);
    if (in.flow != FLOW::call && in.flow != FLOW::repeat) {
        step();
        return;
    }
    // A three-byte CALL at 0x4000 gives target 0x4003. Requiring SP to be no lower than now keeps
    // a recursive call that passes 0x4003 deeper in the stack from ending the step.
    target = uint16_t(cpu.PC + in.length);
    target_sp = cpu.SP;
    target_is_step = true;
    go(MODE::run_to);
}

void DEBUGGER::step_out() {
    out_sp = machine.cpu->SP;
    go(MODE::step_out);
}

void DEBUGGER::run_to(uint16_t address) {
    target = address;
    // Zero lets the SP test pass at any stack depth.
    target_sp = 0;
    target_is_step = false;
    go(MODE::run_to);
}

void DEBUGGER::add_breakpoint(const BREAKPOINT& breakpoint) {
    breaks.push_back(breakpoint);
    update_attachment();
}

// Later breakpoints move down by one, so an index held elsewhere may then mean another breakpoint.
// An index out of range is ignored.
void DEBUGGER::remove_breakpoint(int index) {
    if (index < 0 || index >= int(breaks.size())) return;
    breaks.erase(breaks.begin() + index);
    update_attachment();
}

void DEBUGGER::enable_breakpoint(int index, bool on) {
    if (index < 0 || index >= int(breaks.size())) return;
    breaks[size_t(index)].enabled = on;
    update_attachment();
}

void DEBUGGER::add_watchpoint(const WATCHPOINT& watchpoint) {
    WATCHPOINT w = watchpoint;
    // Ends given in reverse are swapped, because the map loop and accessed() both expect to go
    // from first up to last.
    if (w.first > w.last) std::swap(w.first, w.last);
    if (w.space == WATCHPOINT::SPACE::port) {
        w.first &= 0xFF;
        w.last &= 0xFF;
    }
    watches.push_back(w);
    update_attachment();
}

void DEBUGGER::remove_watchpoint(int index) {
    if (index < 0 || index >= int(watches.size())) return;
    watches.erase(watches.begin() + index);
    update_attachment();
}

void DEBUGGER::enable_watchpoint(int index, bool on) {
    if (index < 0 || index >= int(watches.size())) return;
    watches[size_t(index)].enabled = on;
    update_attachment();
}

void DEBUGGER::keep_trace(bool on) {
    trace_on = on;
    update_attachment();
}

void DEBUGGER::set_trace_sink(std::function<void(const TRACE_ENTRY&)> sink) {
    trace_sink = std::move(sink);
    update_attachment();
}

// Reads the saved device rather than the processor's current one, which may be the watching
// wrapper, so the debugger's own reads mark no watchpoint.
uint8_t DEBUGGER::peek(uint16_t address) const {
    return uint8_t(memory_device->read_memory8(address));
}

void DEBUGGER::poke(uint16_t address, uint8_t value) {
    memory_device->write_memory8(address, value);
}

INSTRUCTION DEBUGGER::instruction_at(uint16_t address) const {
    return disassemble(address, [this](uint16_t a) { return peek(a); });
}

void DEBUGGER::update_attachment() {
    break_map.fill(false);
    bool any = false;
    for (const BREAKPOINT& b : breaks)
        if (b.enabled) any = break_map[b.address] = true;
    memory_map.fill(0);
    port_map.fill(0);
    bool memory_watched = false, ports_watched = false;
    for (const WATCHPOINT& w : watches) {
        if (!w.enabled) continue;
        uint8_t bits = uint8_t((w.on_read ? watch_read : 0) | (w.on_write ? watch_write : 0));
        bool port = w.space == WATCHPOINT::SPACE::port;
        // The counter is wider than the addresses: with last at 0xFFFF a 16-bit one would wrap to
        // 0 and never end the loop. Overlapping watchpoints add their bits together.
        for (uint32_t a = w.first; a <= w.last; ++a)
            (port ? port_map[a & 0xFF] : memory_map[a]) |= bits;
        (port ? ports_watched : memory_watched) = true;
    }
    // Runs parallel to the watchpoints by index. Marks not yet checked are dropped, since after a
    // removal they could belong to another watchpoint.
    touched.assign(watches.size(), STOP{});
    watch_hit = false;

    Z80& cpu = *machine.cpu;
    bool needed = any || memory_watched || ports_watched || trace_on || trace_sink || history_on ||
                  mode != MODE::run;
    cpu.monitor = needed ? static_cast<Z80_MONITOR*>(this) : nullptr;
    // Made once and then kept. It is given a pointer into the map, whose storage stays put, so
    // refilling the map is enough when the watchpoints change.
    if (memory_watched && !watching_memory)
        watching_memory = std::make_unique<WATCHING_MEMORY>(memory_device, memory_map.data(),
                                                            static_cast<ACCESS_SINK*>(this));
    if (ports_watched && !watching_ports)
        watching_ports = std::make_unique<WATCHING_PORTS>(io_device, port_map.data(),
                                                          static_cast<ACCESS_SINK*>(this));
    cpu.memory_device = memory_watched ? watching_memory.get() : memory_device;
    cpu.io_device = ports_watched ? watching_ports.get() : io_device;
}

// Returns true so that a check can pass it on as its own answer, which keeps the instruction at PC
// from running.
bool DEBUGGER::halt(Z80& cpu, STOP::REASON reason, int index) {
    stop_info = STOP{};
    stop_info.reason = reason;
    stop_info.index = index;
    stop_info.pc = cpu.PC;
    is_stopped = true;
    // The goal is reached, so a later boundary must not stop for it again. The monitor stays
    // attached until the next update_attachment().
    mode = MODE::run;
    machine.event->request_break();
    if (on_stop) on_stop();
    return true;
}

// Every enabled breakpoint at PC whose condition holds counts a hit, but the stop names the first
// in the list.
bool DEBUGGER::check_breakpoints(const Z80& cpu) {
    int first = -1;
    for (size_t i = 0; i < breaks.size(); ++i) {
        BREAKPOINT& b = breaks[i];
        if (!b.enabled || b.address != cpu.PC || (b.condition && !b.condition->holds(cpu)))
            continue;
        ++b.hits;
        if (first < 0) first = int(i);
    }
    return first >= 0 && halt(const_cast<Z80&>(cpu), STOP::REASON::breakpoint, first);
}

bool DEBUGGER::check_watch_hits(Z80& cpu) {
    watch_hit = false;
    int first = -1;
    STOP hit;
    for (size_t i = 0; i < watches.size(); ++i) {
        if (touched[i].reason == STOP::REASON::none) continue;
        // The mark is cleared even when the condition then fails; left standing, it would make
        // accessed() ignore this watchpoint's later accesses.
        STOP access = std::exchange(touched[i], STOP{});
        WATCHPOINT& w = watches[i];
        if (w.condition && !w.condition->holds(cpu)) continue;
        ++w.hits;
        if (first < 0) {
            first = int(i);
            hit = access;
        }
    }
    if (first < 0) return false;
    halt(cpu, STOP::REASON::watchpoint, first);
    hit.reason = STOP::REASON::watchpoint;
    hit.index = first;
    stop_info = hit;
    return true;
}

void DEBUGGER::accessed(WATCHPOINT::SPACE space, bool write, uint16_t address, uint8_t value) {
    uint16_t place = space == WATCHPOINT::SPACE::port ? address & 0xFF : address;
    for (size_t i = 0; i < watches.size(); ++i) {
        // The maps merge the watchpoints, so each one's own space, direction and range are tested
        // here. One already marked is skipped, which keeps the instruction's first access.
        const WATCHPOINT& w = watches[i];
        if (!w.enabled || w.space != space || !(write ? w.on_write : w.on_read)) continue;
        if (place < w.first || place > w.last || touched[i].reason != STOP::REASON::none) continue;
        STOP& t = touched[i];
        t.reason = STOP::REASON::watchpoint;
        t.index = int(i);
        t.pc = previous_pc;
        t.address = address;
        t.value = value;
        t.write = write;
        t.port = space == WATCHPOINT::SPACE::port;
        watch_hit = true;
    }
}

// Writes to port 0xBB never leave the processor (they set its interrupt-enable register), so a
// watchpoint on them is told from the instruction before it runs.
void DEBUGGER::note_internal_port_write(const Z80& cpu) {
    OPCODE o = opcode_at(*this, cpu.PC);
    uint8_t c = cpu.BC & 0xFF;
    if (o.op == 0xD3 && o.next == 0xBB) {
        // OUT (n),A puts A on the upper half of the port address: with A at 0x41 the access is to
        // 0x41BB with value 0x41.
        accessed(WATCHPOINT::SPACE::port, true, uint16_t(cpu.AF & 0xFF00) | 0xBB, cpu.AF >> 8);
    } else if (o.op == 0xED && c == 0xBB) {
        uint8_t ed = peek(uint16_t(o.after - 1));
        // In the order of the opcode's register field, bits 3 to 5. ED 79 has 7 there, which
        // selects A; slot 6 is the form that writes 0.
        const uint8_t values[8] = {
            uint8_t(cpu.BC >> 8), c, uint8_t(cpu.DE >> 8), uint8_t(cpu.DE), uint8_t(cpu.HL >> 8),
            uint8_t(cpu.HL),      0, uint8_t(cpu.AF >> 8)};
        if ((ed & 0xC7) == 0x41)
            accessed(WATCHPOINT::SPACE::port, true, cpu.BC, values[(ed >> 3) & 7]);
        else if (ed == 0xA3 || ed == 0xAB || ed == 0xB3 || ed == 0xBB)
            accessed(WATCHPOINT::SPACE::port, true, cpu.BC, peek(cpu.HL));
    }
}

// A return that was taken raises SP by exactly two; a conditional one not taken leaves it. Started
// at SP 0xF000, a nested call's return comes back to 0xF000 and is passed over, while the
// routine's own return reaches 0xF002 and stops.
bool DEBUGGER::returned(const Z80& cpu) const {
    return return_pending && cpu.SP == uint16_t(return_sp + 2) && cpu.SP > out_sp;
}

bool DEBUGGER::before_instruction(Z80& cpu) {
    if (replaying) return replay_boundary(cpu);
    if (check_instruction(cpu)) return true;
    // Counted only when the instruction will run, so a boundary that stops the machine is not
    // counted twice when it goes on.
    executed++;
    return false;
}

bool DEBUGGER::check_instruction(Z80& cpu) {
    // If PC has moved since the command, as when an interrupt was accepted, the checks apply at
    // once and a step ends there.
    const bool at_resume = resuming && cpu.PC == resume_pc;
    resuming = false;
    // Comes before the other reasons: if one of them stopped here first, the next command would
    // clear the marks uncounted.
    if (watch_hit && check_watch_hits(cpu)) return true;
    if (!at_resume) {
        if (mode == MODE::stop) return halt(cpu, STOP::REASON::user);
        if (mode == MODE::step) return halt(cpu, STOP::REASON::step);
        if (break_map[cpu.PC] && check_breakpoints(cpu)) return true;
        if (mode == MODE::run_to && cpu.PC == target && cpu.SP >= target_sp)
            return halt(cpu, target_is_step ? STOP::REASON::step : STOP::REASON::run_to);
        if (mode == MODE::step_out && returned(cpu)) return halt(cpu, STOP::REASON::step);
    }

    // Kept for accessed(), which is called while the instruction runs and needs the address it
    // started at.
    previous_pc = cpu.PC;
    if (mode == MODE::step_out) {
        OPCODE o = opcode_at(*this, cpu.PC);
        // Noted before the instruction runs and judged by returned() at the next boundary. The
        // masks cover the conditional returns, such as 0xD8, and RETN and RETI, such as ED 4D.
        return_pending =
            o.op == 0xC9 || (o.op & 0xC7) == 0xC0 || (o.op == 0xED && (o.next & 0xC7) == 0x45);
        return_sp = cpu.SP;
    }
    if (port_map[0xBB] & watch_write) note_internal_port_write(cpu);
    // Placed after the stop checks, so an instruction the machine stops before enters the trace
    // once, when it really runs.
    if (trace_on || trace_sink) {
        const TRACE_ENTRY entry = trace_entry(cpu);
        if (trace_on) ring.push(entry);
        if (trace_sink) trace_sink(entry);
    }
    return false;
}

TRACE_ENTRY DEBUGGER::trace_entry(const Z80& cpu) const {
    TRACE_ENTRY entry;
    entry.address = cpu.PC;
    take_instruction_bytes(entry, [this](uint16_t a) { return peek(a); });
    entry.registers = read_registers(cpu);
    return entry;
}
