/*
 * Runs undo, rewinding, and the recording and playing of input, leaving the steps and recordings
 * themselves to the time object. After an undo or the start of a playback the screen is redrawn
 * and the front end is told that the machine changed. Where a recording goes is settled before it
 * starts and held in recording_path until stop_inputs; an empty path there means a download.
 */
#include "app/session.h"

#include "time/recording.h"
#include "x07/machine.h"

namespace {

std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* download_name = "x07-input.x07rec";

} // namespace

int SESSION::rewind_seconds() {
    const std::string text = storage_.setting(TIME_TRAVEL::rewind_setting, "60");
    int seconds = 0;
    for (char c : text) {
        // Anything other than digits gives 60. "12" goes through 1 to 12, while "1x" falls back.
        // Testing the value before the next digit is added stops a long number before it can
        // overflow.
        if (c < '0' || c > '9' || seconds > TIME_TRAVEL::longest_rewind) return 60;
        seconds = seconds * 10 + (c - '0');
    }
    // An empty setting never enters the loop and would otherwise give 0, which "0" does give.
    return text.empty() ? 60 : seconds;
}

void SESSION::undo() {
    if (!host || !time.can_undo()) return;
    // A step that changed ROM images needs more than the old machine: undo_images puts the images
    // back and restarts before it restores the state.
    if (time.undo_changes_images()) {
        undo_images();
        return;
    }
    // The label is read first, because after the undo it would no longer name the step just taken.
    const std::string label = time.undo_label();
    std::string error;
    if (!time.undo(&error)) {
        front_.tell("Undo: " + error);
        return;
    }
    host->keyboard.release_all();
    host->update_screen();
    front_.machine_changed();
    // Both prefixes are five characters long, so substr(5) serves either way: "Undo Load state"
    // becomes "Undone: Load state".
    show_note(label.rfind("Undo ", 0) == 0 ? "Undone: " + label.substr(5)
                                           : "Redone: " + label.substr(5));
}

void SESSION::record_inputs() {
    if (!host) return;
    mute_sound_output();
    // The desktop names the file first; the page offers the recording as a download at the end.
    recording_path.clear();
    // No path leaves recording_path empty, for a download. An empty path is a cancelled dialog,
    // and returning here means that no recording starts.
    if (std::optional<std::string> path = front_.choose_recording_path(true)) {
        if (path->empty()) return;
        recording_path = *path;
    }
    time.start_recording();
    show_note("Recording the input");
}

void SESSION::stop_inputs() {
    // One command stops either activity, and playback is looked at first.
    if (time.playing()) {
        time.stop_playing();
        show_note("Stopped playing the recording");
        return;
    }
    if (!time.recording()) return;
    std::string problem;
    const RECORDING made = time.stop_recording(&problem);
    // This is a warning only; the recording is still offered or written below.
    if (!problem.empty()) front_.tell("The recording will not play back the same: " + problem);
    if (recording_path.empty()) {
        front_.offer_download(download_name, encode_recording(made));
        // Counted at 60 frames a second in whole seconds, so 150 frames are shown as 2 s.
        show_note("Recorded " + std::to_string(made.frames / 60) + " s of input");
        return;
    }
    std::string error;
    if (!write_recording_file(recording_path, made, &error)) {
        front_.tell("The recording could not be saved: " + error);
        return;
    }
    show_note("Recorded " + std::to_string(made.frames / 60) + " s of input into " +
              file_name(recording_path));
}

void SESSION::play_inputs() {
    if (!host) return;
    mute_sound_output();
    const std::optional<std::string> path = front_.choose_recording_path(false);
    if (!path || path->empty()) return;
    RECORDING recording;
    std::string error;
    if (!read_recording_file(*path, &recording, &error)) {
        front_.tell(error);
        return;
    }
    play_recording(std::move(recording), file_name(*path));
}

bool SESSION::play_recording_bytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    RECORDING recording;
    std::string error;
    // Bytes that do not decode are refused before playback is started.
    if (!decode_recording(bytes, &recording, &error)) {
        front_.tell("cannot load " + name + ": " + error);
        return false;
    }
    return play_recording(std::move(recording), name);
}

bool SESSION::play_recording(RECORDING recording, const std::string& name) {
    std::string error;
    std::vector<std::string> notes;
    if (!time.start_playing(std::move(recording), &error, &notes)) {
        front_.tell("cannot play " + name + ": " + error);
        return false;
    }
    host->update_screen();
    front_.machine_changed();
    if (!notes.empty()) front_.tell(message_text(notes));
    show_note("Playing " + name);
    return true;
}

void SESSION::hold_rewind(bool on) {
    time.hold_rewind(on);
    // Rewinding switches fast forward off, and letting go does not switch it on again.
    if (on) loop.set_fast_forward(false);
    front_.status_changed();
}
