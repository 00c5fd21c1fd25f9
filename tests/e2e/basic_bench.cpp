// basic-bench: the PCW benchmarks BM1 to BM8 on OPEN X-07 BASIC at x1, in emulated seconds
// (frames of 1/60 s from RUN to the program's "E"), beside the published times of the ZX
// Spectrum and the BBC Micro. Figures only: it fails only when it cannot run at all.
//
//   basic-bench [DIRECTORY]   the listings BM1.BAS to BM8.BAS (default: the ones in the tree)
//   basic-bench --profile N [DIRECTORY]
//                             where BMN spends its first 20 emulated seconds: the instructions
//                             executed in each routine of the BASIC, most first

#include "machine_run.h"

#include "debug/debugger.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int frames_per_second = 60;
constexpr int timeout_frames = 600 * frames_per_second;

// Frames from the Return of RUN until a line shows "E" alone; -1 for an error or no end. With
// counts, the instructions executed at each address until then (at most `limit` frames).
int frames_to_end(const std::string& listing, std::vector<uint64_t>* counts = nullptr,
                  int limit = timeout_frames) {
    LIVE_MACHINE machine;
    machine.run(60);
    machine.type(listing);
    machine.type("CLS:RUN\r");
    std::unique_ptr<DEBUGGER> debugger;
    if (counts) {
        debugger = std::make_unique<DEBUGGER>(machine.machine());
        debugger->set_trace_sink([counts](const TRACE_ENTRY& e) { (*counts)[e.address]++; });
    }
    for (int frames = 0; frames < limit; frames++) {
        machine.run(1);
        for (const std::string& l : machine.text()) {
            if (l == "E" + std::string(19, ' ')) return frames + 1;
            if (l.find(" in ") != std::string::npos) return -1; // "... error in NN"
        }
    }
    return -1;
}

std::string read_listing(const std::string& dir, const std::string& name) {
    std::ifstream in(dir + "/" + name + ".BAS");
    if (!in) {
        fprintf(stderr, "basic-bench: cannot read %s/%s.BAS\n", dir.c_str(), name.c_str());
        exit(1);
    }
    std::string listing{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (char& c : listing)
        if (c == '\n') c = '\r';
    return listing;
}

// The routines of the BASIC by address, from the label file its build writes beside the images
// ("name = 0xC3C3" a line; ';' starts a comment).
std::map<uint16_t, std::string> routines() {
    std::map<uint16_t, std::string> symbols;
    std::ifstream labels(X07_FIRMWARE_DIR "/BASIC.lbl");
    if (!labels) {
        fprintf(stderr, "basic-bench: cannot read " X07_FIRMWARE_DIR "/BASIC.lbl\n");
        exit(1);
    }
    for (std::string line; std::getline(labels, line);) {
        std::istringstream words(line);
        std::string name, equals, value;
        if (words >> name >> equals >> value && name[0] != ';' && equals == "=")
            symbols.emplace(uint16_t(std::stoul(value, nullptr, 16)), name);
    }
    return symbols;
}

int profile(int n, const std::string& dir) {
    std::string name = "BM" + std::to_string(n);
    std::vector<uint64_t> counts(65536);
    frames_to_end(read_listing(dir, name), &counts, 20 * frames_per_second);
    std::map<uint16_t, std::string> symbols = routines();
    std::map<std::string, uint64_t> by_routine;
    uint64_t total = 0;
    for (size_t a = 0; a < counts.size(); a++) {
        if (!counts[a]) continue;
        auto s = symbols.upper_bound(uint16_t(a));
        by_routine[s == symbols.begin() ? "?" : std::prev(s)->second] += counts[a];
        total += counts[a];
    }
    std::vector<std::pair<uint64_t, std::string>> sorted;
    for (const auto& [routine, count] : by_routine)
        sorted.emplace_back(count, routine);
    std::sort(sorted.rbegin(), sorted.rend());
    printf("%s: %llu instructions\n", name.c_str(), (unsigned long long)total);
    for (const auto& [count, routine] : sorted)
        if (count * 1000 >= total)
            printf("%6.1f%%  %s\n", 100.0 * double(count) / double(total), routine.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--profile")
        return profile(std::atoi(argv[2]), argc > 3 ? argv[3] : X07_BENCHMARK_DIR);
    std::string dir = argc > 1 ? argv[1] : X07_BENCHMARK_DIR;
    const double spectrum[8] = {4, 8, 20, 19, 23, 53, 78, 239};
    const double bbc[7] = {0.8, 3.1, 8.1, 8.7, 9.0, 13.9, 21.1}; // BM1 to BM7
    printf("OPEN X-07 BASIC, PCW benchmarks at x1 (emulated seconds)\n");
    printf("%-6s %10s %10s %10s\n", "", "X-07", "Spectrum", "BBC Micro");
    for (int i = 0; i < 8; i++) {
        std::string name = "BM" + std::to_string(i + 1);
        int frames = frames_to_end(read_listing(dir, name));
        char ours[16] = "-", theirs[16] = "-";
        if (frames >= 0) snprintf(ours, sizeof ours, "%.2f", double(frames) / frames_per_second);
        if (i < 7) snprintf(theirs, sizeof theirs, "%.1f", bbc[i]);
        printf("%-6s %10s %10.1f %10s\n", name.c_str(), ours, spectrum[i], theirs);
    }
    return 0;
}
