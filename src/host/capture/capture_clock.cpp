/*
 * Spaces captures in whole milliseconds by cycling through three intervals whose sum is exact: 33
 * + 33 + 34 makes 100 for three frames at 30 fps.
 */
#include "host/capture/capture_clock.h"

void CAPTURE_CLOCK::set_rate(int fps) {
    static constexpr int32_t patterns[3][3] = {{33, 33, 34}, {66, 67, 67}, {100, 100, 100}};
    // Any rate other than 10 or 15 gets the 30 fps pattern.
    const int32_t* pattern = fps == 10 ? patterns[2] : fps == 15 ? patterns[1] : patterns[0];
    for (int i = 0; i < 3; i++)
        capture_intervals[i] = pattern[i];
}

void CAPTURE_CLOCK::frame_taken() {
    next_capture_time += static_cast<uint32_t>(capture_intervals[phase]);
    phase = (phase + 1) % 3;
}

bool valid_capture_rate(int fps) {
    return fps == 30 || fps == 15 || fps == 10;
}
