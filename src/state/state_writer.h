#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds a save state: the header, then tagged sections, each device writing its own, and the
// checksum at the end. Numbers are stored little-endian.
class STATE_WRITER {
  public:
    STATE_WRITER();

    // A section's length is filled in when it ends; sections do not nest.
    void begin_section(const char* tag);
    void end_section();

    void put_u8(uint8_t value) { bytes.push_back(value); }
    void put_bool(bool value) { bytes.push_back(value ? 1 : 0); }
    void put_u16(uint16_t value);
    void put_u32(uint32_t value);
    void put_i32(int32_t value) { put_u32(static_cast<uint32_t>(value)); }
    void put_i64(int64_t value);
    void put_bytes(const uint8_t* data, std::size_t size);
    // Length (32 bits), then the characters.
    void put_string(const std::string& text);

    // The finished state: length and checksum filled in. The writer is empty afterwards.
    std::vector<uint8_t> finish();

  private:
    std::vector<uint8_t> bytes;
    std::size_t section_start = 0;
};
