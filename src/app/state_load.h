#pragma once

#include "x07/machine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Loading a save state the way the user expects.

// Asked before a state saved with other ROM or font images is loaded; true loads it.
using STATE_QUESTION = std::function<bool(const std::string& question)>;

// Loads a state's bytes into the machine, asking first (once the state has passed every check)
// when it was saved with other images. The result is the machine's: refused with the machine
// unchanged (error: "cannot load NAME: why"), declined when the question was answered no, or
// loaded with what the user should know of it (a tape that is gone) in notes. `name` names the
// state in the question and the error (its path, or "quick slot 1").
STATE_RESULT load_state_asking(MACHINE& machine, const std::vector<uint8_t>& bytes,
                               const std::string& name, const STATE_QUESTION& ask);

// What a program without questions (the runner, the control protocol) says of a state it loaded
// although it was saved with other images.
constexpr const char* other_images_note =
    "The state was saved with other ROM or font images than these.";

// Messages as one text, a line each.
std::string message_text(const std::vector<std::string>& messages);
