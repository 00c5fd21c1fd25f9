#pragma once

#include <cstdint>
#include <string>

class DEVICE;
class HOST_SERVICES;
class EVENT;
class BEEP;
class Z80;
class IO;
class MEMORY;

// The assembly: creates, wires, initializes and owns the devices, and is the host's only way
// into the emulation.
class MACHINE {
  public:
    explicit MACHINE(HOST_SERVICES* host);
    MACHINE(const MACHINE&) = delete;
    MACHINE& operator=(const MACHINE&) = delete;
    ~MACHINE();

    void release();
    void reset();
    void apply_config();
    void run_frame();

    void register_event(DEVICE* device, int32_t event_id, int32_t delay_us, bool repeat,
                        int32_t* slot);
    void cancel_event(int32_t slot);
    void register_frame_event(DEVICE* device);
    void register_line_event(DEVICE* device);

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

    HOST_SERVICES* host;
    EVENT* event = nullptr;
    BEEP* beep = nullptr;
    Z80* cpu = nullptr;
    IO* io = nullptr;
    MEMORY* memory = nullptr;
    DEVICE* placeholder = nullptr;
    DEVICE* first_device = nullptr;
    DEVICE* last_device = nullptr;
};
