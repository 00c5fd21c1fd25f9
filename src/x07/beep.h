#pragma once

#include "device/device.h"

#include <cstdint>

class STATE_READER;
class STATE_WRITER;

// The tone generator: a square wave switched by a gate. Signal 0 is the gate (on while
// data AND mask is non-zero), signal 3 the tone frequency in Hz (0 is taken as 1).
class BEEP : public DEVICE {
  public:
    static constexpr int32_t gate_signal = 0;
    static constexpr int32_t tone_signal = 3;

    BEEP(MACHINE_BASE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    void initialize_sound(int32_t rate, int32_t frequency, int32_t amplitude);
    // Silent, positive half of the wave; the phase and the frequency are kept.
    void reset() override;
    void write_signal(int32_t id, int32_t data, int32_t mask) override;
    // Adds +amplitude or -amplitude to each of count samples while the gate is on.
    int32_t mix_sound(int32_t* buffer, int32_t count) override;

    // Save states (beep_state.cpp): the gate and the wave. A state from another sample rate has
    // its wave's timing converted to this one.
    void save_state(STATE_WRITER& out) const;
    // A state's beeper, read, converted to this sample rate and checked; load_state puts it into
    // effect and cannot fail.
    struct SAVED {
        bool gate = false;
        bool polarity = true;
        int32_t phase = 0;
        int32_t half_period = 0;
    };
    bool read_state(STATE_READER& in, SAVED* saved) const;
    void load_state(const SAVED& saved);

    int32_t sample_rate = 0;
    int32_t amplitude = 0;
    bool polarity = true;
    int32_t phase = 0;       // time left in the current half wave, in 1/32 sample
    int32_t half_period = 0; // in 1/32 sample
    bool gate = false;

  private:
    void set_frequency(int32_t frequency);
};
