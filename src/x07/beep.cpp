#include "x07/beep.h"

void BEEP::initialize_sound(int32_t rate, int32_t frequency, int32_t level) {
    sample_rate = rate;
    amplitude = level;
    set_frequency(frequency);
}

void BEEP::reset() {
    polarity = true;
    gate = false;
}

void BEEP::write_signal(int32_t id, int32_t data, int32_t mask) {
    if (id == gate_signal) {
        bool on = (data & mask) != 0;
        // The wave restarts only when the gate opens; the polarity carries on.
        if (on && !gate) phase = 0;
        gate = on;
    } else if (id == tone_signal) {
        // A new frequency takes effect at the next edge.
        set_frequency(data & mask);
    }
}

int32_t BEEP::mix_sound(int32_t* buffer, int32_t count) {
    // Above half the sample rate the tone would alias; it is left silent instead.
    if (!gate || half_period < 32) return 0;
    for (int32_t i = 0; i < count; i++) {
        phase -= 32;
        if (phase < 0) {
            phase += half_period;
            polarity = !polarity;
        }
        buffer[i] += polarity ? amplitude : -amplitude;
    }
    return count;
}

// A frequency of 0 sounds as 1 Hz.
void BEEP::set_frequency(int32_t frequency) {
    if (frequency == 0) frequency = 1;
    half_period = static_cast<int32_t>(sample_rate * 32.0 / frequency * 0.5 + 0.5);
}
