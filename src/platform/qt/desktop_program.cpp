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
#include "x07/io.h"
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

DESKTOP_PROGRAM::DESKTOP_PROGRAM(const FOLDERS& where) : folders(load_settings(where)) {
    std::string ini_error;
    ini.load(ini_path(), ini_error);
    window.command = [this](int32_t id) { run_command(id, *this); };
    window.menu_state = [this] { return menu_state(); };
    window.mute = [this] { mute_sound_output(); };
    window.close_requested = [this] { close(); };
    window.messages_handled = [this] {
        if (close_pending) close();
        if (host) window.set_status(status_text(status()));
    };
    window.view_resized = [this](int w, int h) {
        // The full-screen window gets its size from the window system, possibly late; a window
        // the user resizes shows the display at the largest whole magnification that fits.
        if (host) host->set_view_size(w, h);
    };
    window.keyboard = [this] { return host ? &host->keyboard : nullptr; };
    window.fast_forward = [this](bool on) { loop.set_fast_forward(on); };
    window.file_dropped = [this](const std::string& path) { open_dropped_file(path); };
    window.view()->set_look(
        look_from_name(ini.get_string(look_key, "")).value_or(SCREEN_LOOK::plain));
    desktop.tape_folder = ini.get_string(tape_folder_key, "");
    window.show();

    // The stored screen mode is applied as its menu command once the loop runs, then the size
    // the window had.
    QTimer::singleShot(0, &window, [this, mode = WINDOW_MODE::startup_mode()] {
        if (mode != 0) run_command(command::window_x1 + mode, *this);
        restore_window_size();
    });

    PLATFORM platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    host = std::make_unique<HOST>(platform, folders.captures, folders.images);
    loop.host = host.get();
    host->set_view_size(WINDOW_MODE::client_width[0], WINDOW_MODE::client_height[0]);

    const std::string images = image_message(host->machine->image_warnings(), folders.images);
    if (!images.empty()) window.show_message(images);
    std::string folder_error;
    if (folders.installed && !folders.create(folder_error)) desktop.report_error(folder_error);
    if (!ini_error.empty()) desktop.report_error(ini_error);
    resume_machine();
    window.set_status(status_text(status()));
}

DESKTOP_PROGRAM::~DESKTOP_PROGRAM() {
    debugger_window.reset();
    loop.host = nullptr;
    host.reset();
}

void DESKTOP_PROGRAM::restore_window_size() {
    if (window_mode.full_screen) return;
    const int w = ini.get_int(width_key, 0, 120, largest_view);
    const int h = ini.get_int(height_key, 0, 32, largest_view);
    if (w == 0 || h == 0) return;
    window.set_client_size(w, h);
    if (host) host->set_view_size(w, h);
}

MENU_STATE DESKTOP_PROGRAM::menu_state() {
    MENU_STATE state;
    state.host = host != nullptr;
    state.full_screen = window_mode.full_screen;
    state.paused = loop.held(HOLD::pause);
    state.look = window.view()->look();
    if (host) {
        state.pasting = host->pasting();
        state.recording_video = host->recording_video();
        state.capturing_sound = host->capturing_sound();
        state.tape = !host->machine->io->tape_path.empty();
    }
    state.keep_machine = keep_machine;
    return state;
}

STATUS DESKTOP_PROGRAM::status() {
    STATUS s;
    read_machine_status(*host->machine->io, s);
    s.recording_video = host->recording_video();
    s.video_fps = host->video_fps();
    s.capturing_sound = host->capturing_sound();
    s.cpu_speed = config.cpu_speed;
    s.paused = loop.held(HOLD::pause);
    s.stopped = loop.held(HOLD::debugger);
    s.fast_forward = loop.fast_forward();
    if (!note.empty() && static_cast<int32_t>(note_until - clock.milliseconds()) > 0) s.note = note;
    return s;
}

void DESKTOP_PROGRAM::mute_sound_output() {
    if (host) host->mute_sound_output();
}

void DESKTOP_PROGRAM::reset() {
    loop.reset_machine();
    if (debugger_window) debugger_window->refresh();
}

void DESKTOP_PROGRAM::play_tape(const std::string& path) {
    if (!host->play_tape(path)) return;
    desktop.tape_folder = folder_of(path);
}

void DESKTOP_PROGRAM::rec_tape(const std::string& path) {
    if (!host->rec_tape(path)) return;
    desktop.tape_folder = folder_of(path);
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

void DESKTOP_PROGRAM::save_screenshot() {
    mute_sound_output();
    if (screenshot_folder.empty())
        screenshot_folder = ini.get_string(screenshot_folder_key, folders.captures);
    const std::string folder = screenshot_folder;
    const std::string name =
        "x07-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString() + ".png";
    std::optional<std::string> path = desktop.choose_screenshot_path(folder, name);
    if (!path || !host) return;
    screenshot_folder = folder_of(*path);
    std::string error;
    if (!::save_screenshot(host->bitmap(), host->view().scale, *path, error, window.view()->look()))
        desktop.report_error(error);
}

void DESKTOP_PROGRAM::show_about() {
    mute_sound_output();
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
    window_mode.set_screen_mode(mode, host.get());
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
    debugger_window.reset();
    // Everything that fails on the way is told in one message.
    std::string failures = keep_machine_on_exit();
    // Finishes the captures ("video.avi", "sound.wav") and lets go of the tape.
    loop.host = nullptr;
    host.reset();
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
