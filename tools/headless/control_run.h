#pragma once

#include "options.h"

#include <cstdio>
#include <string>

// x07-headless --control: the machine driven by the control protocol, one command a line from
// `in`, one JSON answer a line to `out`. The machine runs only for the commands that need
// frames. Ends at "quit" or the end of the input, with exit_done; exit_failed when the machine
// could not be started (a state that does not load).
int run_control(const OPTIONS& options, const std::string& rom_dir, std::FILE* in, std::FILE* out);

// The flags --control cannot be used with: its commands take their place.
bool check_control_options(const OPTIONS& options, std::string& error);
