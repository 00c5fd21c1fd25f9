/*
 * Feeds text to the machine as typing and brings its screen text out to the clipboard, a file or a
 * download. Scripts are parsed into key strokes, while the bytes of a text file are pasted as they
 * are. The typing settings live in the session and are copied to the host by
 * apply_typing_settings, after they have been stored.
 */
#include "app/open_file.h"
#include "app/session.h"

#include "common/fileio.h"
#include "common/path_check.h"
#include "common/replace_file.h"
#include "host/input/typing.h"
#include "x07/machine.h"
#include "x07/transcript.h"

#include <cerrno>
#include <cstring>
#include <iterator>

void SESSION::type_text_file(const std::string& path) {
    if (!host) return;
    if (const std::string problem = tape_path_problem(path, false); !problem.empty()) {
        front_.tell("cannot type " + path + ": " + problem);
        return;
    }
    // One byte more than the limit tells a file that is too long.
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, longest_typed_text, bytes)) {
        front_.tell("cannot read " + path + ": " + std::strerror(errno));
        return;
    }
    type_text_bytes(file_name_of(path), bytes);
}

bool SESSION::type_script(const std::string& script, std::string& error) {
    std::vector<KEY_STROKE> strokes;
    // The whole script is parsed before a key is sent, so a mistake near its end means that
    // nothing is typed.
    if (!parse_typing(script, strokes, error)) return false;
    type_strokes(std::move(strokes));
    return true;
}

void SESSION::type_strokes(std::vector<KEY_STROKE> strokes) {
    if (host) host->type_strokes(std::move(strokes));
}

void SESSION::type_text_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    if (!host) return;
    // The length is tested here and not in the file reader, because bytes from open_file_bytes
    // never pass through that. A text of exactly the limit is accepted.
    if (bytes.size() > longest_typed_text) {
        front_.tell(name + " is too long to type (at most " + std::to_string(longest_typed_text) +
                    " bytes)");
        return;
    }
    // This hands the text over; while host->pasting() holds, the status shows how much is left.
    host->paste_text(std::string(bytes.begin(), bytes.end()));
    show_note("Typing " + name);
}

void SESSION::type_text_dialog() {
    mute_sound_output();
    const std::optional<std::string> path = front_.choose_text_path(false);
    if (path && !path->empty()) type_text_file(*path);
}

void SESSION::copy_screen_text() {
    if (!host) return;
    front_.copy_text(screen_copy_text(host->machine->screen_codes()));
    show_note("Screen text copied");
}

std::string SESSION::transcript_text() const {
    // The current screen is passed along with the transcript, so the text depends on what the
    // screen shows at the moment of the call.
    return host ? host->transcript.text(host->machine->screen_codes()) : std::string();
}

bool SESSION::save_transcript(const std::string& path) {
    if (!host) return false;
    std::string error;
    if (!replace_file(path, transcript_text(), error)) {
        front_.tell("The transcript could not be saved: " + error);
        return false;
    }
    show_note("Transcript saved in " + file_name_of(path));
    return true;
}

void SESSION::save_transcript_dialog() {
    mute_sound_output();
    const std::optional<std::string> path = front_.choose_text_path(true);
    // The dialog has three answers: a path saves there, an empty path means cancelled, and no path
    // at all leads to the download below.
    if (path && !path->empty()) save_transcript(*path);
    // A platform without file names (the page) offers the text as a download instead.
    if (!path && host) {
        const std::string text = transcript_text();
        front_.offer_download("transcript.txt", std::vector<uint8_t>(text.begin(), text.end()));
    }
}

bool SESSION::change_setting(const char* key, bool on) {
    std::string error;
    // A false result tells the setters below to leave their fields alone, so the session never
    // runs with a value that was not stored.
    if (!storage_.set_setting(key, on ? "true" : "false", error)) {
        front_.tell("The setting could not be saved: " + error);
        return false;
    }
    return true;
}

void SESSION::set_fast_paste(bool on) {
    // The order is store, set the field, apply: applying copies the field, so it has to come last.
    if (!change_setting(fast_paste_setting, on)) return;
    fast_paste = on;
    apply_typing_settings();
}

void SESSION::set_letters_as_typed(bool on) {
    if (!change_setting(letters_as_typed_setting, on)) return;
    letters_as_typed = on;
    apply_typing_settings();
}

void SESSION::apply_typing_settings() {
    // With no host the values wait in the session's fields, and a later call with a host copies
    // them over.
    if (!host) return;
    host->fast_typing = fast_paste;
    host->keyboard.letters_as_typed = letters_as_typed;
}
