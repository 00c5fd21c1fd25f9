#pragma once

#include <cstdint>
#include <string>

constexpr int wav_header_size = 44;

// The canonical 44-byte header of a 16-bit stereo PCM wave file holding data_size bytes.
void write_wav_header(uint8_t out[wav_header_size], int32_t rate, uint32_t data_size);

// Turns a raw capture (blocks of block_samples mono 16-bit samples) into a stereo wave file with
// both channels equal. Returns false with a message when a file cannot be opened, read or
// written; an incomplete wave file is removed. The raw file is left in place.
bool convert_sound_capture(const std::string& raw_path, const std::string& wav_path, int32_t rate,
                           int32_t block_samples, int32_t blocks, std::string& error);
