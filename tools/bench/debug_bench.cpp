#include "debug_bench.h"
#include "bench_host.h"
#include "machine_timing.h"

#include "common/config.h"
#include "debug/debugger.h"
#include "device/host_services.h"
#include "x07/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

enum class SETUP { none, idle, breakpoint, trace, history };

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
    if (setup == SETUP::history) debugger->keep_history(true);
    const double per_second = cpu_per_emulated_second(machine, warm_up, frames);
    debugger.reset();
    machine.release();
    return per_second * 1e3;
}

} // namespace

void bench_debugger(const std::string& directory) {
    // The best of three rounds, taken in turn, so that a busy moment of the host does not
    // count against one setup only.
    double best[5] = {1e30, 1e30, 1e30, 1e30, 1e30};
    for (int round = 0; round < 3; ++round)
        for (int s = 0; s < 5; ++s)
            best[s] = std::min(best[s], cost(directory, SETUP(s)));
    printf("debugger x16: one emulated second costs %.1f ms host CPU without a debugger, %.1f ms "
           "with an idle one (%+.1f%%)\n",
           best[0], best[1], (best[1] / best[0] - 1) * 100);
    printf("debugger x16: checking path %.1f ms with a breakpoint (%.1fx), %.1f ms keeping the "
           "trace ring (%.1fx)\n",
           best[2], best[2] / best[0], best[3], best[3] / best[0]);
    printf("debugger x16: keeping the history for going backwards %.1f ms (%.1fx)\n", best[4],
           best[4] / best[0]);
}
