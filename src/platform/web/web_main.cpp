// The page's way into the machine: main() creates the one WEB_APP, the page calls the functions
// below (exported to JavaScript) and calls x07_run_frames again after the delay it returns.

#include "common/version.h"
#include "host/input/key_help.h"
#include "platform/web/web_app.h"
#include "platform/web/web_control.h"

#include <cstdint>
#include <emscripten.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<WEB_APP> app;
// The control protocol of the page's scripts (web/control_api.js).
std::unique_ptr<WEB_CONTROL> control_target;
std::unique_ptr<CONTROL> control;
std::string control_answers;
// Answers of commands that waited on a machine that was replaced, for the next poll.
std::vector<std::string> replaced_answers;

} // namespace

int main() {
    app = std::make_unique<WEB_APP>("/x07/");
    control_target = std::make_unique<WEB_CONTROL>(*app);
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

EMSCRIPTEN_KEEPALIVE int x07_key(const char* code, const char* key, int down, int repeat) {
    return app->key(code, key, down != 0, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void x07_release_keys() {
    app->release_keys();
}

EMSCRIPTEN_KEEPALIVE void x07_reset() {
    app->reset();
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

EMSCRIPTEN_KEEPALIVE void x07_stop_paste() {
    app->stop_paste();
}

EMSCRIPTEN_KEEPALIVE int x07_pasting() {
    return app->pasting() ? 1 : 0;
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

// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* x07_tape() {
    static std::string path;
    path = app->tape();
    return path.c_str();
}

EMSCRIPTEN_KEEPALIVE int x07_tape_recording() {
    return app->tape_recording() ? 1 : 0;
}

// The size of the state saved; its bytes are at x07_saved_state() until the next save.
EMSCRIPTEN_KEEPALIVE int x07_save_state() {
    return static_cast<int>(app->save_state().size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* x07_saved_state() {
    return app->saved_state().data();
}

// 0 loaded, 1 declined (saved with other images), 2 refused.
EMSCRIPTEN_KEEPALIVE int x07_load_state(const char* path) {
    switch (app->load_state(path)) {
    case STATE_LOAD::loaded: return 0;
    case STATE_LOAD::declined: return 1;
    case STATE_LOAD::refused: break;
    }
    return 2;
}

// The machine's keys on the host keyboard, as the desktop's Help › Keyboard lists them: a line a
// key, its name and the host keys separated by a tab. The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* x07_machine_keys() {
    static std::string text;
    text.clear();
    const std::vector<KEY_HELP_SECTION> help = keyboard_help();
    for (const KEY_HELP_ROW& row : help.front().rows)
        text += row.what + "\t" + row.host_keys + "\n";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void x07_set_scale(int scale) {
    app->set_scale(scale);
}

EMSCRIPTEN_KEEPALIVE int x07_set_look(const char* name) {
    return app->set_look(name) ? 1 : 0;
}

// The screen's text and the transcript (UTF-8); each stays valid until its next call.
EMSCRIPTEN_KEEPALIVE const char* x07_screen_text() {
    static std::string text;
    text = app->screen_text();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* x07_transcript() {
    static std::string text;
    text = app->transcript();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void x07_set_typing(int fast_paste, int letters_as_typed) {
    app->set_typing(fast_paste != 0, letters_as_typed != 0);
}

// Time travel: Undo (1 when done), its menu text, the rewind held, input recordings.
EMSCRIPTEN_KEEPALIVE int x07_undo() {
    return app->undo() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* x07_undo_label() {
    static std::string text;
    text = app->undo_label();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void x07_rewind(int on) {
    app->hold_rewind(on != 0);
}

EMSCRIPTEN_KEEPALIVE void x07_record_input() {
    app->record_input();
}

// The size of the recording made (0 when playing was stopped); its bytes are at
// x07_input_bytes() until the next call.
EMSCRIPTEN_KEEPALIVE int x07_stop_input() {
    return static_cast<int>(app->stop_input().size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* x07_input_bytes() {
    return app->stop_input_bytes().data();
}

EMSCRIPTEN_KEEPALIVE int x07_play_input(const char* path) {
    return app->play_input(path) ? 1 : 0;
}

// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* x07_status() {
    static std::string text;
    text = app->status();
    return text.c_str();
}
}
