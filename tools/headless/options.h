#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a run of x07-headless is asked to do.
struct OPTIONS {
    std::string rom_dir; // empty: the executable's directory
    int frames = 120;    // after any typing has finished
    std::optional<std::string> type_text;
    int cpu_speed = 0; // settings index 0 (x1) to 4 (x16)
    std::optional<int64_t> clock_start;
    std::optional<std::string> play_tape;
    std::optional<std::string> rec_tape;
    std::optional<std::string> load_state; // start from it instead of a cold start
    std::optional<std::string> save_state; // the whole machine at the end of the run
    std::optional<std::string> wav;
    std::optional<std::string> avi;
    int fps = 30;
    std::optional<std::string> screenshot;
    int scale = 4;
    bool print_screen = false;
    bool realtime = false;
    bool help = false;
};

// Reads the command line; false with a one-line message for a bad or unknown flag.
bool parse_options(int argc, char** argv, OPTIONS& options, std::string& error);

extern const char* const usage_text;
