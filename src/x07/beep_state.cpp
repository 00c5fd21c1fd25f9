#include "x07/beep.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

void BEEP::save_state(STATE_WRITER& out) const {
    out.put_i32(sample_rate);
    out.put_bool(gate);
    out.put_bool(polarity);
    out.put_i32(phase);
    out.put_i32(half_period);
}

bool BEEP::load_state(STATE_READER& in) {
    // Times are in 1/32 sample: at most a second's worth at the highest rates offered (a tone
    // of 1 Hz), with room to spare.
    constexpr int32_t time_limit = 1 << 28;
    const int32_t saved_rate = in.get_i32(0, 1 << 20);
    gate = in.get_bool();
    polarity = in.get_bool();
    phase = in.get_i32(-32, time_limit);
    half_period = in.get_i32(0, time_limit);
    if (saved_rate > 0 && sample_rate > 0 && saved_rate != sample_rate) {
        const double scale = double(sample_rate) / saved_rate;
        phase = static_cast<int32_t>(phase * scale);
        half_period = static_cast<int32_t>(half_period * scale + 0.5);
    }
    return in.finish();
}
