#include "debug_bench.h"
#include "bench_host.h"

#include "common/config.h"
#include "debug/debugger.h"
#include "device/host_services.h"
#include "x07/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

namespace {

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

enum class SETUP { none, idle, breakpoint, trace };

// Milliseconds of host CPU per emulated second, over 5 s after a second of warm-up.
double cost(const std::string& directory, SETUP setup) {
    constexpr int frames = 300, warm_up = 60;
    set_default_config();
    config.cpu_speed = 4; // x16: mostly the processor's time
    BENCH_HOST host(directory);
    MACHINE machine(&host);
    machine.initialize_sound(48000, 4800);
    std::unique_ptr<DEBUGGER> debugger;
    if (setup != SETUP::none) debugger = std::make_unique<DEBUGGER>(machine);
    if (setup == SETUP::breakpoint) {
        BREAKPOINT b;
        b.address = 0x0001; // under the boot overlay: never executed
        debugger->add_breakpoint(b);
    }
    if (setup == SETUP::trace) debugger->keep_trace(true);
    auto frame = [&](int n) {
        machine.run_frame();
        machine.draw_screen();
        if (n % 6 == 5) machine.create_sound(0, true);
    };
    for (int n = 0; n < warm_up; ++n)
        frame(n);
    double start = cpu_seconds();
    for (int n = 0; n < frames; ++n)
        frame(n);
    double per_second = (cpu_seconds() - start) * 60 / frames;
    debugger.reset();
    machine.release();
    return per_second * 1e3;
}

} // namespace

void bench_debugger(const std::string& directory) {
    // The best of three rounds, taken in turn, so that a busy moment of the host does not
    // count against one setup only.
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    for (int round = 0; round < 3; ++round)
        for (int s = 0; s < 4; ++s)
            best[s] = std::min(best[s], cost(directory, SETUP(s)));
    printf("debugger x16: one emulated second costs %.1f ms host CPU without a debugger, %.1f ms "
           "with an idle one (%+.1f%%)\n",
           best[0], best[1], (best[1] / best[0] - 1) * 100);
    printf("debugger x16: checking path %.1f ms with a breakpoint (%.1fx), %.1f ms keeping the "
           "trace ring (%.1fx)\n",
           best[2], best[2] / best[0], best[3], best[3] / best[0]);
}
