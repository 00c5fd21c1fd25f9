/*
 * Builds the one-line status text in two steps: read_machine_status copies the lock modes and tape
 * from the machine into a STATUS, the caller supplies the rest, and status_text turns it into
 * fields. Fields that do not apply are left out, except that a speed field is always there, so the
 * line is never empty.
 */
#include "host/status_line.h"

#include "x07/machine_face.h"

#include <vector>

namespace {

// A path without a slash is returned whole; one ending in a slash gives an empty name.
std::string file_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string bytes(int64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

} // namespace

std::string status_text(const STATUS& s) {
    std::vector<std::string> fields;
    if (s.kana && s.graph)
        fields.push_back("KANA GRAPH");
    else if (s.kana)
        fields.push_back("KANA");
    else if (s.graph)
        fields.push_back("GRAPH");
    if (s.tape != STATUS::no_tape)
        fields.push_back(std::string(s.tape == STATUS::playing ? "Play " : "Rec ") +
                         file_name(s.tape_path) + ": " + bytes(s.tape_bytes) +
                         (s.tape_end ? ", end of tape" : ""));
    // Sound captured along with video is a suffix of the video field; "Rec sound" appears only for
    // sound on its own.
    if (s.recording_video)
        fields.push_back("Rec video " + std::to_string(s.video_fps) + " fps" +
                         (s.capturing_sound ? " + sound" : ""));
    else if (s.capturing_sound)
        fields.push_back("Rec sound");
    if (s.paste_left > 0)
        fields.push_back("Pasting: " + std::to_string(s.paste_left) +
                         (s.paste_left == 1 ? " character" : " characters") +
                         " left (Control > Stop ends it)");
    // Fast forward takes the place of the speed. Otherwise the setting is a shift count: 3 gives 1
    // << 3, "CPU x8", while a value outside 0 to 4, such as 7, is shown as x1.
    if (s.fast_forward)
        fields.push_back("Fast forward");
    else
        fields.push_back(
            "CPU x" +
            std::to_string(1 << (s.cpu_speed >= 0 && s.cpu_speed <= 4 ? s.cpu_speed : 0)));
    if (!s.time_travel.empty()) fields.push_back(s.time_travel);
    // Paused wins when the machine is both paused and stopped.
    if (s.paused)
        fields.push_back("Paused");
    else if (s.stopped)
        fields.push_back("Stopped");
    if (!s.note.empty()) fields.push_back(s.note);
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "" : "  |  ") + field;
    return text;
}

// With no tape in the machine the tape fields are not touched, so pass a fresh STATUS, or the
// previous tape stays in the line.
void read_machine_status(const MACHINE_FACE& machine, STATUS& status) {
    status.kana = machine.kana;
    status.graph = machine.graph;
    if (machine.tape != MACHINE_FACE::no_tape) {
        status.tape = machine.tape == MACHINE_FACE::playing ? STATUS::playing : STATUS::recording;
        status.tape_path = machine.tape_path;
        status.tape_bytes = machine.tape_bytes;
        // The position may run past the end: 1200 of 1000 bytes is shown as 1000 with the end
        // mark. A recording never gets the mark.
        if (machine.tape == MACHINE_FACE::playing && machine.tape_bytes >= machine.tape_length) {
            status.tape_bytes = machine.tape_length;
            status.tape_end = true;
        }
    }
}
