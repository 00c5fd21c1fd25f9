#include "host/web/frame_pacer.h"

#include "host/main_loop.h"
#include "host/platform.h"

int FRAME_PACER::animation_frame() {
    if (!loop->host || loop->held()) return 0;
    if (!started) {
        loop->start();
        started = true;
    }
    int run = 0;
    // frame_length is the length of the frame to run next.
    while (run < max_frames &&
           2 * static_cast<int32_t>(loop->deadline - clock->milliseconds()) < loop->frame_length) {
        loop->run_frame();
        run++;
    }
    return run;
}
