/*
 * Gives each host test its own temporary directory and a set of headless devices, and reads
 * written files back as bytes and little-endian numbers. SetUp makes the directory, resets the
 * shared configuration and points the platform at the devices; no HOST exists until the test calls
 * make_host or start_loop, so a test can change the setup first. LoopTest adds a main loop whose
 * time comes from the manual clock.
 */
#pragma once

#include "common/config.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "platform/headless/headless_platform.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Little helpers to read files back.
inline std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
inline uint32_t le32(const std::vector<uint8_t>& b, std::size_t at) {
    // The bytes promote to int, so the top one is cast before its shift to keep a value of 0x80 or
    // more out of the sign bit; at + 3 must lie inside b.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline uint16_t le16(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline std::string fourcc(const std::vector<uint8_t>& b, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

// A HOST on the headless platform in a temporary application directory without ROM images.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/x07-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        set_default_config();
        platform.clock = &clock;
        platform.window = &window;
        platform.sound = &sound;
        platform.desktop = &desktop;
    }
    void TearDown() override {
        // The HOST goes before the directory it was given.
        host.reset();
        std::filesystem::remove_all(dir);
    }
    void make_host() { host = std::make_unique<HOST>(platform, dir); }

    std::string dir;
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    PLATFORM platform;
    std::unique_ptr<HOST> host;
};

// A HOST driven by the main loop on the manual clock, started at the given time.
class LoopTest : public HostTest {
  protected:
    void start_loop(uint32_t now) {
        make_host();
        loop = std::make_unique<MAIN_LOOP>(&clock, &window);
        loop->host = host.get();
        clock.now = now;
        loop->start();
    }
    void run_frames(int n) {
        for (int i = 0; i < n; i++)
            loop->run_frame();
    }
    std::unique_ptr<MAIN_LOOP> loop;
};
