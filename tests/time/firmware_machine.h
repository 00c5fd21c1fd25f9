#pragma once

#include "common/config.h"
#include "device/host_services.h"
#include "x07/machine.h"

#include <cstring>
#include <string>

// The whole machine on the open firmware (or the images of another folder), with a fixed clock.
struct FIRMWARE_MACHINE : HOST_SERVICES {
    explicit FIRMWARE_MACHINE(std::string images = X07_FIRMWARE_DIR "/")
        : folder(std::move(images)) {}
    ~FIRMWARE_MACHINE() override { machine.release(); }
    std::string get_application_path() override { return folder; }
    void get_local_time(int32_t out[8]) override {
        const int32_t fixed[8] = {2025, 1, 2, 4, 10, 20, 30, 0};
        std::memcpy(out, fixed, sizeof fixed);
    }
    uint16_t* get_screen_line(int32_t y) override { return screen[y]; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            machine.run_frame();
    }
    // Capitals, digits, blanks and returns, a key at a time.
    void type(const std::string& text) {
        for (char c : text) {
            const int key = c == '\r' ? 0x0D : c;
            machine.key_down(key);
            frames(2);
            machine.key_up(key);
            frames(2);
        }
    }

    // A key pressed with shift held: the BASIC's shift+F3 types SAVE", shift+F4 LOAD".
    void shifted(int key) {
        machine.key_down(vk_shift);
        machine.key_down(key);
        frames(2);
        machine.key_up(key);
        machine.key_up(vk_shift);
        frames(2);
    }
    static constexpr int vk_shift = 0x10, vk_f3 = 0x72, vk_f4 = 0x73;

    std::string folder;
    uint16_t screen[32][120] = {};
    MACHINE machine{(set_default_config(), this)};
};
