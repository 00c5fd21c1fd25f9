// The page's way into the machine: main() creates the one WEB_APP, the page calls the functions
// below (exported to JavaScript) and calls x07_run_frames again after the delay it returns.

#include "host/web/web_app.h"

#include <emscripten.h>
#include <memory>
#include <string>

namespace {

std::unique_ptr<WEB_APP> app;

} // namespace

int main() {
    app = std::make_unique<WEB_APP>("/x07/");
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void x07_start() {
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

EMSCRIPTEN_KEEPALIVE void x07_set_scale(int scale) {
    app->set_scale(scale);
}

EMSCRIPTEN_KEEPALIVE int x07_set_look(const char* name) {
    return app->set_look(name) ? 1 : 0;
}

// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* x07_status() {
    static std::string text;
    text = app->status();
    return text.c_str();
}
}
