#include "app/state_load.h"

#include "x07/machine.h"

STATE_LOAD load_state_asking(MACHINE& machine, const std::vector<uint8_t>& bytes,
                             const std::string& name, const STATE_QUESTION& ask,
                             std::vector<std::string>& messages) {
    bool other_images = false;
    std::string error = machine.check_state(bytes, &other_images);
    if (!error.empty()) {
        messages.push_back("cannot load " + name + ": " + error);
        return STATE_LOAD::refused;
    }
    if (other_images &&
        !ask("The state " + name +
             " was saved with other ROM or font images than these. Load it all the same?"))
        return STATE_LOAD::declined;
    std::vector<std::string> notes;
    if (!machine.load_state(bytes, &error, &notes)) {
        messages.push_back("cannot load " + name + ": " + error);
        return STATE_LOAD::refused;
    }
    // The first note, about the other images, has been asked already.
    if (other_images && !notes.empty()) notes.erase(notes.begin());
    messages.insert(messages.end(), notes.begin(), notes.end());
    return STATE_LOAD::loaded;
}

std::string message_text(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& line : messages)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
