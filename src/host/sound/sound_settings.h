#pragma once

#include <cstdint>

// The sound rate and latency choices of the settings record.
constexpr int sound_rate_count = 7;
constexpr int sound_latency_count = 4;

// Sample rate in Hz of a rate index 0 to 6.
int32_t sound_rate_hz(int32_t rate_index);
// Samples in one half of the looping buffer: the rate times the latency, truncated.
int32_t sound_block_samples(int32_t rate_index, int32_t latency_index);
// Replaces an out-of-range rate index by 5 (44100 Hz) and latency index by 0 (100 ms) in the
// global settings record.
void check_sound_settings();
