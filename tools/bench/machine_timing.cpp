/*
 * Times whole emulated frames by the process's CPU clock, so waiting and other processes do not
 * count.
 */
#include "machine_timing.h"

#include "x07/machine.h"

#include <ctime>

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double cpu_per_emulated_second(MACHINE& machine, int warm_up, int frames) {
    constexpr int frames_per_second = 60;
    auto frame = [&](int n) {
        machine.run_frame();
        machine.draw_screen();
        if (n % 6 == 5) machine.create_sound(0, true);
    };
    for (int n = 0; n < warm_up; ++n)
        frame(n);
    const double start = cpu_seconds();
    for (int n = 0; n < frames; ++n)
        frame(n);
    // Scales to 60 frames: 300 frames costing 0.5 s give 0.1 s per emulated second.
    return (cpu_seconds() - start) * frames_per_second / frames;
}
