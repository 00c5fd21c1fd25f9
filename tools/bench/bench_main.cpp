// x07-bench: performance figures of the emulation.

#include "cpm_system.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double wall_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the exerciser to its end and prints the emulated clock rate.
int bench_exerciser(const std::string& path) {
    static CPM_SYSTEM system;
    if (!system.load(path)) {
        fprintf(stderr, "x07-bench: %s\n", system.error.c_str());
        return 1;
    }
    system.echo = stdout;
    double cpu0 = cpu_seconds(), wall0 = wall_seconds();
    system.run();
    double cpu = cpu_seconds() - cpu0, wall = wall_seconds() - wall0;
    printf("\n%s: %lld clocks, %.2f s host CPU (%.2f s wall): %.0f emulated MHz\n", path.c_str(),
           (long long)system.clocks, cpu, wall, double(system.clocks) / cpu / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string exerciser = argc > 1 ? argv[1] : std::string(X07_ZEX_DIR) + "/zexdoc.com";
    return bench_exerciser(exerciser);
}
