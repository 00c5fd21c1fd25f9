/*
 * Paces the emulated machine against the platform clock. run() alternates window messages with
 * run_frame(), which runs one frame, decides whether to draw it and sleeps if there is time. The
 * key value is deadline, the wall time by which the current frame should be done; every change of
 * pace sets it to now, so that time already lost is not made up. Holds and flat-out running are
 * the two ways out of normal pacing.
 */
#include "host/main_loop.h"

#include "host/host.h"
#include "host/platform.h"

#include <cstdio>
#include <string>

namespace {
// How long run() rests between rounds of messages while the machine is held.
constexpr uint32_t hold_rest_ms = 10;
} // namespace

MAIN_LOOP::MAIN_LOOP(PLATFORM_CLOCK* platform_clock, PLATFORM_WINDOW* platform_window)
    : clock(platform_clock), window(platform_window) {}

void MAIN_LOOP::start() {
    frame_length = frames.next_frame_ms();
    frames_run = frames_drawn = late_count = 0;
    deadline = clock->milliseconds();
    title_time = deadline + 1000;
}

void MAIN_LOOP::run() {
    start();
    while (window->handle_messages()) {
        if (!host) continue;
        if (held())
            clock->sleep(hold_rest_ms);
        else
            run_frame();
    }
}

// Also renews the title when one of two reasons goes: with both on, the title says paused, and
// letting go of the pause leaves it at stopped.
void MAIN_LOOP::hold(HOLD reason, bool on) {
    const bool was_held = held();
    if (on)
        holds |= static_cast<uint8_t>(reason);
    else
        holds &= static_cast<uint8_t>(~static_cast<uint8_t>(reason));
    if (held()) {
        if (host) host->mute_sound_output();
        window->set_title(std::string(title) + (held(HOLD::pause) ? " - paused" : " - stopped"));
    } else if (was_held) {
        window->set_title(title);
        // Without a new start the time spent held would count as backlog.
        start();
    }
}

void MAIN_LOOP::set_fast_forward(bool on) {
    fast = on;
    update_flat_out();
}

bool MAIN_LOOP::flat_out() const {
    return fast || (host && host->typing_flat_out());
}

void MAIN_LOOP::update_flat_out() {
    const bool on = flat_out();
    // Acts only on a change, so it can be called every frame; that is how the end of the typing is
    // noticed.
    if (on == flat) return;
    flat = on;
    last_drawn = clock->milliseconds();
    if (!on) deadline = clock->milliseconds();
    // The title's next second counts frames of one kind only.
    frames_run = frames_drawn = 0;
    title_time = clock->milliseconds() + 1000;
}

void MAIN_LOOP::run_frame() {
    update_flat_out();
    capture.capture_clock += static_cast<uint32_t>(frame_length);
    deadline += static_cast<uint32_t>(frame_length);
    // Fetched before the sleep, because the length of the frame to come decides whether there is
    // room to sleep.
    next_frame_length = frames.next_frame_ms();
    if (!replace_frame || !replace_frame()) host->run_frame();
    frames_run++;

    uint32_t now;
    if (host->recording_video()) {
        // The capture's own rate decides, so one machine frame may give no picture or several, and
        // being late does not skip any.
        while (capture.frame_due()) {
            host->update_screen();
            capture.frame_taken();
            frames_drawn++;
        }
        now = clock->milliseconds();
        if (flat) {
            deadline = now;
        } else if (deadline > now) {
            late_count = 0;
            if (static_cast<int32_t>(deadline - now) >= next_frame_length)
                clock->sleep(static_cast<uint32_t>(next_frame_length));
        } else if (++late_count > late_limit) {
            late_count = 0;
            deadline = now;
        }
    } else if (flat) {
        now = clock->milliseconds();
        if (static_cast<int32_t>(now - last_drawn) >= frame_length) {
            host->update_screen();
            frames_drawn++;
            last_drawn = now;
        }
        deadline = now;
        late_count = 0;
    } else {
        now = clock->milliseconds();
        // Ahead of time: draw, then read the clock again, since drawing took time too. With
        // deadline 1020, now 1003 and a next frame of 16 ms, 17 ms are left and it sleeps 16.
        if (deadline > now) {
            host->update_screen();
            late_count = 0;
            frames_drawn++;
            now = clock->milliseconds();
            if (static_cast<int32_t>(deadline - now) >= next_frame_length)
                clock->sleep(static_cast<uint32_t>(next_frame_length));
        } else if (++late_count > late_limit) {
            host->update_screen();
            late_count = 0;
            frames_drawn++;
            deadline = clock->milliseconds();
        }
    }
    frame_length = next_frame_length;
    clock->sleep(0);

    // frames_run is at least 1 here, which keeps the division below sound. 30 drawn of 60 run
    // shows as 30 fps (50 %), and 300 run flat out as x5.0.
    if (clock->milliseconds() >= title_time) {
        char text[64];
        // Running flat out draws a small share of the frames by design: its speed says more.
        if (flat)
            std::snprintf(text, sizeof text, "%s - %s x%.1f", title,
                          fast ? "fast forward" : "typing", frames_run / 60.0);
        else
            std::snprintf(text, sizeof text, "%s - %d fps (%d %%)", title, frames_drawn,
                          frames_drawn * 100 / frames_run);
        window->set_title(text);
        title_time += 1000;
        frames_drawn = frames_run = 0;
    }
}

bool MAIN_LOOP::reset_machine() {
    bool ok = true;
    if (host) ok = host->reset();
    capture.restart();
    return ok;
}

bool MAIN_LOOP::start_recording(int fps) {
    if (!host) return false;
    // Sound is started even if video failed, and the result is true only when both worked;
    // stop_recording() likewise stops both in any case.
    bool video = host->start_video_capture(fps, true);
    bool sound = host->start_sound_capture();
    capture.set_rate(fps);
    capture.restart();
    return video && sound;
}

bool MAIN_LOOP::stop_recording() {
    if (!host) return false;
    bool video = host->stop_video_capture();
    bool sound = host->stop_sound_capture();
    return video && sound;
}
