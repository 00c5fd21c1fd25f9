#include "device/event.h"

#include "device/machine_base.h"
#include "state/state_reader.h"
#include "state/state_writer.h"

#include <algorithm>

namespace {

// Delays are at most 2^30 clocks; a remaining count lies within a frame or so of that.
constexpr int32_t clocks_limit = (1 << 30) + (1 << 24);
// An event fires at most a frame late (a repeating one catches up period by period).
constexpr int32_t late_limit = 64000;
// Clocks run within one processor run and its continuations: a line at the highest speed and the
// longest step past it, with room to spare. Kept small so that sums with delays cannot overflow.
constexpr int32_t run_limit = 1 << 22;

DEVICE* device_numbered(const MACHINE_BASE* machine, int32_t id) {
    for (DEVICE* d = machine ? machine->first_device : nullptr; d; d = d->next_device)
        if (d->device_id == id) return d;
    return nullptr;
}

// The slot find_next_event would choose: the active one due first, the lowest of equals.
int32_t earliest(const EVENT::SAVED& saved) {
    int32_t found = -1;
    for (int32_t i = 0; i < saved.slots_used; i++)
        if (saved.slots[i].active &&
            (found == -1 || saved.slots[i].remaining < saved.slots[found].remaining))
            found = i;
    return found;
}

} // namespace

void EVENT::save_state(STATE_WRITER& out) const {
    out.put_i32(slots_used);
    out.put_i32(next_event);
    out.put_i32(next_event_clocks);
    out.put_i32(clocks_done);
    for (const SLOT& s : slots) {
        out.put_bool(s.active);
        out.put_i32(s.device ? s.device->device_id : -1);
        out.put_i32(s.event_id);
        out.put_i32(s.remaining);
        out.put_i32(s.period);
    }
    out.put_i32(sample_fraction);
    out.put_i32(samples_filled);
    for (int32_t i = 0; i < samples_filled; i++)
        out.put_i32(mix_buffer[i]);
    // A frame the debugger stopped goes on from there.
    for (int32_t value : {frame_line, line_left, resume_cpu, resume_step, resume_elapsed})
        out.put_i32(value);
    out.put_bool(break_requested);
}

bool EVENT::read_state(STATE_READER& in, SAVED* saved) const {
    SAVED& s = *saved;
    s.slots_used = in.get_i32(0, max_slots);
    s.next_event = in.get_i32(-1, max_slots - 1);
    s.next_event_clocks = in.get_i32();
    s.clocks_done = in.get_i32(0, run_limit);
    for (int32_t i = 0; i < max_slots; i++) {
        SLOT& slot = s.slots[i];
        slot.active = in.get_bool();
        const int32_t id = in.get_i32();
        slot.device = id == -1 ? nullptr : device_numbered(machine, id);
        if (id != -1 && !slot.device) in.fail("an event belongs to device " + std::to_string(id));
        slot.event_id = in.get_i32();
        slot.remaining = in.get_i32(-clocks_limit, clocks_limit);
        slot.period = in.get_i32(0, 1 << 30);
        if (!slot.active || !in.ok()) continue;
        if (!slot.device) in.fail("an active event has no device");
        if (i >= s.slots_used) in.fail("an active event lies beyond the slots in use");
        if (slot.remaining < -late_limit)
            in.fail("an event is " + std::to_string(-slot.remaining) + " clocks late");
    }
    if (in.ok() && s.next_event != earliest(s)) in.fail("the next event is not the one due first");
    if (in.ok() && s.next_event != -1 && s.next_event_clocks != s.slots[s.next_event].remaining)
        in.fail("the next event's clocks differ from its slot's");
    s.sample_fraction = in.get_i32(0, EVENT::sample_fraction_unit - 1);
    const int32_t filled = in.get_i32(0, 1 << 20);
    // The host's block may be shorter now; samples beyond it would be dropped anyway.
    s.samples.clear();
    for (int32_t i = 0; i < filled && in.ok(); i++) {
        const int32_t sample = in.get_i32();
        if (i < buffer_samples) s.samples.push_back(sample);
    }
    s.frame_line = in.get_i32(-1, lines_per_frame - 1);
    s.line_left = in.get_i32(0, 245);
    s.resume_cpu = in.get_i32(-1, cpu_count - 1);
    s.resume_step = in.get_i32(0, run_limit);
    s.resume_elapsed = in.get_i32(-run_limit, run_limit);
    s.break_requested = in.get_bool();
    return in.finish();
}

void EVENT::load_state(const SAVED& s) {
    slots_used = s.slots_used;
    next_event = s.next_event;
    next_event_clocks = s.next_event_clocks;
    clocks_done = s.clocks_done;
    std::copy(std::begin(s.slots), std::end(s.slots), slots);
    sample_fraction = s.sample_fraction;
    samples_filled = static_cast<int32_t>(s.samples.size());
    std::copy(s.samples.begin(), s.samples.end(), mix_buffer.begin());
    frame_line = s.frame_line;
    line_left = s.line_left;
    resume_cpu = s.resume_cpu;
    resume_step = s.resume_step;
    resume_elapsed = s.resume_elapsed;
    break_requested = s.break_requested;
    dispatch_idle = true;
}
