#pragma once

#include <cstdint>
#include <string>

// The program-wide settings record. The settings file holds exactly its 2100 bytes,
// little-endian, in the field order below.
struct CONFIG {
    static constexpr int recent_count = 8;
    static constexpr int recent_size = 260;
    static constexpr int file_size = 2100;
    static constexpr int32_t current_version = 22;

    int32_t version;
    char recent_tapes[recent_count][recent_size]; // slot 0 newest; NUL-terminated or empty
    int32_t cpu_speed;                            // 0 x1 ... 4 x16
    int32_t screen_mode;                          // 0 x1, 1 x2, 2 full 640x480, 3 full 320x240
    int32_t sound_rate;                           // index into 2000 ... 48000 Hz
    int32_t sound_latency;                        // index into 100 ... 400 ms
};

extern CONFIG config;

void set_default_config();
// The settings file name: the directory (ending in a separator) joined with "x07.cfg".
std::string config_file_name(const std::string& directory);
// Reads the settings file of the directory; a missing, short or foreign file leaves defaults.
void load_config(const std::string& directory);
// Writes the 2100-byte record; false when the file could not be created or fully written.
bool save_config(const std::string& directory);

// The path held in a recent slot: up to its NUL, never beyond the slot (at most 259 bytes).
std::string recent_tape(int slot);
// Stores a path into a slot, cut to 259 bytes.
void set_recent_tape(int slot, const std::string& path);

// The record as the bytes of the file, and back (a short image fills only the beginning).
void encode_config(const CONFIG& record, uint8_t out[CONFIG::file_size]);
void decode_config(const uint8_t* bytes, int length, CONFIG& record);
