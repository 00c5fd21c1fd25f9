#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An input recording: a machine's state, and everything it received from there on, frame by
// frame, with a fingerprint of the machine at every emulated second.
//
// The file (all numbers little-endian): "X07INPUT", the format version and the whole length
// (32 bits each); four sections of a four-character tag, a 32-bit length and the content; last a
// CRC-32 of every byte before it.
//   HEAD  frames (u32), CPU speed setting 0..4 (i32), the local time at the first frame in
//         seconds since 1970-01-01 00:00:00 of the local clock (i64), the ROM and font images'
//         CRC-32 (u32), frames per fingerprint (u32, 60)
//   STAT  the machine at the first frame: a whole save state
//   INPT  the count (u32), then each input: the frame before which it came (u32, not
//         decreasing), its kind (u8) and by kind: key down or up: the key code (u8); speed: the
//         setting (u8); tape played: its name (u32 length, bytes) and its bytes (u32 length,
//         bytes); tape recorded: its name; state loaded: a whole save state (u32 length, bytes);
//         reset and tape closed: nothing
//   HASH  the count (u32, frames / 60), then the fingerprint after each emulated second (u32)
struct RECORDED_INPUT {
    enum class KIND : uint8_t {
        key_down = 1,
        key_up,
        reset,
        speed,
        tape_play,
        tape_record,
        tape_close,
        state
    };
    uint32_t frame = 0;
    KIND kind = KIND::reset;
    uint8_t value = 0;          // the key code, the speed setting
    std::string name;           // of a tape
    std::vector<uint8_t> bytes; // the tape played, the state loaded
};

struct RECORDING {
    static constexpr uint32_t frames_per_hash = 60;
    uint32_t frames = 0;
    int32_t cpu_speed = 0;
    int64_t clock_start = 0;
    uint32_t image_checksum = 0;
    std::vector<uint8_t> start_state;
    std::vector<RECORDED_INPUT> inputs;
    std::vector<uint32_t> hashes; // after frame 60, 120, ...
};

constexpr char recording_magic[8] = {'X', '0', '7', 'I', 'N', 'P', 'U', 'T'};
constexpr uint32_t recording_format_version = 1;
// A larger file is not read into memory.
constexpr std::size_t recording_size_limit = std::size_t(256) << 20;
// The largest tape a recording takes in.
constexpr std::size_t recorded_tape_limit = std::size_t(64) << 20;

std::vector<uint8_t> encode_recording(const RECORDING& recording);
// Refuses anything that is not a whole recording of this format (with the reason): the checksum,
// the sections, every value and every embedded state's own frame are checked.
bool decode_recording(const std::vector<uint8_t>& bytes, RECORDING* recording, std::string* error);

bool write_recording_file(const std::string& path, const RECORDING& recording, std::string* error);
bool read_recording_file(const std::string& path, RECORDING* recording, std::string* error);
