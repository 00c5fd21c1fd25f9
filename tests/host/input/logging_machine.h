#pragma once

#include <cstdio>
#include <string>

#include "host/input/keyboard.h"

// Logs the host key codes it gets as "d41" (press) and "u41" (release), with " |" between
// frames that delivered something, and follows the machine's kana and graph modes.
struct LOGGING_MACHINE : KEY_MACHINE {
    std::string log;
    bool kana = false;
    bool graph = false;

    void press_key(int32_t code) override {
        add('d', code);
        if (code == 0xf2) {
            graph = kana ? false : graph;
            kana = !kana;
        } else if (code == 0x12) {
            kana = graph ? false : kana;
            graph = !graph;
        }
    }
    void release_key(int32_t code) override { add('u', code); }
    bool kana_mode() const override { return kana; }
    bool graph_mode() const override { return graph; }

    void add(char sign, int32_t code) {
        char step[8];
        std::snprintf(step, sizeof step, "%c%02x", sign, unsigned(code));
        if (!log.empty()) log += ' ';
        log += step;
    }
    // Runs frames until the keyboard has handed over everything (at most limit frames).
    int run(KEYBOARD& keyboard, int limit = 100) {
        int frames = 0;
        bool delivered = false;
        while (!keyboard.idle() && frames < limit) {
            const std::size_t before = log.size();
            keyboard.run_frame(*this);
            if (log.size() != before) {
                if (delivered) log.insert(before, " |");
                delivered = true;
            }
            ++frames;
        }
        return frames;
    }
};
