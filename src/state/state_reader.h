#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the fields of one section in the order they were written. A read past the section's end
// or a value out of its range records an error (the first one is kept) and gives 0, so a loader
// reads on and asks ok() once; finish() also refuses bytes left over.
class STATE_READER {
  public:
    STATE_READER(const uint8_t* data, std::size_t size, std::string section_name);

    uint8_t get_u8();
    bool get_bool();
    uint16_t get_u16();
    uint32_t get_u32();
    int32_t get_i32();
    int64_t get_i64();
    // A number that must lie within [low, high].
    int32_t get_i32(int32_t low, int32_t high);
    void get_bytes(uint8_t* out, std::size_t size);
    // A string of at most max_length characters.
    std::string get_string(std::size_t max_length);

    // Records an error of the section's content (a value that cannot be), as loaders find them.
    void fail(const std::string& what);
    // True when every byte was read and nothing failed.
    bool finish();
    bool ok() const { return error_text.empty(); }
    const std::string& error() const { return error_text; }
    std::size_t remaining() const { return size - position; }

  private:
    const uint8_t* take(std::size_t count);

    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
    std::string name;
    std::string error_text;
};
