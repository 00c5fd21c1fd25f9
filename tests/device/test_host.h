#pragma once

#include "device/host_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh directory for one test, removed afterwards. Tests run as separate processes, so the
// process id keeps parallel runs apart.
class TEMP_DIR {
  public:
    TEMP_DIR() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("x07-") + (test ? test->name() : "test") + "-" + std::to_string(getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TEMP_DIR() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // The directory with a trailing separator, as the host hands it to the devices.
    std::string prefix() const { return path.string() + "/"; }
    std::string file(const std::string& name) const { return (path / name).string(); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const { return read_file(file(name)); }
    static std::vector<uint8_t> read_file(const std::string& full_path) {
        std::ifstream in(full_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path path;
};

// The host services over a directory of image files, a fixed clock and a screen bitmap.
class TEST_HOST : public HOST_SERVICES {
  public:
    explicit TEST_HOST(std::string directory) : application_path(std::move(directory)) {}
    std::string get_application_path() override { return application_path; }
    void get_local_time(int32_t out[8]) override {
        for (int i = 0; i < 8; i++)
            out[i] = local_time[i];
    }
    uint16_t* get_screen_line(int32_t y) override { return screen[y]; }

    std::string application_path;
    int32_t local_time[8] = {2024, 3, 6, 3, 14, 30, 5, 0};
    uint16_t screen[32][120] = {};
};
