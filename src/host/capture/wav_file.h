#pragma once

#include <cstdint>
#include <string>

constexpr int wav_header_size = 44;

// The canonical 44-byte header of a 16-bit stereo PCM wave file holding data_size bytes.
void write_wav_header(uint8_t out[wav_header_size], int32_t rate, uint32_t data_size);

// Size of a wave file holding that many mono samples (stored as stereo frames).
constexpr uint64_t wav_file_size(int64_t samples) {
    return wav_header_size + static_cast<uint64_t>(samples) * 4;
}

// Turns the first `samples` samples of a raw capture (mono 16-bit, read block_samples at a time)
// into a stereo wave file with both channels equal. Returns false with a message when a file
// cannot be opened, read or written; an incomplete wave file is removed. The raw file is left in
// place.
bool convert_sound_capture(const std::string& raw_path, const std::string& wav_path, int32_t rate,
                           int32_t block_samples, int64_t samples, std::string& error);

// How many of the `recorded` samples of a raw capture are on disk, cut back to whole blocks when
// the file is short (a write failed part-way).
int64_t samples_on_disk(const std::string& raw_path, int32_t block_samples, int64_t recorded);
