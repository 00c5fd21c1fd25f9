/*
 * Wraps the machine's loading of a state with a question to the user and an error that names the
 * state, and joins messages into one text.
 */
#include "app/state_load.h"

STATE_RESULT load_state_asking(MACHINE& machine, const std::vector<uint8_t>& bytes,
                               const std::string& name, const STATE_QUESTION& ask) {
    STATE_RESULT result = machine.load_state(bytes, [&] {
        return ask("The state " + name +
                   " was saved with other ROM or font images than these. Load it all the same?");
    });
    // A declined load is the user's own answer, so its result passes through unchanged.
    if (!result && !result.declined) result.error = "cannot load " + name + ": " + result.error;
    return result;
}

std::string message_text(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& line : messages)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
