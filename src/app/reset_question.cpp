#include "app/reset_question.h"

#include "host/host.h"

#include <cctype>

namespace {

std::string capitalised(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// What runs that a reset or a cold start would end, as "a tape is being recorded and the sound
// capture is running"; empty when nothing does.
std::string running(const HOST& host) {
    const bool tape = host.recording_tape();
    const bool video = host.recording_video(), sound = host.capturing_sound();
    std::string text;
    if (tape) text = "a tape is being recorded";
    if (video || sound) {
        text += tape ? " and " : "";
        text += video && sound ? "the screen and sound capture is running"
                : video        ? "the screen capture is running"
                               : "the sound capture is running";
    }
    return text;
}

// What becomes of them: "the tape is closed and the capture " + capture.
std::string after(const HOST& host, const char* capture) {
    const bool tape = host.recording_tape();
    std::string text;
    if (tape) text = "the tape is closed";
    if (host.recording_video() || host.capturing_sound())
        text += std::string(tape ? " and " : "") + "the capture " + capture;
    return text;
}

} // namespace

std::string reset_question(const HOST& host) {
    const std::string now = running(host);
    if (now.empty()) return "";
    return capitalised(now) + ". Reset the machine anyway? " +
           capitalised(after(host, "starts again empty")) + ".";
}

std::string cold_start_question(const HOST& host) {
    const std::string now = running(host);
    std::string question = now.empty() ? "" : capitalised(now) + ". ";
    question += "Start the machine cold? The ROM images are read again from their files and the "
                "machine starts afresh: its memory and what was written into the BASIC area are "
                "lost";
    if (!now.empty()) question += "; " + after(host, "ends");
    return question + ". (Undo takes it back.)";
}
