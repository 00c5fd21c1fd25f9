/*
 * Opens, closes and restarts the video recording, with video_recording deciding whether a stop or
 * restart has anything to do. A close clears that flag even when it fails, and then also removes
 * the output file. A stop patches the file's handler after a good close, while a restart goes
 * straight on to reopen the same path.
 */
#include "host/host.h"

#include "host/capture/capture_clock.h"
#include "host/capture/output_file.h"

#include <cstdio>

bool HOST::open_video_file(int fps) {
    if (!video.open(video_path, fps)) return report(video.error());
    video_rate = fps;
    video_recording = true;
    return true;
}

bool HOST::close_video_file() {
    bool ok = video.close();
    video_recording = false;
    if (!ok) {
        remove_output_file(video_path);
        return report(video.error());
    }
    return true;
}

bool HOST::start_video_capture(int fps, bool ask_options) {
    if (video_recording) stop_video_capture();
    if (!valid_capture_rate(fps)) return report("video capture runs at 30, 15 or 10 fps");
    if (ask_options && platform.desktop && !platform.desktop->confirm_video_options()) return false;
    return open_video_file(fps);
}

bool HOST::stop_video_capture() {
    if (!video_recording) return true;
    if (!close_video_file()) return false;
    if (!patch_avi_handler(video_path)) return report("cannot update " + video_path);
    return true;
}

bool HOST::restart_video_capture() {
    if (!video_recording) return true;
    if (!close_video_file()) return false;
    // Reuses the rate kept by the last successful open.
    return open_video_file(video_rate);
}
