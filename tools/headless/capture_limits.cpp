#include "capture_limits.h"

#include "host/capture/avi_writer.h"
#include "host/capture/capture_clock.h"
#include "host/capture/wav_file.h"
#include "host/frame_table.h"

int64_t longest_avi_run(int fps) {
    // The frames of the main loop's capture clock, frame by frame, until one more video frame
    // would not fit.
    FRAME_TABLE table;
    CAPTURE_CLOCK capture;
    capture.set_rate(fps);
    capture.restart();
    uint64_t video_frames = 0;
    int32_t frame_length = table.next_frame_ms();
    for (int64_t run = 1;; run++) {
        capture.capture_clock += static_cast<uint32_t>(frame_length);
        frame_length = table.next_frame_ms();
        for (; capture.frame_due(); capture.frame_taken())
            if (AVI_WRITER::file_size(++video_frames) > AVI_WRITER::size_limit) return run - 1;
    }
}

int64_t longest_wav_run(int32_t rate, int32_t block_samples) {
    // Blocks are taken as the sound device plays them, up to one block ahead of the frames run.
    int64_t samples = static_cast<int64_t>((AVI_WRITER::size_limit - wav_file_size(0)) / 4);
    return (samples - block_samples) * 60 / rate;
}
