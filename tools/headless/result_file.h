#pragma once

#include "debug/registers.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DEBUG_PORT;
class MACHINE;

// What --result tells of a run, gathered when the machine stops.
struct RUN_REPORT {
    std::string ended = "done"; // done, success, failure, timeout, break, differs
    std::string reason;         // what ended it, in words; empty for "done"
    int64_t frames = 0;
    uint64_t clocks = 0; // base clocks of 3.84 MHz run
    REGISTERS registers{};
    std::array<std::string, 4> screen_text;
    uint32_t screen_crc = 0;                              // the display's dots
    uint32_t ram_crc = 0;                                 // main RAM, then the second RAM
    std::vector<std::pair<std::string, uint32_t>> images; // "BASIC.ROM" and its area's CRC-32
    bool debug_port = false;
    int debug_exit = -1; // the byte written to the exit port, -1 when none was
    uint64_t debug_bytes = 0;
    uint32_t debug_crc = 0;
};

RUN_REPORT report_machine(MACHINE& machine, int64_t frames, const DEBUG_PORT* debug_port);

// An output of the run for the report: its flag, the name given and its CRC-32.
struct REPORTED_OUTPUT {
    std::string flag, name;
    uint32_t crc;
};

// The report as one JSON object, with the exit status.
std::string result_json(const RUN_REPORT& report, int status,
                        const std::vector<REPORTED_OUTPUT>& outputs);

// The CRC-32 of a file's bytes; false when it cannot be read.
bool file_crc(const std::string& path, uint32_t& crc);
