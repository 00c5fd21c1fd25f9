/*
 * Times saving and loading the whole machine state, in memory and through a temporary file, on a
 * machine that has already run. mean_ms repeats each operation and averages it; the saves come
 * before the loads because each load uses what the matching save left, in the vector or in the
 * file.
 */
#include "state_bench.h"
#include "bench_host.h"

#include "common/config.h"
#include "device/host_services.h"
#include "x07/machine.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Mean wall time of one call of f over enough calls to take about a quarter of a second.
template <typename F> double mean_ms(F f) {
    using clock = std::chrono::steady_clock;
    // This first call is left out of the mean, as it may pay for allocations and cold caches.
    f();
    int calls = 0;
    const auto start = clock::now();
    std::chrono::duration<double, std::milli> spent{};
    // At least one call is timed, so the divisor is not zero: a 1 ms call repeats about 250 times,
    // a 300 ms one runs once.
    do {
        f();
        calls++;
        spent = clock::now() - start;
    } while (spent.count() < 250);
    return spent.count() / calls;
}

} // namespace

void bench_state(const std::string& directory) {
    set_default_config();
    BENCH_HOST host(directory);
    MACHINE machine(&host);
    machine.initialize_sound(48000, 4800);
    for (int n = 0; n < 120; n++)
        machine.run_frame();
    std::vector<uint8_t> state = machine.save_state();
    std::string error;

    const double save = mean_ms([&] { state = machine.save_state(); });
    const double load = mean_ms([&] { machine.load_state(state); });
    const std::string path = (std::filesystem::temp_directory_path() / "x07-bench.state").string();
    const double save_file = mean_ms([&] { machine.save_state_file(path, &error); });
    const double load_file = mean_ms([&] { machine.load_state_file(path); });
    std::filesystem::remove(path);
    printf("save state: %zu bytes; save %.3f ms, load %.3f ms; through a file: save %.3f ms, "
           "load %.3f ms\n",
           state.size(), save, load, save_file, load_file);
    machine.release();
}
