#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/menu/menu_bar.h"

// What the menu commands act on: the running machine with its captures and paste, the window's
// screen modes and the dialogs. The desktop program implements it over its HOST and window;
// tests implement it with doubles.
class COMMAND_TARGET {
  public:
    virtual ~COMMAND_TARGET() = default;
    // False before the machine is created and after the close sequence.
    virtual bool has_host() = 0;
    virtual MENU_STATE menu_state() = 0;
    virtual void mute_sound_output() = 0;
    // Machine reset (when there is a machine), then a restarted capture clock: the next shown
    // frame of a running video capture is written at once.
    virtual void reset() = 0;
    // The ROM images read again from their files and the machine started afresh with them (a
    // reset keeps what was written into the BASIC area); a target without it ignores it.
    virtual void cold_start() {}
    virtual void apply_config() = 0;
    // The tape operations report their own failures.
    virtual void play_tape(const std::string& path) = 0;
    virtual void rec_tape(const std::string& path) = 0;
    virtual void close_tape() = 0;
    virtual void rewind_tape() {}
    // Video capture at fps with the options dialog, then the sound capture, then the capture
    // intervals for fps and a restarted capture clock.
    virtual void start_screen_capture(int fps) = 0;
    // Video capture stop, then sound capture stop.
    virtual void stop_screen_capture() = 0;
    virtual void start_sound_capture() = 0;
    virtual void stop_sound_capture() = 0;
    virtual void set_screen_mode(int mode) = 0;
    virtual void start_paste() = 0;
    virtual void stop_paste() = 0;
    // The close sequence: machine gone, settings saved, full screen left, window closed.
    virtual void close() = 0;
    virtual std::optional<std::string> choose_tape_path(bool for_recording) = 0;
    // Shows the debugger's window, opening it first when it is not open.
    virtual void open_debugger() = 0;
    // The additions of this program; a target without them ignores them.
    virtual void set_paused(bool) {}
    virtual void set_look(SCREEN_LOOK) {}
    // Asks for a file name and saves the display as a PNG at the current scale and look.
    virtual void save_screenshot() {}
    virtual void show_about() {}
    // Help > Keyboard.
    virtual void show_keyboard_help() {}
    // Tools > Load binary...: a file's bytes into RAM at an address the user gives.
    virtual void load_binary() {}
    // Save states; each reports its own failures. A target without them ignores the commands.
    virtual void save_state_dialog() {}
    virtual void load_state_dialog() {}
    virtual void quick_save(int /*slot*/) {}
    virtual void quick_load(int /*slot*/) {}
    virtual void set_keep_machine(bool /*on*/) {}
    // Text in and out; a target without them ignores the commands.
    virtual void set_fast_paste(bool /*on*/) {}
    virtual void set_letters_as_typed(bool /*on*/) {}
    virtual void type_text_dialog() {}
    virtual void copy_screen_text() {}
    virtual void save_transcript_dialog() {}
    // The machine one step back and input recordings; a target without them ignores them.
    virtual void undo() {}
    virtual void record_inputs() {}
    virtual void play_inputs() {}
    virtual void stop_inputs() {}
};

// The screen mode that leaves full screen for the window as it was before it (its mode and the
// size the user gave it), for the Alt+Enter toggle.
constexpr int window_as_before = -1;

// Carries out one command of the menu bar (or 104, Alt+Enter); unknown identifiers do nothing.
void run_command(int32_t id, COMMAND_TARGET& target);

// Plays a tape chosen without the dialog (dropped on the window, named on the command line) as
// Tape > Play plays the dialog's choice: a path that can be a tape goes to the top of the recent
// list first; one that cannot is refused by the play itself.
void play_tape_file(COMMAND_TARGET& target, const std::string& path);
