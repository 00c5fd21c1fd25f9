#include "debug/debugger.h"

#include "cpu/z80.h"
#include "device/event.h"
#include "x07/machine.h"

#include <algorithm>
#include <string>
#include <utility>

void DEBUGGER::keep_history(bool on) {
    if (on == history_on) return;
    history_on = on;
    if (on) {
        machine.add_observer(this);
    } else {
        machine.remove_observer(this);
        history.clear();
    }
    update_attachment();
}

// A history state's tag is its instruction count times two, plus one for the rest of a frame a
// stop cut short: at one count, the start of a frame comes before its rest, which may hold what
// reached the machine while it was stopped there.
uint64_t DEBUGGER::history_tag(uint64_t count, bool rest_of_frame) {
    return count * 2 + (rest_of_frame ? 1 : 0);
}

uint64_t DEBUGGER::history_count(int index) const {
    return history.tag(index) / 2;
}

// The state from which `count` is reached as it was: the last one before it, or the start of
// the frame at it (never the rest of a frame at it, which came after the moment).
int DEBUGGER::history_before(uint64_t count) const {
    return history.find(history_tag(count, false));
}

// A run of frames starts (a frame, or the rest of one a stop cut short): its state goes into
// the history, which lets go of its oldest states beyond its size.
void DEBUGGER::before_frame(MACHINE&) {
    const uint64_t tag = history_tag(executed, machine.event->frame_line >= 0);
    if (history.size() > 0 && history.tag(history.size() - 1) == tag)
        history.truncate(history.size() - 1);
    history.push(tag, machine.save_state());
    while (history.memory() > history_bytes && history.size() > 30)
        history.forget_before(history.tag(30));
}

// The moment the machine is stopped at, as the rest of its frame.
void DEBUGGER::keep_present() {
    if (history.empty() || history.tag(history.size() - 1) != history_tag(executed, true))
        before_frame(machine);
}

bool DEBUGGER::replay_boundary(Z80& cpu) {
    if (scanning) scan_boundary(cpu);
    if (executed >= replay_target) {
        is_stopped = true;
        machine.event->request_break();
        return true;
    }
    previous_pc = cpu.PC;
    if (scanning && (port_map[0xBB] & watch_write)) note_internal_port_write(cpu);
    if (rebuilding_trace) ring.push(trace_entry(cpu));
    executed++;
    return false;
}

// A hit as the forward run would have stopped for it, without counting it.
void DEBUGGER::scan_boundary(const Z80& cpu) {
    if (watch_hit) {
        watch_hit = false;
        for (size_t i = 0; i < watches.size(); ++i) {
            if (touched[i].reason == STOP::REASON::none) continue;
            STOP access = std::exchange(touched[i], STOP{});
            const WATCHPOINT& w = watches[i];
            if (w.condition && !w.condition->holds(cpu)) continue;
            hits.push_back({executed, access});
            break;
        }
        for (STOP& t : touched)
            t = STOP{};
    }
    if (!break_map[cpu.PC]) return;
    for (size_t i = 0; i < breaks.size(); ++i) {
        const BREAKPOINT& b = breaks[i];
        if (!b.enabled || b.address != cpu.PC || (b.condition && !b.condition->holds(cpu)))
            continue;
        STOP stop;
        stop.reason = STOP::REASON::breakpoint;
        stop.index = int(i);
        stop.pc = cpu.PC;
        hits.push_back({executed, stop});
        return;
    }
}

void DEBUGGER::replay(int index, uint64_t target, bool scan) {
    machine.load_state(history.state(index));
    executed = history_count(index);
    replay_target = target;
    replaying = true;
    scanning = scan;
    is_stopped = false;
    machine.cpu->break_requested = false;
    touched.assign(watches.size(), STOP{});
    watch_hit = false;
    // The scheduler is run directly: the frames run again are not news to the machine's
    // observers (the rewind, a recording).
    while (!machine.event->run_frame() && !is_stopped) {
    }
    // An access by the frame's last instruction stops the machine at the next frame's start.
    if (scanning && watch_hit) scan_boundary(*machine.cpu);
    replaying = scanning = false;
    mode = MODE::run;
}

// The machine goes to an earlier moment and stops there, with the trace of that moment: the
// newer entries dropped or, when the ring holds less than the way back, made again from the
// state the replay starts from.
void DEBUGGER::go_back(uint64_t from, uint64_t target, const STOP& stop) {
    const int index = history_before(target);
    int first = index;
    rebuilding_trace = trace_on && from - target >= uint64_t(ring.size());
    if (rebuilding_trace) {
        ring.clear();
        const uint64_t reach = uint64_t(ring.capacity());
        first = std::max(0, history_before(target > reach ? target - reach : 0));
    }
    // Each state's run up to the next one; what came between them is in the next state.
    for (int i = first; i < index; ++i)
        replay(i, history_count(i + 1), false);
    replay(index, target, false);
    if (!rebuilding_trace) ring.drop_newest(int(from - target));
    rebuilding_trace = false;
    is_stopped = true;
    stop_info = stop;
    if (stop.reason != STOP::REASON::watchpoint) stop_info.pc = machine.cpu->PC;
    if (on_stop) on_stop();
}

bool DEBUGGER::step_back() {
    if (!history_on || executed == 0) return false;
    keep_present();
    if (history_before(executed - 1) < 0) return false;
    STOP stop;
    stop.reason = STOP::REASON::step;
    go_back(executed, executed - 1, stop);
    return true;
}

bool DEBUGGER::reverse_continue() {
    if (!history_on || history.empty()) return false;
    keep_present();
    const uint64_t from = executed;
    for (int i = history.size() - 1; i >= 0; --i) {
        const uint64_t start = history_count(i);
        if (start >= from) continue;
        const uint64_t end = std::min(i + 1 < history.size() ? history_count(i + 1) : from, from);
        if (end == start) continue;
        hits.clear();
        replay(i, end, true);
        while (!hits.empty() && hits.back().count >= from)
            hits.pop_back();
        if (hits.empty()) continue;
        go_back(from, hits.back().count, hits.back().stop);
        return true;
    }
    STOP stop;
    stop.reason = STOP::REASON::history_start;
    go_back(from, history_count(0), stop);
    return false;
}
