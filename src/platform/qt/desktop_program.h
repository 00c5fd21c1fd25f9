#pragma once

#include <memory>
#include <string>

#include "common/folders.h"
#include "common/ini_file.h"
#include "host/host.h"
#include "host/main_loop.h"
#include "host/menu/menu_dispatch.h"
#include "host/status_line.h"
#include "host/window_mode.h"
#include "platform/qt/debugger_window.h"
#include "platform/qt/keyboard_page.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/sdl_sound.h"

// The desktop program: the main window with its menus over one HOST, and the main loop that
// runs them. Start-up loads the settings (x07.cfg, and x07.ini for what x07.cfg has no room
// for), opens the window, creates the HOST, says once in the window when a ROM image is missing
// or wrong, and applies the stored screen mode and window size once the loop runs; close() is
// the close sequence.
class DESKTOP_PROGRAM : public COMMAND_TARGET {
  public:
    // The folders of the settings, captures and ROM images.
    explicit DESKTOP_PROGRAM(const FOLDERS& folders);
    // Everything in one folder, as for a copy beside its files.
    explicit DESKTOP_PROGRAM(const std::string& directory);
    ~DESKTOP_PROGRAM() override;

    // Runs until the window is closed.
    void run() { loop.run(); }

    // COMMAND_TARGET.
    bool has_host() override { return host != nullptr; }
    MENU_STATE menu_state() override;
    void mute_sound_output() override;
    void reset() override;
    // These run only while the HOST exists (the command table sees to it).
    void apply_config() override { host->apply_config(); }
    // The folder of a tape that opened is where the next tape dialog starts.
    void play_tape(const std::string& path) override;
    void rec_tape(const std::string& path) override;
    void close_tape() override { host->close_tape(); }
    void rewind_tape() override { host->rewind_tape(); }
    void start_screen_capture(int fps) override;
    void stop_screen_capture() override { loop.stop_recording(); }
    void start_sound_capture() override { host->start_sound_capture(); }
    void stop_sound_capture() override { host->stop_sound_capture(); }
    void start_paste() override { host->start_paste(); }
    void stop_paste() override { host->stop_paste(); }
    void set_screen_mode(int mode) override;
    // While a dialog of a command runs (its command is still inside the HOST), the dialog is
    // cancelled and the close sequence waits until the command has returned; so it does while
    // the window waits for the window system to make it full screen.
    void close() override;
    std::optional<std::string> choose_tape_path(bool for_recording) override;
    // Tools > Debugger (desktop_debugger.cpp): the window beside the screen.
    void open_debugger() override;
    void set_paused(bool on) override { loop.hold(HOLD::pause, on); }
    void set_look(SCREEN_LOOK look) override { window.view()->set_look(look); }
    void save_screenshot() override;
    void show_about() override;
    void show_keyboard_help() override;

    // The status line from the machine's and the program's state.
    STATUS status();

    // x07.ini beside x07.cfg.
    std::string ini_path() const { return folders.settings + "x07.ini"; }

    const FOLDERS folders;

    // Save states (desktop_states.cpp).
    void save_state_dialog() override;
    void load_state_dialog() override;
    void quick_save(int slot) override;
    void quick_load(int slot) override;
    void set_keep_machine(bool on) override;
    // A state file named on the command line.
    void load_state_file(const std::string& path);
    // A file dropped on the window: a state file is loaded, any other is played as a tape.
    void open_dropped_file(const std::string& path);

    MAIN_WINDOW window;
    QT_CLOCK clock;
    SDL_SOUND sound;
    QT_DESKTOP desktop{&window};
    WINDOW_MODE window_mode{&window};
    MAIN_LOOP loop{&clock, &window};
    std::unique_ptr<HOST> host;
    // While open, it holds the loop when the machine stops; it goes before the HOST.
    std::unique_ptr<DEBUGGER_WINDOW> debugger_window;

  private:
    void restore_window_size();
    std::string save_ini();

    INI_FILE ini;
    std::string screenshot_folder; // where the last screenshot went
    std::string note;              // the status line's passing note, until note_until
    uint32_t note_until = 0;

    // The machine kept by the last run, at start; into x07.state, at the close (what went wrong,
    // or empty).
    void resume_machine();
    std::string keep_machine_on_exit();
    // Each says what it did in the status line; false when it failed (already reported).
    bool save_state_to(const std::string& path, const std::string& what);
    bool load_state_from(const std::string& path, const std::string& what);
    // A passing note in the status line.
    void show_note(const std::string& text);

    bool keep_machine = true;
    bool closing = false;
    bool close_pending = false;
    bool changing_mode = false;
    KEYBOARD_PAGE* keyboard_page = nullptr; // owned by the window once shown
};
