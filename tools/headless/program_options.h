#pragma once

#include "debug/symbols.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An address as given: a label or a hex number, resolved once the symbols are loaded.
struct ADDRESS_ARGUMENT {
    std::string flag; // for messages
    std::string text;
    uint16_t value = 0;
};

// A binary put into RAM: --load FILE@ADDR.
struct LOAD_REQUEST {
    std::string file;
    ADDRESS_ARGUMENT address;
    std::vector<uint8_t> bytes; // read when the options are resolved
};

// What x07-headless is asked to do for a program under test: its symbols, the code it loads and
// where it starts, the addresses that end the run as a success or a failure, the debug port.
struct PROGRAM_OPTIONS {
    std::vector<std::string> symbol_files;
    std::vector<ADDRESS_ARGUMENT> breaks;
    std::vector<LOAD_REQUEST> loads;
    std::optional<ADDRESS_ARGUMENT> pc;
    std::optional<int> load_frame; // empty: once the firmware has started
    std::vector<ADDRESS_ARGUMENT> success_at, failure_at;
    bool debug_port = false;
    // The open firmware's labels and those of --symbols, once resolved.
    SYMBOLS symbols;

    // Every address argument, for resolving them.
    std::vector<ADDRESS_ARGUMENT*> addresses();
};

// The debug port: a byte written to debug_output_port goes to standard output; a byte written
// to debug_exit_port ends the run, 0 as a success and anything else as a failure.
constexpr uint8_t debug_output_port = 0x10;
constexpr uint8_t debug_exit_port = 0x11;

// The frame at which --load and --pc act after a cold start when --load-frame is not given:
// the firmware has started and shows its prompt by then. After --load-state, the first frame.
constexpr int firmware_started_frame = 60;

// True for the flags of PROGRAM_OPTIONS that take a value.
bool is_program_flag(const std::string& flag);
// Reads one of them; false with a message.
bool apply_program_flag(const std::string& flag, const std::string& value, PROGRAM_OPTIONS& o,
                        std::string& error);
// Loads the symbols (the label file of the BASIC.ROM in rom_dir when it belongs to it, then the
// --symbols files) and resolves every address; false with a message naming the flag for a file
// that is not a label file or an address that is neither a label nor hex. The --load files are
// read, and refused here when they would cross the end of RAM or write ROM.
bool resolve_program_options(PROGRAM_OPTIONS& o, const std::string& rom_dir, std::string& error);

extern const char* const program_usage_text;
