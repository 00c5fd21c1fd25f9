// basic-bench: the PCW benchmarks BM1 to BM8 on OPEN X-07 BASIC at x1, in emulated seconds
// (frames of 1/60 s from RUN to the program's "E"), beside the published times of the ZX
// Spectrum and the BBC Micro. Figures only: it fails only when it cannot run at all.
//
//   basic-bench [DIRECTORY]   the listings BM1.BAS to BM8.BAS (default: the ones in the tree)

#include "machine_run.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int frames_per_second = 60;
constexpr int timeout_frames = 600 * frames_per_second;

// Frames from the Return of RUN until a line shows "E" alone; -1 for an error or no end.
int frames_to_end(const std::string& listing) {
    LIVE_MACHINE machine(basic_dir());
    machine.run(60);
    machine.type(listing);
    machine.type("CLS:RUN\r");
    for (int frames = 0; frames < timeout_frames; frames++) {
        machine.run(1);
        for (const std::string& l : machine.text()) {
            if (l == "E" + std::string(19, ' ')) return frames + 1;
            if (l.find(" in ") != std::string::npos) return -1; // "... error in NN"
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : X07_BENCHMARK_DIR;
    const double spectrum[8] = {4, 8, 20, 19, 23, 53, 78, 239};
    const double bbc[7] = {0.8, 3.1, 8.1, 8.7, 9.0, 13.9, 21.1}; // BM1 to BM7
    printf("OPEN X-07 BASIC, PCW benchmarks at x1 (emulated seconds)\n");
    printf("%-6s %10s %10s %10s\n", "", "X-07", "Spectrum", "BBC Micro");
    for (int i = 0; i < 8; i++) {
        std::string name = "BM" + std::to_string(i + 1);
        std::ifstream in(dir + "/" + name + ".BAS");
        if (!in) {
            fprintf(stderr, "basic-bench: cannot read %s/%s.BAS\n", dir.c_str(), name.c_str());
            return 1;
        }
        std::string listing{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (char& c : listing)
            if (c == '\n') c = '\r';
        int frames = frames_to_end(listing);
        char ours[16] = "-", theirs[16] = "-";
        if (frames >= 0) snprintf(ours, sizeof ours, "%.2f", double(frames) / frames_per_second);
        if (i < 7) snprintf(theirs, sizeof theirs, "%.1f", bbc[i]);
        printf("%-6s %10s %10.1f %10s\n", name.c_str(), ours, spectrum[i], theirs);
    }
    return 0;
}
