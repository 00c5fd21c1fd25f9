#include "platform/qt/desktop_program.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QTimer>

#include "common/config.h"
#include "host/about_text.h"
#include "host/capture/screenshot.h"
#include "host/image_message.h"
#include "host/menu/menu_commands.h"
#include "x07/machine.h"

namespace {

// Keys of x07.ini.
constexpr const char* look_key = "screen_look";
constexpr const char* width_key = "window_width";
constexpr const char* height_key = "window_height";
constexpr const char* tape_folder_key = "tape_folder";
constexpr const char* screenshot_folder_key = "screenshot_folder";
constexpr int largest_view = 16384;

// The settings are read first thing, before the window exists.
FOLDERS load_settings(const FOLDERS& folders) {
    load_config(folders.settings);
    return folders;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

DESKTOP_PROGRAM::DESKTOP_PROGRAM(const std::string& directory)
    : DESKTOP_PROGRAM(find_folders(directory, false, {})) {}

DESKTOP_PROGRAM::DESKTOP_PROGRAM(const FOLDERS& where)
    : folders(load_settings(where)),
      storage(folders.settings, folders.images.empty() ? folders.settings : folders.images.front()),
      session(PLATFORM{&clock, &window, &sound, &desktop}, *this, storage, folders.captures,
              folders.images) {
    std::string ini_error;
    ini.load(ini_path(), ini_error);
    window.command = [this](int32_t id) { run_command(id, session); };
    window.menu_state = [this] { return session.menu_state(); };
    window.mute = [this] { session.mute_sound_output(); };
    window.close_requested = [this] { close(); };
    window.messages_handled = [this] {
        if (close_pending) close();
        if (session.host) window.set_status(status_text(session.status()));
        session.keep_in_background();
    };
    window.view_resized = [this](int w, int h) {
        // The full-screen window gets its size from the window system, possibly late; a window
        // the user resizes shows the display at the largest whole magnification that fits.
        if (session.host) session.host->set_view_size(w, h);
    };
    window.keyboard = [this] { return session.host ? &session.host->keyboard : nullptr; };
    window.shortcut = [this](const SHORTCUT& key, bool down, bool repeat) {
        return session.shortcut(key, down, repeat);
    };
    window.keys_lost = [this] { session.keys_lost(); };
    window.file_dropped = [this](const std::string& path) { session.open_file(path); };
    window.view()->set_look(
        look_from_name(ini.get_string(look_key, "")).value_or(SCREEN_LOOK::plain));
    desktop.tape_folder = ini.get_string(tape_folder_key, "");
    window.show();

    // The stored screen mode is applied as its menu command once the loop runs, then the size
    // the window had.
    QTimer::singleShot(0, &window, [this, mode = WINDOW_MODE::startup_mode()] {
        if (mode != 0) run_command(command::window_x1 + mode, session);
        restore_window_size();
    });

    session.start();
    std::string folder_error;
    if (folders.installed && !folders.create(folder_error)) desktop.report_error(folder_error);
    if (!ini_error.empty()) desktop.report_error(ini_error);
    session.resume_machine();
    window.set_status(status_text(session.status()));
}

DESKTOP_PROGRAM::~DESKTOP_PROGRAM() {
    control_server.reset();
    debugger_window.reset();
    session.stop();
    // The window outlives the session: its last events (the focus going) reach nothing.
    window.command = nullptr;
    window.menu_state = nullptr;
    window.close_requested = nullptr;
    window.mute = nullptr;
    window.messages_handled = nullptr;
    window.view_resized = nullptr;
    window.keyboard = nullptr;
    window.shortcut = nullptr;
    window.keys_lost = nullptr;
    window.file_dropped = nullptr;
}

void DESKTOP_PROGRAM::machine_started() {
    // The machine shows its display in the view as it is now: at the start, the first window's
    // (240 x 64, or wider where the menus need it).
    session.host->set_view_size(window.client_width(), window.client_height());
    const std::string images =
        image_message(session.host->machine->image_warnings(), folders.images, folders.installed);
    if (!images.empty()) window.show_message(images);
}

void DESKTOP_PROGRAM::machine_changed() {
    if (debugger_window) debugger_window->refresh();
}

void DESKTOP_PROGRAM::machine_replacing() {
    // The control protocol's waits and the debugger's window are on the machine that goes.
    if (control_server) control_server->machine_replacing();
    debugger_window.reset();
    session.loop.hold(HOLD::debugger, false);
}

void DESKTOP_PROGRAM::tape_opened(const std::string& path) {
    desktop.tape_folder = folder_of(path);
}

void DESKTOP_PROGRAM::restore_window_size() {
    if (window_mode.full_screen) return;
    const int w = ini.get_int(width_key, 0, 120, largest_view);
    const int h = ini.get_int(height_key, 0, 32, largest_view);
    if (w == 0 || h == 0) return;
    window.set_client_size(w, h);
    if (session.host) session.host->set_view_size(w, h);
}

void DESKTOP_PROGRAM::fill_menu_state(MENU_STATE& state) {
    state.full_screen = window_mode.full_screen;
    state.look = window.view()->look();
}

void DESKTOP_PROGRAM::save_screenshot() {
    if (screenshot_folder.empty())
        screenshot_folder = ini.get_string(screenshot_folder_key, folders.captures);
    const std::string folder = screenshot_folder;
    const std::string name =
        "x07-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString() + ".png";
    std::optional<std::string> path = desktop.choose_screenshot_path(folder, name);
    if (!path || !session.host) return;
    screenshot_folder = folder_of(*path);
    std::string error;
    if (!::save_screenshot(session.host->bitmap(), session.host->view().scale, *path, error,
                           window.view()->look()))
        desktop.report_error(error);
}

void DESKTOP_PROGRAM::show_about() {
    desktop.show_about(about_text(folders));
}

// Writes x07.ini with what this run leaves behind; the reason when it cannot be written. The
// file is read again first: other parts of the program change their keys in it as they go.
std::string DESKTOP_PROGRAM::save_ini() {
    std::string error;
    INI_FILE current;
    if (current.load(ini_path(), error)) ini = current;
    error.clear();
    ini.set(look_key, look_name(window.view()->look()));
    if (!window_mode.full_screen) {
        ini.set_int(width_key, window.client_width());
        ini.set_int(height_key, window.client_height());
    }
    if (!desktop.tape_folder.empty()) ini.set(tape_folder_key, desktop.tape_folder);
    if (!screenshot_folder.empty()) ini.set(screenshot_folder_key, screenshot_folder);
    ini.save(ini_path(), error);
    return error;
}

void DESKTOP_PROGRAM::set_screen_mode(int mode) {
    changing_mode = true;
    window_mode.set_screen_mode(mode, session.host.get());
    changing_mode = false;
}

void DESKTOP_PROGRAM::show_keyboard_help() {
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
        if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
        close_pending = true;
        return;
    }
    closing = true;
    close_pending = false;
    desktop.set_closing();
    control_server.reset();
    debugger_window.reset();
    // Everything that fails on the way is told in one message.
    std::string failures = session.keep_machine_now();
    // Finishes the captures ("video.avi", "sound.wav") and lets go of the tape.
    session.stop();
    session.forget_speed_for_this_run();
    if (!save_config(folders.settings))
        failures += (failures.empty() ? "" : "\n") +
                    std::string("The settings could not be saved to ") +
                    config_file_name(folders.settings) + ".";
    if (std::string error = save_ini(); !error.empty())
        failures += (failures.empty() ? "" : "\n") + error;
    if (!failures.empty()) desktop.report_error(failures);
    window_mode.leave_full_screen();
    window.destroy();
}
