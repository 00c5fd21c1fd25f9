/*
 * Gathers the state of the machine, the loop and time travel into one STATUS, and keeps the short
 * note that is shown with it. Reading the status has an effect of its own: waiting news from time
 * travel is taken and becomes the note.
 */
#include "app/session.h"

#include "common/config.h"
#include "x07/machine.h"

STATUS SESSION::status() {
    STATUS s;
    if (host) {
        read_machine_status(host->machine->face(), s);
        s.recording_video = host->recording_video();
        s.video_fps = host->video_fps();
        s.capturing_sound = host->capturing_sound();
        if (host->pasting()) s.paste_left = host->paste_left();
    }
    s.cpu_speed = config.cpu_speed;
    s.paused = loop.held(HOLD::pause);
    s.stopped = loop.held(HOLD::debugger);
    s.fast_forward = loop.fast_forward();
    s.time_travel = time.status();
    // News is taken before the note is tested, so it appears in this same status.
    if (std::string news = time.take_news(); !news.empty()) show_note(news);
    // The signed difference stays right when the millisecond counter wraps: with note_until at 5
    // and the clock 5 short of wrapping, it is 10 and the note still shows.
    if (!note.empty() && static_cast<int32_t>(note_until - platform.clock->milliseconds()) > 0)
        s.note = note;
    return s;
}

void SESSION::show_note(const std::string& text) {
    constexpr uint32_t note_ms = 3000;
    note = text;
    note_until = platform.clock->milliseconds() + note_ms;
    front_.status_changed();
}
