#pragma once

#include "device/machine_base.h"
#include "x07/machine_face.h"
#include "x07/screen_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DEVICE;
class MACHINE_OBSERVER;
class HOST_SERVICES;
class BEEP;
class Z80;
class IO;
class MEMORY;
class TRANSCRIPT;

// What became of a state given to the machine.
struct STATE_RESULT {
    bool loaded = false;       // (for a check: would load)
    std::string error;         // why it was refused
    bool other_images = false; // it was saved with ROM or font images other than these
    bool declined = false;     // not loaded: saved with other images, which the caller refused
    // What the user should be told of a state that did load: a tape that could not be reopened,
    // a recording in use that could not be written out.
    std::vector<std::string> notes;
    explicit operator bool() const { return loaded; }
};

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
    int32_t take_sound(int16_t* out, int32_t max);
    // The samples the last run_frame made, in emulated time.
    const std::vector<int16_t>& frame_sound() const { return made_sound; }
    void key_down(int32_t code);
    void key_up(int32_t code);
    // The tape operations tell the caller whether the file could be opened, and whether a
    // recording being closed was written out completely.
    bool play_tape(const std::string& path);
    bool rec_tape(const std::string& path);
    bool close_tape();
    // True once a part of the recording in progress could not be written to its file.
    bool tape_write_failed() const;
    // The tape in use goes by this name from now on (in saved states): a recording made into
    // a temporary file is saved under the name it will have.
    void name_tape(const std::string& path);
    // What the host shows of the machine (machine_face.cpp), and its lock modes alone.
    MACHINE_FACE face() const;
    bool kana_lock() const;
    bool graph_lock() const;
    // The character each cell of the display shows (screen_text.h), and CRC-32s of the display
    // memory and of each ROM image as loaded ("BASIC.ROM", "FONT.ROM", "TV.ROM", "APP.ROM").
    SCREEN_CODES screen_codes() const;
    uint32_t display_checksum() const;
    std::array<std::pair<const char*, uint32_t>, 4> image_checksums() const;
    // The lines leaving the top of the display go to this transcript from now on (not owned;
    // nullptr: none).
    void attach_transcript(TRANSCRIPT* transcript);
    // One line for each of "BASIC.ROM" and "FONT.ROM" that was missing, unreadable, empty, short
    // or longer than its area when the machine was built, naming the file looked for (the
    // machine runs with the fill all the same).
    std::vector<std::string> image_warnings() const;

    // Save states (machine_state.cpp): the whole machine as bytes, and back.
    std::vector<uint8_t> save_state() const;
    // Loads a state, or refuses it and leaves the machine exactly as it was: every section is
    // read into a scratch copy and checked against what the running machine relies on, and the
    // copy takes effect only when all of it holds. The tape is reopened last; its troubles do
    // not refuse the state but are told in the result's notes. A state saved with other images
    // is loaded only when accept_other_images (asked once the state has passed its checks, before
    // anything changes) says yes, or when none is given.
    STATE_RESULT load_state(const uint8_t* bytes, std::size_t size,
                            const std::function<bool()>& accept_other_images = {});
    STATE_RESULT load_state(const std::vector<uint8_t>& bytes,
                            const std::function<bool()>& accept_other_images = {}) {
        return load_state(bytes.data(), bytes.size(), accept_other_images);
    }
    // The verdict load_state would give, without loading anything (no tape is opened: notes stay
    // empty).
    STATE_RESULT check_state(const uint8_t* bytes, std::size_t size) const;
    STATE_RESULT check_state(const std::vector<uint8_t>& bytes) const {
        return check_state(bytes.data(), bytes.size());
    }
    // CRC-32 of the ROM and font images as they were loaded.
    uint32_t image_checksum() const;
    // The same through files; a save goes through a temporary, so a failure keeps the old file.
    // A file that cannot be read is refused with the reason; a refused state's reason names the
    // file.
    bool save_state_file(const std::string& path, std::string* error) const;
    STATE_RESULT load_state_file(const std::string& path);

    // Observers are told in the order added; not owned.
    void add_observer(MACHINE_OBSERVER* observer);
    void remove_observer(MACHINE_OBSERVER* observer);

    HOST_SERVICES* host;
    BEEP* beep = nullptr;
    Z80* cpu = nullptr;
    IO* io = nullptr;
    MEMORY* memory = nullptr;
    DEVICE* placeholder = nullptr;

  private:
    bool open_tape(const std::string& path, bool recording);

    std::vector<MACHINE_OBSERVER*> observers;
    std::vector<int16_t> made_sound;
};
