#pragma once

#include "program_options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One step of a run's script, in the order given: a text to type (--type, or a file's text with
// --type-file) or a text to wait for on the screen (--until-text).
struct SCRIPT_STEP {
    enum KIND { type_text, type_file, until_text };
    KIND kind;
    std::string value;
};

// An output asked for on the command line. The name "-" is standard output.
struct OUTPUT_REQUEST {
    std::string flag;
    std::string name;
};

// What a run of x07-headless is asked to do.
struct OPTIONS {
    std::string rom_dir; // empty: the executable's directory
    int frames = 120;    // after the script has finished
    int timeout = 36000; // frames each --until-text may take
    std::vector<SCRIPT_STEP> steps;
    int cpu_speed = 0; // settings index 0 (x1) to 4 (x16)
    std::optional<int64_t> clock_start;
    std::optional<std::string> play_tape;
    std::optional<std::string> load_state; // start from it instead of a cold start
    // An input recording played instead of a script; --frames then counts after its end.
    std::optional<std::string> play_recording;
    bool frames_given = false;
    int fps = 30;
    int scale = 4;
    bool realtime = false;
    bool control = false; // driven by commands on standard input
    bool help = false;
    bool version = false;
    std::vector<OUTPUT_REQUEST> outputs;
    PROGRAM_OPTIONS program; // symbols, loading code, the run's end for a program under test

    // The name given for an output flag, when that output was asked for.
    std::optional<std::string> output(const std::string& flag) const;
};

// Exit statuses.
constexpr int exit_done = 0;         // or a success address, or the debug port's success
constexpr int exit_test_failed = 1;  // a failure address, or the debug port's failure
constexpr int exit_failed = 2;       // a bad argument or a failed file
constexpr int exit_text_missing = 3; // an --until-text not seen in time
constexpr int exit_differs = 4;      // a recording played back to another machine

// Reads the command line; false with a one-line message for a bad, unknown or repeated flag.
bool parse_options(int argc, char** argv, OPTIONS& options, std::string& error);

// --help: usage_text, program_usage_text, usage_end_text.
extern const char* const usage_text;
extern const char* const usage_end_text;
