#include "device/event.h"

#include "common/config.h"

#include <algorithm>
#include <cstdint>

namespace {

// Base clocks per microsecond.
constexpr double clocks_per_us = 3.84;

// The speed setting as a shift count; anything outside x1 to x16 runs at x1.
int32_t valid_speed(int32_t setting) {
    return setting < 0 || setting > 4 ? 0 : setting;
}

// A delay in base clocks. A negative delay means "now" (a negative period would repeat forever
// within one firing loop); the upper bound keeps the remaining counts clear of overflow.
int32_t delay_clocks(int32_t delay_us) {
    double clocks = std::clamp(delay_us * clocks_per_us + 0.5, 0.0, double(1 << 30));
    return static_cast<int32_t>(clocks);
}

int32_t saturate16(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return value;
}

} // namespace

void EVENT::initialize() {
    config.cpu_speed = valid_speed(config.cpu_speed);
    speed_shift = config.cpu_speed;

    // 262 lines of 244 clocks, 72 of them one clock longer: 64000 clocks a frame.
    for (int32_t& clocks : line_clocks)
        clocks = 244;
    for (int j = 0; j < 72; j++)
        line_clocks[j * lines_per_frame / 72]++;

    for (SLOT& slot : slots)
        slot.active = false;
    next_event_clocks = 0;
    clocks_done = 0;
    slots_used = 0;
    frame_hook_count = 0;
    line_hook_count = 0;
    next_event = -1;
    frame_line = -1;
    line_left = 0;
    resume_cpu = -1;
    resume_elapsed = 0;
    break_requested = false;
}

void EVENT::release() {
    sample_buffer = {};
    mix_buffer = {};
    buffer_samples = 0;
    samples_filled = 0;
}

void EVENT::apply_config() {
    // The menu offers only valid speeds; a damaged value must not become a shift out of range.
    config.cpu_speed = valid_speed(config.cpu_speed);
    speed_shift = config.cpu_speed;
}

void EVENT::reset() {
    for (int32_t i = 0; i < slots_used; i++)
        if (slots[i].period == 0) slots[i].active = false;
    find_next_event();
    std::fill(sample_buffer.begin(), sample_buffer.end(), 0);
    std::fill(mix_buffer.begin(), mix_buffer.end(), 0);
    samples_filled = 0;
}

void EVENT::add_cpu(DEVICE* cpu) {
    if (cpu_count < max_cpus) cpus[cpu_count++] = cpu;
}

void EVENT::add_sound_device(DEVICE* device) {
    if (sound_device_count < max_sound_devices) sound_devices[sound_device_count++] = device;
}

void EVENT::register_event(DEVICE* device, int32_t event_id, int32_t delay_us, bool repeat,
                           int32_t* slot) {
    *slot = -1;
    int32_t index = 0;
    while (index < max_slots && slots[index].active)
        index++;
    if (index < max_slots) {
        if (slots_used < index + 1) slots_used = index + 1;
        int32_t clocks = delay_clocks(delay_us);
        int32_t elapsed =
            cpu_count > 0 ? (cpus[0]->elapsed_clocks() + resume_elapsed) >> speed_shift : 0;
        SLOT& s = slots[index];
        s.active = true;
        s.device = device;
        s.event_id = event_id;
        s.remaining = elapsed + clocks_done + clocks;
        s.period = repeat ? clocks : 0;
        *slot = index;
    }
    // While events fire, the firing loop sorts new registrations in after each callback.
    if (dispatch_idle) find_next_event();
}

void EVENT::cancel_event(int32_t slot) {
    if (static_cast<uint32_t>(slot) < max_slots) slots[slot].active = false;
    find_next_event();
}

void EVENT::request_break() {
    break_requested = true;
    if (cpu_count > 0) resume_elapsed += cpus[0]->elapsed_clocks();
}

void EVENT::register_frame_event(DEVICE* device) {
    if (frame_hook_count < max_hooks) frame_hooks[frame_hook_count++] = device;
}

void EVENT::register_line_event(DEVICE* device) {
    if (line_hook_count < max_hooks) line_hooks[line_hook_count++] = device;
}

