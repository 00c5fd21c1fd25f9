// x07-bench: performance figures of the emulation.
//
//   x07-bench [--exerciser FILE] [--memory pages|calls|both] [--no-exerciser] [--no-machine]
//
// The exerciser figures are the processor's emulated clock rate over a full run of zexdoc, once
// with memory reached through its page tables (as the machine's memory is) and once through the
// device's memory operations (as any memory without page tables is). The machine figures are the
// host CPU time that one emulated second of the whole machine costs at x1 and x16, with the ROM
// images found beside this executable (the open firmware after a normal build), and at x16 again
// without a debugger, with an idle one and with the debugger's checking path (a breakpoint, the
// trace, the history for going backwards). The rewind's figures are its host CPU on top of an
// emulated second at x1 and the memory its 60 seconds take.

#include "bench_host.h"
#include "common/config.h"
#include "cpm_system.h"
#include "debug_bench.h"
#include "device/host_services.h"
#include "machine_timing.h"
#include "rewind_bench.h"
#include "state_bench.h"
#include "x07/machine.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

double wall_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs the exerciser to its end and prints the emulated clock rate.
bool bench_exerciser(const std::string& path, bool pages) {
    static CPM_SYSTEM system; // 64 KB of RAM: kept off the stack
    system.offer_pages = pages;
    if (!system.load(path)) {
        fprintf(stderr, "x07-bench: %s\n", system.error.c_str());
        return false;
    }
    system.echo = stdout;
    double cpu0 = cpu_seconds(), wall0 = wall_seconds();
    bool finished = system.run(int64_t(100) * 1000 * 1000 * 1000);
    double cpu = cpu_seconds() - cpu0, wall = wall_seconds() - wall0;
    if (!finished) {
        fprintf(stderr, "x07-bench: %s did not finish\n", path.c_str());
        return false;
    }
    printf("\nexerciser %s, memory through %s: %lld clocks in %.2f s host CPU (%.2f s wall): "
           "%.0f emulated MHz\n",
           path.c_str(), pages ? "page tables" : "calls", (long long)system.clocks, cpu, wall,
           double(system.clocks) / cpu / 1e6);
    return true;
}

// Host CPU time of emulated seconds of the whole machine at 2^speed_shift times the base clock,
// frame by frame as the host runs it: the frame, the screen, a sound block every 100 ms.
void bench_machine(const std::string& directory, int32_t speed_shift) {
    constexpr int frames_per_second = 60, seconds = 10, warm_up_frames = 60;
    set_default_config();
    config.cpu_speed = speed_shift;
    BENCH_HOST host(directory);
    MACHINE machine(&host);
    machine.initialize_sound(48000, 4800);
    const double per_second =
        cpu_per_emulated_second(machine, warm_up_frames, seconds * frames_per_second);
    printf("machine x%d: one emulated second costs %.1f ms host CPU (%.2f%% of real time); "
           "one frame %.3f ms, %.0f frames per second flat out\n",
           1 << speed_shift, per_second * 1e3, per_second * 100,
           per_second * 1e3 / frames_per_second, frames_per_second / per_second);
    machine.release();
}

std::string executable_directory(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = std::filesystem::absolute(argv0);
    return self.parent_path().string() + "/";
}

} // namespace

int main(int argc, char** argv) {
    std::string exerciser = std::string(X07_ZEX_DIR) + "/zexdoc.com";
    bool run_exerciser = true, run_machine = true, through_pages = true, through_calls = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--exerciser" && i + 1 < argc) {
            exerciser = argv[++i];
        } else if (arg == "--memory" && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "pages") == 0 ||
                    std::strcmp(argv[i + 1], "calls") == 0 ||
                    std::strcmp(argv[i + 1], "both") == 0)) {
            std::string memory = argv[++i];
            through_pages = memory != "calls";
            through_calls = memory != "pages";
        } else if (arg == "--no-exerciser") {
            run_exerciser = false;
        } else if (arg == "--no-machine") {
            run_machine = false;
        } else {
            fprintf(stderr, "usage: x07-bench [--exerciser FILE] [--memory pages|calls|both] "
                            "[--no-exerciser] [--no-machine]\n");
            return 2;
        }
    }
    if (run_machine) {
        std::string directory = executable_directory(argv[0]);
        bench_machine(directory, 0);
        bench_machine(directory, 4);
        bench_debugger(directory);
        bench_state(directory);
        bench_rewind(directory);
    }
    if (run_exerciser && through_pages && !bench_exerciser(exerciser, true)) return 1;
    if (run_exerciser && through_calls && !bench_exerciser(exerciser, false)) return 1;
    return 0;
}
