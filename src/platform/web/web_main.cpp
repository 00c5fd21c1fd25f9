// The page's way into the machine: main() creates the one WEB_APP over the browser's platform,
// the page calls the functions below (exported to JavaScript) and calls x07_run_frames again
// after the delay it returns. A text returned stays valid until the next call that returns one.

#include "app/open_file.h"
#include "app/session_control.h"
#include "common/version.h"
#include "host/control.h"
#include "host/input/key_help.h"
#include "platform/web/web_app.h"
#include "platform/web/web_platform.h"

#include <cstdint>
#include <emscripten.h>
#include <memory>
#include <string>
#include <vector>

extern "C" {
// web_library.js
void x07_web_report_error(const char* message);
int x07_web_ask(const char* question);
void x07_web_download(const char* name, const uint8_t* bytes, int size);
void x07_web_store(const char* key, const uint8_t* bytes, int size);
void x07_web_store_image(const char* name, const uint8_t* bytes, int size);
void x07_web_store_setting(const char* key, const char* value);
}

namespace {

WEB_CLOCK web_clock;
WEB_WINDOW web_window;
WEB_SOUND web_sound;
std::unique_ptr<WEB_APP> app;
// The control protocol of the page's scripts (web/control_api.js).
std::unique_ptr<SESSION_CONTROL> control_target;
std::unique_ptr<CONTROL> control;
std::string control_answers;
// Answers of commands that waited on a machine that was replaced, for the next poll.
std::vector<std::string> replaced_answers;
std::vector<uint8_t> saved_state;
std::vector<uint8_t> input_recording;

int size_of(const std::vector<uint8_t>& bytes) {
    return static_cast<int>(bytes.size());
}

std::vector<uint8_t> bytes_at(const uint8_t* bytes, int size) {
    return std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0));
}

const char* kept_text(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

} // namespace

int main() {
    WEB_APP::PAGE page;
    page.ask = [](const std::string& question) { return x07_web_ask(question.c_str()) != 0; };
    page.tell = [](const std::string& message) { x07_web_report_error(message.c_str()); };
    page.download = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        x07_web_download(name.c_str(), bytes.data(), size_of(bytes));
    };
    page.present = [] { web_window.present(); };
    page.set_look = [](SCREEN_LOOK look) { web_window.set_look(look); };
    app = std::make_unique<WEB_APP>("/x07/", web_clock, web_window, web_sound, std::move(page));
    WEB_STORAGE& storage = app->storage;
    storage.stored = [](const std::string& key, const std::vector<uint8_t>* bytes) {
        x07_web_store(key.c_str(), bytes ? bytes->data() : nullptr, bytes ? size_of(*bytes) : -1);
    };
    storage.image_stored = [](const std::string& name, const std::vector<uint8_t>* bytes) {
        x07_web_store_image(name.c_str(), bytes ? bytes->data() : nullptr,
                            bytes ? size_of(*bytes) : -1);
    };
    storage.firmware_folder = "/firmware/";
    storage.setting_stored = [](const std::string& key, const std::string& value) {
        x07_web_store_setting(key.c_str(), value.c_str());
    };
    storage.download = [](const std::string& name, const std::vector<uint8_t>& bytes) {
        x07_web_download(name.c_str(), bytes.data(), size_of(bytes));
    };
    control_target = std::make_unique<SESSION_CONTROL>(app->session);
    // The page stays: "quit" only answers. Its Screenshot button makes the PNG.
    control_target->on_quit = [] {};
    control_target->write_screenshot = [](const std::string&, int, std::string& error) {
        error = "the page makes its screenshots with its Screenshot button";
        return false;
    };
    control = std::make_unique<CONTROL>(*control_target);
    return 0;
}

