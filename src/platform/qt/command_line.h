#pragma once

#include <string>
#include <vector>

// What the command line of x07 asks for:
// `x07 [--rom-dir DIR] [--speed N] [--control-port N] [STATE] [TAPE] [TEXT]`,
// `x07 --help` or `x07 --version`. A file whose name ends in .state is a save state, one ending
// in .txt or .bas a text to type.
struct COMMAND_LINE {
    enum ACTION { run, help, version, bad };
    ACTION action = run;
    std::string rom_dir;   // where the ROM images are; empty: the usual folders
    int cpu_speed = -1;    // 0 to 4 for x1 to x16; -1: as stored
    std::string state;     // loaded as the program starts; empty: none
    std::string tape;      // played as the program starts, after the state; empty: none
    std::string text;      // typed as a paste as the program starts, after the tape; empty: none
    int control_port = -1; // --control-port N: the control protocol on 127.0.0.1; -1: off
    std::string error;     // for a bad argument: the line to show
};

// Reads the arguments after the program name; the paths given are checked here, so that a bad
// one ends the program before any window opens.
COMMAND_LINE read_command_line(const std::vector<std::string>& arguments);

// The text of `x07 --help`.
extern const char* const usage_text;
