#pragma once

#include "machine/device.h"

#include <cstdint>
#include <string>

// Ports F0 to F7 and the sub-processor. (Skeleton.)
class IO : public DEVICE {
  public:
    IO(MACHINE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    void draw_screen() {}
    void key_down(int32_t) {}
    void key_up(int32_t) {}
    bool play_tape(const std::string&) { return false; }
    bool rec_tape(const std::string&) { return false; }
    bool close_tape() { return true; }

    DEVICE* beeper = nullptr;
    DEVICE* processor = nullptr;
    DEVICE* memory = nullptr;
    int32_t beeper_gate_signal = 0;
    int32_t beeper_tone_signal = 3;
    int32_t message_interrupt = 1;
    int32_t tape_interrupt = 2;
    uint8_t* ram = nullptr;
};