extern "C" {

// A command line of the control protocol, queued.
EMSCRIPTEN_KEEPALIVE void x07_control_submit(const char* line) {
    control->submit(line);
}

// The answers ready (as frames have run), one JSON object a line; empty when none.
EMSCRIPTEN_KEEPALIVE const char* x07_control_poll() {
    control_answers.clear();
    for (const std::string& answer : replaced_answers)
        control_answers += answer + "\n";
    replaced_answers.clear();
    for (const std::string& answer : control->poll())
        control_answers += answer + "\n";
    return control_answers.c_str();
}

// What the browser keeps, handed in before the machine starts: a saved machine by key, a
// setting, and the names of the user's own images (already in the machine's folder).
EMSCRIPTEN_KEEPALIVE void x07_storage_put(const char* key, const uint8_t* bytes, int size) {
    app->storage.put(key, bytes_at(bytes, size));
}

EMSCRIPTEN_KEEPALIVE void x07_setting_put(const char* key, const char* value) {
    app->storage.put_setting(key, value);
}

EMSCRIPTEN_KEEPALIVE void x07_image_put(const char* name) {
    app->storage.put_image(name);
}

// This tab holds the browser's lock on the kept machine: it resumes and keeps it from now on.
EMSCRIPTEN_KEEPALIVE void x07_hold_kept_machine() {
    app->storage.hold_kept_machine();
}

EMSCRIPTEN_KEEPALIVE void x07_images_forget() {
    app->storage.forget_images();
}

// The user's own images in use, one name a line.
EMSCRIPTEN_KEEPALIVE const char* x07_own_images() {
    std::string names;
    for (const std::string& name : app->storage.own_images())
        names += name + "\n";
    return kept_text(names);
}

EMSCRIPTEN_KEEPALIVE const char* x07_version() {
    return program_version;
}

EMSCRIPTEN_KEEPALIVE void x07_start() {
    // A command waiting on the machine that goes ends first.
    for (const std::string& answer : control->machine_replacing())
        replaced_answers.push_back(answer);
    app->start();
}

EMSCRIPTEN_KEEPALIVE int x07_run_frames() {
    return app->run_frames();
}

EMSCRIPTEN_KEEPALIVE int x07_key(const char* code, const char* key, int down, int repeat, int shift,
                                 int other_modifiers) {
    return app->key(code, key, down != 0, repeat != 0, shift != 0, other_modifiers != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void x07_release_keys() {
    app->release_keys();
}

// A command of the desktop's menus by its identifier (Reset, the quick slots, Keep machine...).
EMSCRIPTEN_KEEPALIVE void x07_command(int id) {
    app->command(id);
}

EMSCRIPTEN_KEEPALIVE int x07_paused() {
    return app->paused() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int x07_keeping_machine() {
    return app->keeping_machine() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void x07_set_speed(int shift) {
    app->set_speed(shift);
}

EMSCRIPTEN_KEEPALIVE void x07_set_paused(int on) {
    app->set_paused(on != 0);
}

EMSCRIPTEN_KEEPALIVE void x07_set_fast_forward(int on) {
    app->set_fast_forward(on != 0);
}

EMSCRIPTEN_KEEPALIVE void x07_paste(const char* text, int length) {
    app->paste(std::string(text, static_cast<std::size_t>(length)));
}

// A sample program typed in and run (its name for Undo).
EMSCRIPTEN_KEEPALIVE void x07_run_program(const char* name, const char* text) {
    app->run_program(name, text);
}

EMSCRIPTEN_KEEPALIVE int x07_pasting() {
    return app->pasting() ? 1 : 0;
}

// The kind of a file by its name, by the one rule: 0 a ROM image, 1 a state, 2 a tape, 3 none
// of them (x07_open_file asks or refuses it), 4 a text to type.
EMSCRIPTEN_KEEPALIVE int x07_file_kind(const char* name) {
    switch (file_kind(name)) {
    case FILE_KIND::rom_image: return 0;
    case FILE_KIND::state: return 1;
    case FILE_KIND::tape: return 2;
    case FILE_KIND::text: return 4;
    case FILE_KIND::unknown: break;
    }
    return 3;
}

// A state chosen in the page: 0 loaded, 1 declined (saved with other images), 2 refused.
EMSCRIPTEN_KEEPALIVE int x07_load_state(const char* name, const uint8_t* bytes, int size) {
    const STATE_RESULT result = app->load_state(name, bytes_at(bytes, size));
    return result ? 0 : result.declined ? 1 : 2;
}

// A file given by the page: 1 when the machine took it (a ROM image, a state, or a file of
// another kind, asked about or refused), 0 for a tape, which the page then writes into the file
// system and plays with x07_play_tape.
EMSCRIPTEN_KEEPALIVE int x07_open_file(const char* name, const uint8_t* bytes, int size) {
    return app->open_file(name, bytes_at(bytes, size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int x07_play_tape(const char* path) {
    return app->play_tape(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int x07_rec_tape(const char* path) {
    return app->rec_tape(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int x07_close_tape() {
    return app->close_tape() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* x07_tape() {
    return kept_text(app->tape());
}

EMSCRIPTEN_KEEPALIVE int x07_tape_recording() {
    return app->tape_recording() ? 1 : 0;
}

// The tape's place and the length of the tape played, in bytes (numbers of JavaScript).
EMSCRIPTEN_KEEPALIVE double x07_tape_place() {
    return static_cast<double>(app->tape_place());
}

EMSCRIPTEN_KEEPALIVE double x07_tape_length() {
    return static_cast<double>(app->tape_length());
}

// The size of the state saved; its bytes are at x07_saved_state() until the next save.
EMSCRIPTEN_KEEPALIVE int x07_save_state() {
    saved_state = app->save_state();
    return size_of(saved_state);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* x07_saved_state() {
    return saved_state.data();
}

// The kept machine: resumed at start, kept as the page is left (what went wrong, or empty).
EMSCRIPTEN_KEEPALIVE void x07_resume_machine() {
    app->resume_machine();
}

EMSCRIPTEN_KEEPALIVE const char* x07_keep_machine() {
    return kept_text(app->keep_machine());
}

// The machine's keys on the host keyboard, as the desktop's Help › Keyboard lists them: a line a
// key, its name and the host keys separated by a tab.
EMSCRIPTEN_KEEPALIVE const char* x07_machine_keys() {
    std::string text;
    const std::vector<KEY_HELP_SECTION> help = keyboard_help();
    for (const KEY_HELP_ROW& row : help.front().rows)
        text += row.what + "\t" + row.host_keys + "\n";
    return kept_text(text);
}

EMSCRIPTEN_KEEPALIVE void x07_set_scale(int scale) {
    app->set_scale(scale);
}

EMSCRIPTEN_KEEPALIVE int x07_set_look(const char* name) {
    return app->set_look_named(name) ? 1 : 0;
}

// The screen's text and the transcript (UTF-8).
EMSCRIPTEN_KEEPALIVE const char* x07_screen_text() {
    return kept_text(app->screen_text());
}

EMSCRIPTEN_KEEPALIVE const char* x07_transcript() {
    return kept_text(app->transcript());
}

EMSCRIPTEN_KEEPALIVE void x07_set_typing(int fast_paste, int letters_as_typed) {
    app->set_typing(fast_paste != 0, letters_as_typed != 0);
}

// Undo's menu text; Undo itself and the input recordings are commands (x07_command).
EMSCRIPTEN_KEEPALIVE const char* x07_undo_label() {
    return kept_text(app->undo_label());
}

// Open firmware: the user's own images go, the machine starts afresh with the built-in ones
// (Undo brings them back).
EMSCRIPTEN_KEEPALIVE void x07_open_firmware() {
    app->session.use_open_firmware();
}

// The input recording being made so far: its size (0: none), its bytes at
// x07_input_recording_bytes() until the next call.
EMSCRIPTEN_KEEPALIVE int x07_input_recording() {
    input_recording = app->input_recording_so_far();
    return size_of(input_recording);
}

EMSCRIPTEN_KEEPALIVE const uint8_t* x07_input_recording_bytes() {
    return input_recording.data();
}

// An input recording chosen in the page: 1 when it plays, 0 (told) when it is damaged or does
// not fit.
EMSCRIPTEN_KEEPALIVE int x07_play_recording(const char* name, const uint8_t* bytes, int size) {
    return app->play_recording(name, bytes_at(bytes, size)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* x07_status() {
    return kept_text(app->status());
}
}
