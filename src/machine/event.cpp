/*
 * Records the CPUs and sound devices in the order they are added, while the timing calls leave all
 * clocks and events untouched.
 */
#include "machine/event.h"

// Skeleton: the foundation issue fills this in.
void EVENT::initialize() {}
void EVENT::release() {}
void EVENT::apply_config() {}
void EVENT::reset() {}
void EVENT::add_cpu(DEVICE* cpu) { cpus[cpu_count++] = cpu; }
void EVENT::add_sound_device(DEVICE* device) { sound_devices[sound_device_count++] = device; }
// The caller's slot gets -1 at once, so it holds a defined value although nothing is scheduled.
void EVENT::register_event(DEVICE*, int32_t, int32_t, bool, int32_t* slot) { *slot = -1; }
void EVENT::cancel_event(int32_t) {}
void EVENT::register_frame_event(DEVICE*) {}
void EVENT::register_line_event(DEVICE*) {}
void EVENT::run_frame() {}
void EVENT::advance_clocks(int32_t) {}
void EVENT::initialize_sound(int32_t, int32_t) {}
int16_t* EVENT::create_sound(int32_t, bool) { return sample_buffer.data(); }
void EVENT::find_next_event() {}
