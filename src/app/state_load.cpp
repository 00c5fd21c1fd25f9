#include "app/state_load.h"

#include "x07/machine.h"

STATE_LOAD load_state_asking(MACHINE& machine, const std::vector<uint8_t>& bytes,
                             const std::string& name, const STATE_QUESTION& ask,
                             std::vector<std::string>& messages) {
    const STATE_RESULT check = machine.check_state(bytes);
    if (!check) {
        messages.push_back("cannot load " + name + ": " + check.error);
        return STATE_LOAD::refused;
    }
    if (check.other_images &&
        !ask("The state " + name +
             " was saved with other ROM or font images than these. Load it all the same?"))
        return STATE_LOAD::declined;
    const STATE_RESULT loaded = machine.load_state(bytes);
    if (!loaded) {
        messages.push_back("cannot load " + name + ": " + loaded.error);
        return STATE_LOAD::refused;
    }
    messages.insert(messages.end(), loaded.notes.begin(), loaded.notes.end());
    return STATE_LOAD::loaded;
}

std::string message_text(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& line : messages)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
