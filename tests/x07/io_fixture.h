#pragma once

#include "device/device.h"
#include "device/host_services.h"
#include "x07/io.h"
#include "x07/machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Host services for tests: a private temporary directory as the application path, a local time
// the test sets, and a 120 x 32 screen stored top row first.
class IO_TEST_HOST : public HOST_SERVICES {
  public:
    IO_TEST_HOST();
    ~IO_TEST_HOST() override;

    std::string get_application_path() override { return directory + "/"; }
    void get_local_time(int32_t out[8]) override;
    uint16_t* get_screen_line(int32_t y) override { return screen[y]; }

    // Writes a file into the application directory.
    void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string path(const std::string& name) const { return directory + "/" + name; }

    std::string directory;
    int32_t local_time[8] = {2024, 3, 6, 3, 14, 30, 5, 0};
    uint16_t screen[32][120] = {};
};

// Stands in for a wired partner device and records the signals it receives.
class SIGNAL_LOG : public DEVICE {
  public:
    struct SIGNAL {
        int32_t id, data, mask;
        bool operator==(const SIGNAL&) const = default;
    };
    SIGNAL_LOG() : DEVICE(nullptr, nullptr) {}
    void write_signal(int32_t id, int32_t data, int32_t mask) override {
        signals.push_back({id, data, mask});
    }
    int32_t count(int32_t id) const;
    std::vector<SIGNAL> signals;
};

// Glyph byte of the test font: every glyph differs, and bits 1 and 0 are used too so that
// drawing must ignore them. Glyph 0x41 is a hand-drawn "A".
uint8_t test_font_byte(int32_t code, int32_t row);
// Writes that font as the host's "FONT.ROM".
void write_test_font(const IO_TEST_HOST& host);

// A whole machine whose IO talks to signal logs instead of the beeper, processor and memory.
class IO_TEST : public ::testing::Test {
  protected:
    IO_TEST();
    ~IO_TEST() override;

    void out(int32_t port, int32_t value) { io->write_io8(port, value); }
    int32_t in(int32_t port) { return io->read_io8(port); }
    // Each byte through F1 with the F5 command strobe.
    void send(const std::vector<int32_t>& bytes);
    // Takes every posted reply byte, acknowledging each one.
    std::vector<int32_t> take_replies();
    bool message_waiting() { return in(0xF2) & 0x01; }
    // The dots of a cell as they should look for the given glyph.
    bool cell_shows(int32_t column, int32_t line, int32_t code) const;
    bool cell_blank(int32_t column, int32_t line) const;
    int32_t lit_dots() const;
    uint8_t dot(int32_t x, int32_t y) const { return io->display[y * 120 + x]; }

    IO_TEST_HOST host;
    std::unique_ptr<MACHINE> machine;
    IO* io = nullptr;
    SIGNAL_LOG beeper, processor, memory;
};
