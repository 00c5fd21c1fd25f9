#include "platform/web/frame_pacer.h"

#include "host/main_loop.h"
#include "host/platform.h"

bool FRAME_PACER::frame_due() const {
    // frame_length is the length of the frame to run next.
    return 2 * static_cast<int32_t>(loop->deadline - clock->milliseconds()) < loop->frame_length;
}

int FRAME_PACER::run_due() {
    if (!loop->host || loop->held()) return 0;
    if (!started) {
        loop->start();
        started = true;
    }
    int run = 0;
    if (loop->flat_out()) {
        const uint32_t start = clock->milliseconds();
        do {
            loop->run_frame();
            run++;
        } while (!loop->held() && clock->milliseconds() - start < fast_slice_ms);
        return run;
    }
    // A frame may hold the machine (a recording played to its end).
    while (run < max_frames && !loop->held() && frame_due()) {
        loop->run_frame();
        run++;
    }
    return run;
}

int32_t FRAME_PACER::milliseconds_to_next() const {
    if (!loop->host || loop->held()) return loop->frame_length > 0 ? loop->frame_length : 17;
    if (!started || loop->flat_out() || frame_due()) return 0;
    // The first whole millisecond at which twice the lead is below a frame's length.
    const int32_t lead = static_cast<int32_t>(loop->deadline - clock->milliseconds());
    return lead - (loop->frame_length - 1) / 2;
}
