#pragma once

#include <cstdint>

// The longest runs, in emulated frames, whose captures stay within the 32-bit sizes of their
// file formats: a video at fps frames per second, and a sound capture at rate Hz gathered in
// blocks of block_samples.
int64_t longest_avi_run(int fps);
int64_t longest_wav_run(int32_t rate, int32_t block_samples);
