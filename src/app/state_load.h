#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MACHINE;

// Loading a save state the way the user expects.

// Asked before a state saved with other ROM or font images is loaded; true loads it.
using STATE_QUESTION = std::function<bool(const std::string& question)>;

enum class STATE_LOAD { loaded, declined, refused };

// Loads a state's bytes into the machine: refused (the machine unchanged) with the reason in
// messages, declined when the question about other images was answered no, or loaded with
// what the user should know of it (a tape that is gone) in messages. `name` names the state in
// the question and the messages (its path, or "quick slot 1").
STATE_LOAD load_state_asking(MACHINE& machine, const std::vector<uint8_t>& bytes,
                             const std::string& name, const STATE_QUESTION& ask,
                             std::vector<std::string>& messages);

// Messages as one text, a line each.
std::string message_text(const std::vector<std::string>& messages);
