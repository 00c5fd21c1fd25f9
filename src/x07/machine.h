#pragma once

#include "device/machine_base.h"

#include <cstdint>
#include <string>
#include <vector>

class DEVICE;
class HOST_SERVICES;
class BEEP;
class Z80;
class IO;
class MEMORY;

// The assembly: creates, wires, initializes and owns the devices, and is the host's only way
// into the emulation.
class MACHINE : public MACHINE_BASE {
  public:
    explicit MACHINE(HOST_SERVICES* host);

    void release();
    void reset();
    void apply_config();
    // False when a debugger's break cut the frame short; the next call goes on from there.
    bool run_frame();

    void draw_screen();
    void initialize_sound(int32_t rate, int32_t samples);
    int16_t* create_sound(int32_t count, bool flush);
    void key_down(int32_t code);
    void key_up(int32_t code);
    // The tape operations tell the caller whether the file could be opened, and whether a
    // recording being closed was written out completely.
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    bool close_tape();
    // True once a part of the recording in progress could not be written to its file.
    bool tape_write_failed() const;
    // One line for each of "BASIC.ROM" and "FONT.ROM" that was missing, unreadable, empty, short
    // or longer than its area when the machine was built, naming the file looked for (the
    // machine runs with the fill all the same).
    std::vector<std::string> image_warnings() const;

    HOST_SERVICES* host;
    BEEP* beep = nullptr;
    Z80* cpu = nullptr;
    IO* io = nullptr;
    MEMORY* memory = nullptr;
    DEVICE* placeholder = nullptr;
};
