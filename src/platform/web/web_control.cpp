/*
 * Carries out control commands through the WEB_APP, so that they act on the same session as the
 * page's own buttons. Operations that can fail return false and put the reason in error, taken
 * from the HOST for tapes and worded here for states and screenshots.
 */
#include "platform/web/web_control.h"

#include "common/fileio.h"
#include "host/input/typing.h"
#include "platform/web/web_app.h"

HOST* WEB_CONTROL::host() {
    return app.machine_host();
}

bool WEB_CONTROL::type(const std::string& text, std::string& error) {
    std::vector<KEY_STROKE> strokes;
    // The whole text is parsed before any of it is typed, so a mistake near its end leaves the
    // machine untouched.
    if (!parse_typing(text, strokes, error)) return false;
    app.machine_host()->type_strokes(std::move(strokes));
    return true;
}

bool WEB_CONTROL::typing() const {
    return app.pasting();
}

bool WEB_CONTROL::save_state(const std::string& path, std::string& error) {
    const std::vector<uint8_t>& bytes = app.save_state();
    FILEIO out;
    // An empty state fails before the file is opened, so a file already at the path is not
    // touched. The close is checked too, since buffered bytes may only be written then.
    if (!bytes.empty() && out.open(path, FILEIO::write_binary) &&
        out.write(bytes.data(), 1, bytes.size()) == bytes.size() && out.close())
        return true;
    error = "cannot write " + path;
    return false;
}

bool WEB_CONTROL::load_state(const std::string& path, std::string& error,
                             std::vector<std::string>&) {
    switch (app.session.load_state_file(path)) {
    case STATE_LOAD::loaded: return true;
    case STATE_LOAD::declined: error = "the state was not loaded: the user declined"; break;
    case STATE_LOAD::refused: error = path + " was refused (the page tells why)"; break;
    }
    return false;
}

bool WEB_CONTROL::play_tape(const std::string& path, std::string& error) {
    if (app.play_tape(path)) return true;
    error = app.machine_host()->last_error();
    return false;
}

bool WEB_CONTROL::rec_tape(const std::string& path, std::string& error) {
    if (app.rec_tape(path)) return true;
    error = app.machine_host()->last_error();
    return false;
}

bool WEB_CONTROL::close_tape(std::string& error) {
    if (app.close_tape()) return true;
    error = app.machine_host()->last_error();
    return false;
}

bool WEB_CONTROL::screenshot(const std::string&, int, std::string& error) {
    error = "the page makes its screenshots with its Screenshot button";
    return false;
}
