#pragma once

#include <string>
#include <vector>

// The keyboard page of the Help menu: which host key gives each of the machine's keys, and the
// emulator's own keys.
struct KEY_HELP_ROW {
    std::string what;      // the machine's key, or what the emulator does
    std::string host_keys; // the host keys that give it
};

struct KEY_HELP_SECTION {
    std::string title;
    std::vector<KEY_HELP_ROW> rows;
};

std::vector<KEY_HELP_SECTION> keyboard_help();
