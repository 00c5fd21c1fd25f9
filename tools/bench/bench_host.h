#pragma once

#include "device/host_services.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

// The host services without a host: images from a directory, a fixed time, a scratch line.
class BENCH_HOST : public HOST_SERVICES {
  public:
    explicit BENCH_HOST(std::string directory) : directory(std::move(directory)) {}
    std::string get_application_path() override { return directory; }
    void get_local_time(int32_t out[8]) override {
        static const int32_t fixed[8] = {2026, 1, 1, 4, 12, 0, 0, 0};
        std::memcpy(out, fixed, sizeof(fixed));
    }
    uint16_t* get_screen_line(int32_t) override { return line; }

  private:
    std::string directory;
    uint16_t line[120] = {};
};
