#pragma once

#include "device/device.h"

#include <cstdint>
#include <vector>

class STATE_READER;
class STATE_WRITER;

// The scheduler: runs frames of 262 lines (64000 base clocks of 3.84 MHz), hands each line's
// clocks to the processors, fires timed events on time and mixes each line's sound samples.
//
// A debugger's break (request_break, from inside a processor's run) ends the frame after that
// run; the next run_frame goes on from exactly there: the processor continues its run with the
// clocks it has left, and the rest of the frame follows as if nothing had happened.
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

    // True when the frame ran to its end; false when a break cut it short.
    bool run_frame();
    // Runs `clocks` base clocks; returns those left when a break cut them short, else 0. The
    // next call continues the processor run that was cut short.
    int32_t advance_clocks(int32_t clocks);
    // Called from inside a processor's run: ends the frame after that run. The processor keeps
    // its unused clocks and goes on with them when next asked to run 0 clocks.
    void request_break();
    void initialize_sound(int32_t rate, int32_t samples);
    // Mixes up to count samples; a flush completes the block to exactly buffer_samples.
    int16_t* create_sound(int32_t count, bool flush);
    // Moves up to max of the samples mixed since the last flush or take into out, saturated to
    // 16 bits, oldest first; returns how many.
    int32_t take_sound(int16_t* out, int32_t max);

    // Save states (event_state.cpp): every slot, the scheduler's position and the samples mixed
    // since the last flush. Slots name their device by its number in the machine's list.
    void save_state(STATE_WRITER& out) const;
    // A scheduler read from a state and checked against everything the running scheduler relies
    // on; it takes effect only through load_state, which cannot fail.
    struct SAVED {
        int32_t slots_used = 0;
        int32_t next_event = -1;
        int32_t next_event_clocks = 0;
        int32_t clocks_done = 0;
        SLOT slots[max_slots];
        int32_t sample_fraction = 0;
        std::vector<int32_t> samples; // those that fit into the host's block
        int32_t frame_line = -1;
        int32_t line_left = 0;
        int32_t resume_cpu = -1;
        int32_t resume_step = 0;
        int32_t resume_elapsed = 0;
        bool break_requested = false;
    };
    // False, with the reason in the reader, when the section cannot be this machine's scheduler.
    bool read_state(STATE_READER& in, SAVED* saved) const;
    void load_state(const SAVED& saved);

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
    // Samples are made at exactly the rate per 60 frames: each line adds the rate to the
    // fraction, counted in 1/(60 * lines_per_frame) of a sample.
    static constexpr int32_t sample_fraction_unit = 60 * lines_per_frame;
    int32_t sample_fraction = 0;
    int32_t sample_rate = 0;
    // Where a frame cut short by a break goes on.
    int32_t frame_line = -1; // the line in progress; -1 between frames
    int32_t line_left = 0;   // base clocks of that line not yet run
    int32_t resume_cpu = -1; // the processor whose run was cut short; -1 for none
    int32_t resume_step = 0; // base clocks of the step in which that happened
    // Clocks the first processor had used of its run before the breaks that cut it short: its
    // elapsed_clocks starts again from 0 when the run goes on.
    int32_t resume_elapsed = 0;
    bool break_requested = false;

  private:
    void find_next_event();
};
