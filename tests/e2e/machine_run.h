#pragma once

#include "screen_dots.h"

#include "host/host.h"
#include "platform/headless/headless_platform.h"

#include <memory>
#include <string>
#include <vector>

class IO;

// The screen as four lines of text.
using SCREEN = std::array<std::string, text_lines>;

// The open firmware's images (OPEN X-07 BASIC and the font), as built.
std::string firmware_dir();

// One run of x07-headless with the open firmware (--rom-dir is added).
struct HEADLESS_RUN {
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};
HEADLESS_RUN run_headless(const std::vector<std::string>& arguments);
// The same with the images of another folder.
HEADLESS_RUN run_headless_on(const std::string& rom_dir, const std::vector<std::string>& arguments);

// Splits what --print-text writes into its lines; false when it is not 4 lines.
bool split_print_text(const std::string& text, SCREEN& screen);

// The machine in this process, with the open firmware, for what x07-headless does not do: keys
// held down together at chosen frames, and a look into the machine's devices.
class LIVE_MACHINE {
  public:
    explicit LIVE_MACHINE(const std::string& rom_dir = firmware_dir());
    ~LIVE_MACHINE();

    void run(int frames);
    // Types the text through the paste and runs until it is typed.
    void type(const std::string& text);
    // Host keys (Windows virtual-key codes).
    void key_down(int key);
    void key_up(int key);
    // Presses a key, holds it for 4 frames, releases it and runs one frame more.
    void press(int key);
    bool play_tape(const std::string& path) { return host->play_tape(path); }
    // The machine's reset (its RAM is kept), and a second to start again.
    void reset();
    // The screen read through the font in use.
    SCREEN text();
    IO& io();
    MACHINE& machine() { return *host->machine; }

  private:
    MANUAL_CLOCK clock;
    RECORDING_WINDOW window;
    MEMORY_SOUND sound;
    HEADLESS_DESKTOP desktop;
    std::unique_ptr<HOST> host;
};

// A fresh, empty directory for the files of one test.
std::string scratch_dir();
