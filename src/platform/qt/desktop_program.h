#pragma once

#include <memory>
#include <string>

#include "app/file_storage.h"
#include "app/front.h"
#include "app/session.h"
#include "app/session_control.h"
#include "common/folders.h"
#include "common/ini_file.h"
#include "host/window_mode.h"
#include "platform/qt/control_server.h"
#include "platform/qt/debugger_window.h"
#include "platform/qt/keyboard_page.h"
#include "platform/qt/main_window.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/sdl_sound.h"

// The desktop program: the main window with its menus over one SESSION, and the main loop that
// runs them. Start-up loads the settings (x07.cfg, and x07.ini for what x07.cfg has no room
// for), opens the window, starts the session's machine, says once in the window when a ROM
// image is missing or wrong, resumes the kept machine, and applies the stored screen mode and
// window size once the loop runs; close() is the close sequence. The program is the session's
// FRONT: its questions, messages and window commands go to the window and its dialogs.
class DESKTOP_PROGRAM : public FRONT {
  public:
    // The folders of the settings, captures and ROM images.
    explicit DESKTOP_PROGRAM(const FOLDERS& folders);
    // Everything in one folder, as for a copy beside its files.
    explicit DESKTOP_PROGRAM(const std::string& directory);
    ~DESKTOP_PROGRAM() override;

    // Runs until the window is closed.
    void run() { session.loop.run(); }

    // FRONT.
    bool ask(const std::string& question) override { return desktop.ask(question); }
    void tell(const std::string& message) override { desktop.report_error(message); }
    std::optional<std::string> choose_state_path(bool for_saving) override {
        return desktop.choose_state_path(for_saving);
    }
    std::optional<std::string> choose_text_path(bool for_saving) override {
        return desktop.choose_text_path(for_saving);
    }
    void copy_text(const std::string& text) override { desktop.copy_text(text); }
    std::optional<std::string> choose_recording_path(bool for_saving) override {
        return desktop.choose_recording_path(for_saving);
    }
    std::optional<std::string> choose_tape_path(bool for_recording) override {
        return desktop.choose_tape_path(for_recording);
    }
    // Tools > Load binary... (desktop_control.cpp): a file dialog, then the address.
    std::optional<BINARY_CHOICE> choose_binary() override;
    void fill_menu_state(MENU_STATE& state) override;
    void set_screen_mode(int mode) override;
    void set_look(SCREEN_LOOK look) override { window.view()->set_look(look); }
    void save_screenshot() override;
    void show_about() override;
    void show_keyboard_help() override;
    // Tools > Debugger (desktop_debugger.cpp): the window beside the screen.
    void open_debugger() override;
    // While a dialog of a command runs (its command is still inside the session), the dialog
    // is cancelled and the close sequence waits until the command has returned; so it does
    // while the window waits for the window system to make it full screen.
    void close() override;
    void machine_started() override;
    void machine_changed() override;
    void machine_replacing() override;
    // The folder of a tape that opened is where the next tape dialog starts.
    void tape_opened(const std::string& path) override;
    void status_changed() override { window.set_status(status_text(session.status())); }

    // x07 --control-port N (desktop_control.cpp): the control protocol on 127.0.0.1 at port
    // (0: a free one); false with the reason.
    bool listen_for_control(int port, std::string& error);

    // x07.ini beside x07.cfg.
    std::string ini_path() const { return folders.settings + "x07.ini"; }

    const FOLDERS folders;

    MAIN_WINDOW window;
    QT_CLOCK clock;
    SDL_SOUND sound;
    QT_DESKTOP desktop{&window};
    WINDOW_MODE window_mode{&window};
    FILE_STORAGE storage;
    SESSION session;
    // While open, it holds the loop when the machine stops; it goes before the machine.
    std::unique_ptr<DEBUGGER_WINDOW> debugger_window;
    // The control protocol's clients, while --control-port is given; they go before the
    // debugger's window and the machine.
    SESSION_CONTROL control_target{session};
    std::unique_ptr<CONTROL_SERVER> control_server;

  private:
    void restore_window_size();
    std::string save_ini();

    INI_FILE ini;
    std::string screenshot_folder; // where the last screenshot went
    bool closing = false;
    bool close_pending = false;
    bool changing_mode = false;
    KEYBOARD_PAGE* keyboard_page = nullptr; // owned by the window once shown
};
