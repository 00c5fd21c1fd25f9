/*
 * Turns the stored rate and latency indexes into figures for the sound buffer. The lookups do not
 * check their index, so check_sound_settings has to run before stored values are used.
 */
#include "host/sound/sound_settings.h"

#include "common/config.h"

namespace {

constexpr int32_t rate_table[sound_rate_count] = {2000, 4000, 8000, 11025, 22050, 44100, 48000};
constexpr double latency_table[sound_latency_count] = {0.1, 0.2, 0.3, 0.4};

} // namespace

int32_t sound_rate_hz(int32_t rate_index) {
    return rate_table[rate_index];
}

int32_t sound_block_samples(int32_t rate_index, int32_t latency_index) {
    // For example, 11025 Hz at 0.1 s is 1102.5, which becomes 1102.
    return static_cast<int32_t>(rate_table[rate_index] * latency_table[latency_index]);
}

void check_sound_settings() {
    if (config.sound_rate < 0 || config.sound_rate >= sound_rate_count) config.sound_rate = 5;
    if (config.sound_latency < 0 || config.sound_latency >= sound_latency_count)
        config.sound_latency = 0;
}
