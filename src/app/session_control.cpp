/*
 * Carries out control requests by handing them to the session and turning each outcome into a bool
 * with an error text. The session's tape operations give no result here, so its status is read
 * back afterwards to see whether they worked. Screenshots, symbols and quitting depend on hooks
 * that the program sets, each with its own answer for when the hook is empty.
 */
#include "app/session_control.h"

#include "app/session.h"
#include "debug/debugger.h"
#include "x07/machine.h"

HOST* SESSION_CONTROL::host() {
    return session.host.get();
}

bool SESSION_CONTROL::type(const std::string& text, std::string& error) {
    return session.type_script(text, error);
}

bool SESSION_CONTROL::typing() const {
    return session.host && session.host->pasting();
}

bool SESSION_CONTROL::save_state(const std::string& path, std::string& error) {
    return session.save_state_file(path, &error);
}

bool SESSION_CONTROL::load_state(const std::string& path, std::string& error,
                                 std::vector<std::string>& notes) {
    const STATE_RESULT result = session.load_state_file(path);
    if (result.declined) {
        error = "the state was not loaded: the user declined";
        return false;
    }
    if (!result) {
        error = result.error;
        return false;
    }
    // The notes are added to those the caller already holds, with the one about other images ahead
    // of the loader's own.
    if (result.other_images) notes.push_back(other_images_note);
    notes.insert(notes.end(), result.notes.begin(), result.notes.end());
    return true;
}

namespace {

// Whether the tape named is the one the machine now has open as it should.
bool tape_open(SESSION& session, STATUS::TAPE as, const std::string& path, std::string& error) {
    // The path is compared as well as the mode: a tape left playing from before would otherwise
    // pass for the one just asked for.
    STATUS status = session.status();
    if (status.tape == as && status.tape_path == path) return true;
    error = session.host->last_error();
    if (error.empty()) error = "cannot open the tape " + path;
    return false;
}

} // namespace

bool SESSION_CONTROL::play_tape(const std::string& path, std::string& error) {
    session.play_tape(path);
    return tape_open(session, STATUS::playing, path, error);
}

bool SESSION_CONTROL::rec_tape(const std::string& path, std::string& error) {
    session.rec_tape(path);
    return tape_open(session, STATUS::recording, path, error);
}

bool SESSION_CONTROL::close_tape(std::string& error) {
    if (session.host->close_tape()) return true;
    error = session.host->last_error();
    return false;
}

bool SESSION_CONTROL::screenshot(const std::string& path, int scale, std::string& error) {
    if (!write_screenshot) {
        error = "this program writes no screenshot files";
        return false;
    }
    return write_screenshot(path, scale, error);
}

const SYMBOLS* SESSION_CONTROL::symbols() {
    // An open debugger's symbols win over labels. The pointer leads into the debugger itself, so
    // it must not be kept after that closes; it is null with neither.
    DEBUGGER* open = debugger();
    return open ? &open->symbols : labels;
}

void SESSION_CONTROL::quit() {
    if (on_quit)
        on_quit();
    else
        session.close();
}
