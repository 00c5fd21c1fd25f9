/*
 * Measures what the rewind adds to the machine at x1 by running the same typed session with and
 * without it and comparing the host CPU time. typing_cost builds a fresh machine for each run and
 * times its frames; bench_rewind takes the runs in turn, keeps the lowest cost of either kind and
 * prints the difference with the memory used.
 */
#include "rewind_bench.h"
#include "bench_host.h"
#include "machine_timing.h"

#include "common/config.h"
#include "time/rewind.h"
#include "x07/machine.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The machine typing a line every second, with or without the rewind; host CPU time per
// emulated second over `seconds`, and the rewind's memory at the end.
double typing_cost(const std::string& directory, bool rewinding, int seconds, std::size_t* memory,
                   int* states) {
    set_default_config();
    BENCH_HOST host(directory);
    MACHINE machine(&host);
    machine.initialize_sound(48000, 4800);
    std::unique_ptr<REWIND> rewind;
    if (rewinding) rewind = std::make_unique<REWIND>(machine);
    const char* keys = "HELP\rCLS\rTIME\rBEEP\r";
    double spent = 0;
    for (int n = 0; n < seconds * 60; ++n) {
        // A character lasts ten frames: 'H' goes down at n = 0 and up at n = 4, and 'E' follows at
        // n = 10.
        const int key = keys[(n / 10) % 20];
        const int code = key == '\r' ? 0x0D : key;
        if (n % 10 == 0) machine.key_down(code);
        if (n % 10 == 4) machine.key_up(code);
        const double start = cpu_seconds();
        machine.run_frame();
        machine.draw_screen();
        if (n % 6 == 5) machine.create_sound(0, true);
        spent += cpu_seconds() - start;
    }
    if (rewind) {
        *memory = rewind->memory();
        *states = rewind->states();
    }
    // The rewind was built on the machine, so it goes before the machine is released.
    rewind.reset();
    machine.release();
    return spent / seconds;
}

} // namespace

void bench_rewind(const std::string& directory) {
    // Longer than the 60 seconds the rewind keeps, so its memory is read once that window is full.
    constexpr int seconds = 70;
    double best[2] = {1e30, 1e30};
    std::size_t memory = 0;
    int states = 0;
    for (int round = 0; round < 3; ++round)
        for (int r = 0; r < 2; ++r)
            best[r] = std::min(best[r], typing_cost(directory, r == 1, seconds, &memory, &states));
    printf("rewind x1: one emulated second costs %.2f ms host CPU with the rewind, %.2f ms without "
           "(+%.2f ms, %.2f%% of a core); the last %d s kept in %.2f MB (%d states)\n",
           best[1] * 1e3, best[0] * 1e3, (best[1] - best[0]) * 1e3, (best[1] - best[0]) * 100,
           REWIND::default_seconds, double(memory) / (1 << 20), states);
}
