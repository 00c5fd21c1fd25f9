#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The save-state file: "X07STATE", the format version and the whole length (32 bits each), then
// sections of a four-character tag, a 32-bit length and the content, and last a CRC-32 of all
// the bytes before it. All numbers little-endian.
constexpr char state_magic[8] = {'X', '0', '7', 'S', 'T', 'A', 'T', 'E'};
constexpr uint32_t state_format_version = 1;
constexpr std::size_t state_header_size = 16;
constexpr std::size_t state_section_header_size = 8;
// Far more than any state holds; a larger file is not read into memory.
constexpr std::size_t state_size_limit = 4 << 20;

struct STATE_SECTION {
    std::string tag;
    const uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Checks magic, version, length and checksum and splits the state into its sections (which point
// into bytes). False, with the reason in *error, for anything that is not a whole state of this
// format; unknown or missing sections are for the caller to judge.
bool split_state(const uint8_t* bytes, std::size_t size, std::vector<STATE_SECTION>* sections,
                 std::string* error);
inline bool split_state(const std::vector<uint8_t>& bytes, std::vector<STATE_SECTION>* sections,
                        std::string* error) {
    return split_state(bytes.data(), bytes.size(), sections, error);
}

// A section tag as the user can read it, whatever its bytes are: "\x01" for a byte that is not
// a printable ASCII character.
std::string printable_tag(const std::string& tag);

// Reads a whole state file (refusing files over the size limit).
bool read_state_file(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
// Writes a temporary beside the path and renames it into place once it is on the disk, so that
// a failed write leaves the previous file as it was.
bool write_state_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string* error);
