#include "platform/web/web_app.h"

#include "common/config.h"
#include "host/screen/screen_bitmap.h"
#include "host/status_line.h"
#include "platform/web/web_key_event.h"
#include "state/state_file.h"
#include "x07/io.h"
#include "x07/machine.h"

#include <optional>
#include <vector>

WEB_APP::WEB_APP(std::string dir) : directory(std::move(dir)) {
    load_config(directory);
}

WEB_APP::~WEB_APP() {
    time.detach();
    loop.replace_frame = nullptr;
    loop.host = nullptr;
}

void WEB_APP::start() {
    const bool paused = loop.held(HOLD::pause);
    loop.hold(HOLD::pause, false);
    time.detach();
    loop.replace_frame = nullptr;
    loop.host = nullptr;
    host.reset();
    PLATFORM platform;
    platform.clock = &clock;
    platform.window = &window;
    platform.sound = &sound;
    platform.desktop = &desktop;
    host = std::make_unique<HOST>(platform, directory);
    report_image_warnings();
    set_scale(scale);
    loop.host = host.get();
    set_typing(fast_paste, letters_as_typed);
    time.attach(*host, REWIND::default_seconds);
    loop.replace_frame = [this] { return time.rewind_frame(); };
    loop.hold(HOLD::pause, paused);
    pacer.restart();
}

std::string WEB_APP::screen_text() const {
    return host ? screen_copy_text(*host->machine->io) : std::string();
}

std::string WEB_APP::transcript() const {
    return host ? host->transcript.text(*host->machine->io) : std::string();
}

void WEB_APP::set_typing(bool fast, bool letters) {
    fast_paste = fast;
    letters_as_typed = letters;
    if (!host) return;
    host->fast_typing = fast;
    host->keyboard.letters_as_typed = letters;
}

void WEB_APP::report_image_warnings() {
    const std::vector<std::string> warnings = host->machine->image_warnings();
    if (warnings.empty()) return;
    desktop.report_error(message_text(warnings) +
                         "\nThe machine runs all the same. Choose other images, or Open "
                         "firmware for the built-in ones.");
}

int WEB_APP::run_frames() {
    if (pacer.run_due() > 0) window.present();
    return pacer.milliseconds_to_next();
}

bool WEB_APP::key(const std::string& code, const std::string& name, bool down, bool repeat) {
    const std::optional<KEY_EVENT> event = key_event_of(code, name, down, repeat);
    if (!event) return false;
    if (host) host->keyboard.key(*event);
    return machine_takes(*event);
}

void WEB_APP::release_keys() {
    if (host) host->keyboard.release_all();
}

void WEB_APP::reset() {
    if (!host) return;
    time.keep_for_undo("Reset");
    loop.reset_machine();
}

void WEB_APP::set_speed(int shift) {
    config.cpu_speed = shift;
    if (host) host->apply_config();
}

void WEB_APP::set_paused(bool on) {
    loop.hold(HOLD::pause, on);
}

void WEB_APP::set_fast_forward(bool on) {
    loop.set_fast_forward(on);
}

void WEB_APP::paste(const std::string& text) {
    if (host) host->paste_text(text);
}

void WEB_APP::stop_paste() {
    if (host) host->stop_paste();
}

bool WEB_APP::play_tape(const std::string& path) {
    return host && host->play_tape(path);
}

bool WEB_APP::rec_tape(const std::string& path) {
    return host && host->rec_tape(path);
}

bool WEB_APP::close_tape() {
    return !host || host->close_tape();
}

std::string WEB_APP::tape() const {
    if (!host) return {};
    const IO& io = *host->machine->io;
    return io.tape_playing || io.tape_recording ? io.tape_path : std::string();
}

bool WEB_APP::tape_recording() const {
    return host && host->machine->io->tape_recording;
}

const std::vector<uint8_t>& WEB_APP::save_state() {
    state = host ? host->machine->save_state() : std::vector<uint8_t>();
    return state;
}

STATE_LOAD WEB_APP::load_state(const std::string& path) {
    if (!host) return STATE_LOAD::refused;
    std::vector<std::string> messages;
    const auto ask = [this](const std::string& question) {
        host->mute_sound_output(); // nothing runs while the question is open
        return desktop.ask(question);
    };
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_state_file(path, &bytes, &error)) {
        desktop.report_error(error);
        return STATE_LOAD::refused;
    }
    UNDO_KEEPER before;
    before.keep(*host->machine, "Load state");
    const STATE_LOAD outcome = load_state_asking(*host->machine, bytes, path, ask, messages);
    if (outcome == STATE_LOAD::loaded) {
        time.keep_for_undo(std::move(before));
        // Keys held now were pressed on the machine that was left.
        host->keyboard.release_all();
        host->update_screen();
        window.present();
    }
    if (!messages.empty()) desktop.report_error(message_text(messages));
    return outcome;
}

void WEB_APP::set_scale(int s) {
    scale = s < 1 ? 1 : s;
    window.set_client_size(screen_width * scale, screen_height * scale);
    if (host) {
        host->set_view_size(screen_width * scale, screen_height * scale);
        host->update_screen();
        window.present();
    }
}

bool WEB_APP::set_look(const std::string& name) {
    const std::optional<SCREEN_LOOK> look = look_from_name(name);
    if (!look) return false;
    window.set_look(*look);
    window.present();
    return true;
}

std::string WEB_APP::status() {
    STATUS s;
    s.cpu_speed = config.cpu_speed;
    s.paused = loop.held(HOLD::pause);
    s.fast_forward = loop.fast_forward();
    if (host) read_machine_status(*host->machine->io, s);
    if (host && host->pasting()) s.paste_left = host->paste_left();
    s.time_travel = time.status();
    if (std::string news = time.take_news(); !news.empty()) {
        note = news;
        note_until = clock.milliseconds() + 3000;
    }
    if (!note.empty() && static_cast<int32_t>(note_until - clock.milliseconds()) > 0) s.note = note;
    return status_text(s);
}

bool WEB_APP::undo() {
    if (!host || !time.can_undo()) return false;
    std::string error;
    if (!time.undo(&error)) {
        desktop.report_error("Undo: " + error);
        return false;
    }
    host->keyboard.release_all();
    host->update_screen();
    window.present();
    return true;
}

void WEB_APP::hold_rewind(bool on) {
    if (on) loop.set_fast_forward(false);
    time.hold_rewind(on);
}

void WEB_APP::record_input() {
    if (host) time.start_recording();
}

const std::vector<uint8_t>& WEB_APP::stop_input() {
    recording.clear();
    if (time.playing()) {
        time.stop_playing();
    } else if (time.recording()) {
        std::string problem;
        recording = encode_recording(time.stop_recording(&problem));
        if (!problem.empty())
            desktop.report_error("The recording will not play back the same: " + problem);
    }
    return recording;
}

bool WEB_APP::play_input(const std::string& path) {
    if (!host) return false;
    RECORDING played;
    std::string error;
    std::vector<std::string> notes;
    if (!read_recording_file(path, &played, &error)) {
        desktop.report_error(error);
        return false;
    }
    if (!time.start_playing(std::move(played), &error, &notes)) {
        desktop.report_error("cannot play " + path + ": " + error);
        return false;
    }
    host->update_screen();
    window.present();
    if (!notes.empty()) desktop.report_error(message_text(notes));
    return true;
}
