#pragma once

#include "host/input/typing.h"
#include "options.h"

#include <string>
#include <vector>

// One step of what a run does before its --frames: typing, or waiting for a text on the screen.
struct PLAN_STEP {
    std::vector<KEY_STROKE> keys; // typed when until_text is empty
    std::string until_text;
};

// Reads the --type-file files and turns all typing into strokes, joining typing that follows
// typing into one step. False with a message for a file that cannot be read, a text that cannot
// be typed, or a text to wait for that cannot fit on a line of the screen.
bool prepare_script(const std::vector<SCRIPT_STEP>& steps, std::vector<PLAN_STEP>& plan,
                    std::string& error);
