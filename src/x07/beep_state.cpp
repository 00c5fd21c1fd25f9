#include "x07/beep.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

#include <cmath>

void BEEP::save_state(STATE_WRITER& out) const {
    out.put_i32(sample_rate);
    out.put_bool(gate);
    out.put_bool(polarity);
    out.put_i32(phase);
    out.put_i32(half_period);
}

bool BEEP::read_state(STATE_READER& in, SAVED* saved) const {
    // Times are in 1/32 sample: at most a second's worth at the highest rates offered (a tone
    // of 1 Hz), with room to spare. The limits hold after the conversion too, so that the state
    // saves again as it loaded.
    constexpr int32_t time_limit = 1 << 28;
    const int32_t saved_rate = in.get_i32(0, 1 << 20);
    saved->gate = in.get_bool();
    saved->polarity = in.get_bool();
    double phase = in.get_i32(-32, time_limit);
    double half_period = in.get_i32(0, time_limit);
    if (saved_rate > 0 && sample_rate > 0 && saved_rate != sample_rate) {
        const double scale = double(sample_rate) / saved_rate;
        phase = std::trunc(phase * scale);
        half_period = std::floor(half_period * scale + 0.5);
    }
    if (phase < -32 || phase > time_limit || half_period > time_limit)
        in.fail("the beeper's wave is too long for this sample rate");
    saved->phase = in.ok() ? static_cast<int32_t>(phase) : 0;
    saved->half_period = in.ok() ? static_cast<int32_t>(half_period) : 0;
    return in.finish();
}

void BEEP::load_state(const SAVED& saved) {
    gate = saved.gate;
    polarity = saved.polarity;
    phase = saved.phase;
    half_period = saved.half_period;
}
