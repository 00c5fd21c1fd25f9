#pragma once

#include "device/device.h"

#include <cstdint>
#include <vector>

// The scheduler: runs frames of 262 lines (64000 base clocks of 3.84 MHz), hands each line's
// clocks to the processors, fires timed events on time and mixes each line's sound samples.
class EVENT : public DEVICE {
  public:
    static constexpr int max_cpus = 8;
    static constexpr int max_sound_devices = 8;
    static constexpr int max_slots = 64;
    static constexpr int max_hooks = 64;
    static constexpr int lines_per_frame = 262;

    struct SLOT {
        bool active = false;
        DEVICE* device = nullptr;
        int32_t event_id = 0;
        int32_t remaining = 0; // base clocks from the last rebase point; due at 0 or less
        int32_t period = 0;    // 0 for a one-shot event
    };

    EVENT(MACHINE_BASE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    void initialize() override;
    void release() override;
    void apply_config() override;
    void reset() override;

    void add_cpu(DEVICE* cpu);
    void add_sound_device(DEVICE* device);

    // Sets *slot to the slot index, or -1 when all slots are in use.
    void register_event(DEVICE* device, int32_t event_id, int32_t delay_us, bool repeat,
                        int32_t* slot);
    void cancel_event(int32_t slot);
    void register_frame_event(DEVICE* device);
    void register_line_event(DEVICE* device);

    void run_frame();
    void advance_clocks(int32_t clocks);
    void initialize_sound(int32_t rate, int32_t samples);
    // Mixes up to count samples; a flush completes the block to exactly buffer_samples.
    int16_t* create_sound(int32_t count, bool flush);

    DEVICE* cpus[max_cpus] = {};
    int32_t cpu_count = 0;
    DEVICE* sound_devices[max_sound_devices] = {};
    int32_t sound_device_count = 0;
    int32_t line_clocks[lines_per_frame] = {};
    int32_t speed_shift = 0;
    SLOT slots[max_slots];
    DEVICE* frame_hooks[max_hooks] = {};
    int32_t frame_hook_count = 0;
    DEVICE* line_hooks[max_hooks] = {};
    int32_t line_hook_count = 0;
    int32_t next_event_clocks = 0;
    int32_t clocks_done = 0;
    int32_t next_event = -1;
    int32_t slots_used = 0;
    bool dispatch_idle = true;
    std::vector<int16_t> sample_buffer;
    std::vector<int32_t> mix_buffer;
    int32_t samples_filled = 0;
    int32_t buffer_samples = 0;
    int32_t sample_fraction = 0;
    int32_t samples_per_line = 0;

  private:
    void find_next_event();
};
