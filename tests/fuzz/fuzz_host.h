#pragma once

#include "device/host_services.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Host services for one run of a fuzz target: a fresh scratch directory as the application path
// (removed with the object), a fixed local time and a screen bitmap.
class FUZZ_HOST : public HOST_SERVICES {
  public:
    FUZZ_HOST();
    FUZZ_HOST(const FUZZ_HOST&) = delete;
    FUZZ_HOST& operator=(const FUZZ_HOST&) = delete;
    ~FUZZ_HOST() override;

    std::string get_application_path() override { return directory; }
    void get_local_time(int32_t out[8]) override;
    uint16_t* get_screen_line(int32_t y) override { return screen[y & 31]; }

    std::string path(const std::string& name) const { return directory + name; }
    void write_file(const std::string& name, const uint8_t* bytes, std::size_t size) const;
    std::vector<uint8_t> read_file(const std::string& name) const;

  private:
    std::string directory; // ends in '/'
    uint16_t screen[32][120] = {};
};

// Reads a fuzz input front to back; past its end every byte reads 0.
class FUZZ_INPUT {
  public:
    FUZZ_INPUT(const uint8_t* data, std::size_t size) : data(data), size(size) {}
    uint8_t next() { return position < size ? data[position++] : 0; }
    // The next count bytes, fewer at the end.
    std::string take(std::size_t count);
    const uint8_t* rest() const { return data + position; }
    std::size_t left() const { return size - position; }

  private:
    const uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Stops the run as a finding when a property the target checks does not hold.
void fuzz_check(bool condition, const char* what);