bool EVENT::run_frame() {
    bool resuming = frame_line >= 0;
    if (!resuming) {
        for (int32_t i = 0; i < frame_hook_count; i++)
            frame_hooks[i]->on_frame();
        frame_line = 0;
    }
    for (; frame_line < lines_per_frame; frame_line++) {
        if (!resuming) {
            for (int32_t i = 0; i < line_hook_count; i++)
                line_hooks[i]->on_line(frame_line, line_clocks[frame_line]);
            line_left = line_clocks[frame_line];
        }
        resuming = false;
        line_left = advance_clocks(line_left);
        if (line_left > 0) return false;
        sample_fraction += sample_rate;
        int32_t k = sample_fraction / sample_fraction_unit;
        sample_fraction -= k * sample_fraction_unit;
        create_sound(k, false);
    }
    frame_line = -1;
    return true;
}

int32_t EVENT::advance_clocks(int32_t clocks) {
    const int32_t mult = 1 << speed_shift;
    int32_t n = clocks;
    while (n > 0) {
        // clocks_done is 0 here, unless a step cut short by a break is being continued.
        while (n > 0) {
            int32_t step = n, first = 0, continued = resume_cpu;
            if (continued >= 0) {
                step = resume_step;
                first = continued;
                resume_cpu = -1;
            } else {
                bool pending = next_event != -1;
                if (pending && next_event_clocks <= clocks_done) break;
                if (pending && n >= next_event_clocks - clocks_done)
                    step = next_event_clocks - clocks_done;
            }
            for (int32_t i = first; i < cpu_count; i++) {
                cpus[i]->run(i == continued ? 0 : step * mult);
                if (break_requested) {
                    break_requested = false;
                    resume_cpu = i;
                    resume_step = step;
                    return n;
                }
                if (i == continued) resume_elapsed = 0;
            }
            clocks_done += step;
            n -= step;
        }

        // Rebase. Inactive slots are skipped: their counts mean nothing and would only drift
        // towards overflow.
        if (clocks_done != 0) {
            for (int32_t i = 0; i < slots_used; i++)
                if (slots[i].active) slots[i].remaining -= clocks_done;
            // Without an event due the count means nothing; left to run down, it would overflow
            // after some ten minutes without any event.
            if (next_event != -1) next_event_clocks -= clocks_done;
            clocks_done = 0;
        }

        dispatch_idle = false;
        while (next_event != -1 && next_event_clocks <= 0) {
            SLOT& s = slots[next_event];
            int32_t late = s.remaining;
            // A repeating event keeps the phase of its registration, however late it fires.
            if (s.period != 0)
                s.remaining += s.period;
            else
                s.active = false;
            s.device->on_event(s.event_id, late);
            find_next_event();
        }
        dispatch_idle = true;
    }
    return 0;
}

void EVENT::initialize_sound(int32_t rate, int32_t samples) {
    sample_rate = rate > 0 ? rate : 0;
    if (samples < 0) samples = 0;
    buffer_samples = samples;
    sample_buffer.assign(static_cast<std::size_t>(samples), 0);
    mix_buffer.assign(static_cast<std::size_t>(samples), 0);
    sample_fraction = 0;
    samples_filled = 0;
}

int16_t* EVENT::create_sound(int32_t count, bool flush) {
    int32_t free_samples = buffer_samples - samples_filled;
    int32_t k = flush ? free_samples : (count < free_samples ? count : free_samples);
    if (k > 0) {
        int32_t* region = mix_buffer.data() + samples_filled;
        std::fill(region, region + k, 0);
        for (int32_t i = 0; i < sound_device_count; i++)
            sound_devices[i]->mix_sound(region, k);
    }
    if (flush) {
        for (int32_t i = 0; i < buffer_samples; i++)
            sample_buffer[i] = static_cast<int16_t>(saturate16(mix_buffer[i]));
        samples_filled = 0;
    } else if (k > 0) {
        samples_filled += k;
    }
    return sample_buffer.data();
}

int32_t EVENT::take_sound(int16_t* out, int32_t max) {
    const int32_t n = std::max(0, std::min(samples_filled, max));
    for (int32_t i = 0; i < n; i++)
        out[i] = static_cast<int16_t>(saturate16(mix_buffer[i]));
    std::copy(mix_buffer.begin() + n, mix_buffer.begin() + samples_filled, mix_buffer.begin());
    samples_filled -= n;
    return n;
}

void EVENT::find_next_event() {
    next_event = -1;
    for (int32_t i = 0; i < slots_used; i++) {
        if (!slots[i].active) continue;
        if (next_event == -1 || slots[i].remaining < next_event_clocks) {
            next_event_clocks = slots[i].remaining;
            next_event = i;
        }
    }
}
