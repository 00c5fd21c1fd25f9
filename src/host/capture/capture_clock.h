#pragma once

#include <cstdint>

// When video frames are due while a capture runs: a clock of nominal emulated milliseconds and
// the steps between frames, used in rotation (each pattern sums to three frame periods).
struct CAPTURE_CLOCK {
    uint32_t capture_clock = 0;
    uint32_t next_capture_time = 0;
    int32_t capture_intervals[3] = {33, 33, 34};
    // Which interval is added next; never reset.
    int phase = 0;

    // The intervals for 30, 15 or 10 frames per second.
    void set_rate(int fps);
    // Restarts the clock so that the next frame is due at once.
    void restart() { capture_clock = next_capture_time = 0; }
    bool frame_due() const { return capture_clock >= next_capture_time; }
    // Moves the due time on by one interval.
    void frame_taken();
};

// True for the frame rates a capture can run at (30, 15, 10).
bool valid_capture_rate(int fps);
