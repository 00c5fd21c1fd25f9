#include "device/event.h"

#include "device/machine_base.h"
#include "state/state_reader.h"
#include "state/state_writer.h"

#include <algorithm>

namespace {

// Delays are at most 2^30 clocks; a remaining count lies within a frame or so of that.
constexpr int32_t clocks_limit = (1 << 30) + (1 << 24);

DEVICE* device_numbered(const MACHINE_BASE* machine, int32_t id) {
    for (DEVICE* d = machine ? machine->first_device : nullptr; d; d = d->next_device)
        if (d->device_id == id) return d;
    return nullptr;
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

bool EVENT::load_state(STATE_READER& in) {
    slots_used = in.get_i32(0, max_slots);
    next_event = in.get_i32(-1, max_slots - 1);
    if (next_event >= slots_used) in.fail("the next event lies beyond the slots in use");
    next_event_clocks = in.get_i32();
    if (next_event != -1 && (next_event_clocks < -clocks_limit || next_event_clocks > clocks_limit))
        in.fail("the next event is " + std::to_string(next_event_clocks) + " clocks away");
    clocks_done = in.get_i32(0, clocks_limit);
    for (SLOT& s : slots) {
        s.active = in.get_bool();
        const int32_t id = in.get_i32();
        s.device = id == -1 ? nullptr : device_numbered(machine, id);
        if (id != -1 && !s.device) in.fail("an event belongs to device " + std::to_string(id));
        if (s.active && !s.device) in.fail("an active event has no device");
        s.event_id = in.get_i32();
        s.remaining = in.get_i32(-clocks_limit, clocks_limit);
        s.period = in.get_i32(0, 1 << 30);
    }
    sample_fraction = in.get_i32(0, sample_fraction_unit - 1);
    const int32_t filled = in.get_i32(0, 1 << 20);
    // The host's block may be shorter now; samples beyond it would be dropped anyway.
    samples_filled = std::min(filled, buffer_samples);
    for (int32_t i = 0; i < filled; i++) {
        const int32_t sample = in.get_i32();
        if (i < samples_filled) mix_buffer[i] = sample;
    }
    frame_line = in.get_i32(-1, lines_per_frame - 1);
    line_left = in.get_i32(0, 245);
    resume_cpu = in.get_i32(-1, cpu_count - 1);
    resume_step = in.get_i32(0, clocks_limit);
    resume_elapsed = in.get_i32(-clocks_limit, clocks_limit);
    break_requested = in.get_bool();
    dispatch_idle = true;
    return in.finish();
}
