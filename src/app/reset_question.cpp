#include "app/reset_question.h"

#include "host/host.h"

#include <cctype>

std::string reset_question(const HOST& host) {
    const bool tape = host.recording_tape();
    const bool video = host.recording_video(), sound = host.capturing_sound();
    if (!tape && !video && !sound) return "";
    std::string running;
    if (tape) running = "a tape is being recorded";
    if (video || sound) {
        running += tape ? " and " : "";
        running += video && sound ? "the screen and sound capture is running"
                   : video        ? "the screen capture is running"
                                  : "the sound capture is running";
    }
    running[0] = char(std::toupper(static_cast<unsigned char>(running[0])));
    std::string after;
    if (tape) after = "the tape is closed";
    if (video || sound)
        after += std::string(tape ? " and " : "") + "the capture starts again empty";
    after[0] = char(std::toupper(static_cast<unsigned char>(after[0])));
    return running + ". Reset the machine anyway? " + after + ".";
}
