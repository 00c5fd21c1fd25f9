/*
 * Joins the window, the machine, its loop and the menu commands into the running program. The
 * constructor loads the settings, ties the window's callbacks to this object, shows the window and
 * only then creates the HOST. host is therefore null early on and again after closing, and the
 * code that uses it tests for that. A close request that arrives during a mode change or a modal
 * dialog is noted in close_pending and tried again once the window has handled its messages.
 */
#include "host/qt/desktop_program.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "common/config.h"
#include "host/menu/menu_commands.h"

namespace {

// The settings are read first thing, before the window exists.
std::string load_settings(const std::string& directory) {
    // Called from a member initialiser, so the record is filled before the constructor body asks
    // for the startup mode.
    load_config(directory);
    return directory;
}

} // namespace

DESKTOP_PROGRAM::DESKTOP_PROGRAM(const std::string& dir, std::vector<std::string> image_folders)
    : directory(load_settings(dir)) {
    window.command = [this](int32_t id) { run_command(id, *this); };
    window.menu_state = [this] { return menu_state(); };
    window.mute = [this] { mute_sound_output(); };
    window.close_requested = [this] { close(); };
    // The retry may be put off again, for instance when another dialog is open by then.
    window.messages_handled = [this] {
        if (close_pending) close();
    };
    window.view_resized = [this](int w, int h) {
        // The full-screen window gets its size from the window system, possibly late.
        if (host && window_mode.full_screen) host->set_view_size(w, h);
    };
    // Looked up at each call, since a stored pointer would dangle once host is destroyed.
    window.keyboard = [this] { return host ? &host->keyboard : nullptr; };
    window.file_dropped = [this](const std::string& path) { play_tape_file(*this, path); };
    window.show();

    // The stored screen mode is applied as its menu command once the loop runs.
    if (int mode = WINDOW_MODE::startup_mode(); mode != 0)
        QTimer::singleShot(0, &window,
                           [this, mode] { run_command(command::window_x1 + mode, *this); });

    PLATFORM platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    host = std::make_unique<HOST>(platform, directory, std::move(image_folders));
    // The loop holds a bare pointer, so it must be cleared before host is reset, as the destructor
    // and close() both do.
    loop.host = host.get();
    host->set_view_size(WINDOW_MODE::client_width[0], WINDOW_MODE::client_height[0]);
}

DESKTOP_PROGRAM::~DESKTOP_PROGRAM() {
    // The debugger window and the loop's pointer go before the machine. After close() these are
    // already empty and the resets do nothing.
    debugger_window.reset();
    loop.host = nullptr;
    host.reset();
}

MENU_STATE DESKTOP_PROGRAM::menu_state() {
    MENU_STATE state;
    state.host = host != nullptr;
    state.full_screen = window_mode.full_screen;
    if (host) {
        state.pasting = host->pasting();
        state.recording_video = host->recording_video();
        state.capturing_sound = host->capturing_sound();
    }
    return state;
}

void DESKTOP_PROGRAM::mute_sound_output() {
    if (host) host->mute_sound_output();
}

void DESKTOP_PROGRAM::reset() {
    loop.reset_machine();
    if (debugger_window) debugger_window->refresh();
}

void DESKTOP_PROGRAM::start_screen_capture(int fps) {
    mute_sound_output(); // the options dialog holds the frames
    loop.start_recording(fps);
}

std::optional<std::string> DESKTOP_PROGRAM::choose_tape_path(bool for_recording) {
    // No frames run while the dialog is open: the sound would repeat its buffer.
    mute_sound_output();
    return desktop.choose_tape_path(for_recording);
}

void DESKTOP_PROGRAM::set_screen_mode(int mode) {
    // While this is set, close() only notes the request, so host cannot be destroyed under a mode
    // change that is still using it.
    changing_mode = true;
    window_mode.set_screen_mode(mode, host.get());
    changing_mode = false;
}

void DESKTOP_PROGRAM::show_keyboard_help() {
    // Created at the first request and reused later; raising and activating it also brings forward
    // a page that is already open.
    if (!keyboard_page) keyboard_page = new KEYBOARD_PAGE(&window);
    keyboard_page->show();
    keyboard_page->raise();
    keyboard_page->activateWindow();
}

void DESKTOP_PROGRAM::close() {
    if (window.destroyed() || closing) return;
    if (changing_mode) {
        close_pending = true;
        return;
    }
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        // Rejecting only asks the dialog to end. The code that opened it still has to return, so
        // the teardown waits for a later call.
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        close_pending = true;
        return;
    }
    // Set before the teardown, so a further close request raised by the steps below returns at the
    // top.
    closing = true;
    close_pending = false;
    desktop.set_closing();
    debugger_window.reset();
    // Finishes the captures ("video.avi", "sound.wav") and lets go of the tape.
    loop.host = nullptr;
    host.reset();
    // A failed save is reported but does not stop the close.
    if (!save_config(directory))
        desktop.report_error("The settings could not be saved to " + config_file_name(directory) +
                             ".");
    window_mode.leave_full_screen();
    window.destroy();
}
