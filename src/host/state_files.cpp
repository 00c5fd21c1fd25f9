/*
 * Loads, names and keeps the save-state files of the desktop program. At start resume_kept_machine
 * reads the setting, loads the kept file through load_state_asking and, if that does not succeed,
 * moves it away with set_aside; at exit save_kept_machine writes to the same path again. Failures
 * come back as return values and message texts for the caller to show.
 */
#include "host/state_files.h"

#include "common/ini_file.h"
#include "state/state_file.h"
#include "x07/machine.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

// The folder must end in a separator because the name is simply appended: "/a/" gives
// "/a/x07.ini". The other paths built from settings_folder rely on the same.
std::string ini_path(const std::string& settings_folder) {
    return settings_folder + "x07.ini";
}

} // namespace

STATE_LOAD load_state_asking(MACHINE& machine, const std::string& path, const STATE_QUESTION& ask,
                             std::vector<std::string>& messages) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_state_file(path, &bytes, &error)) {
        messages.push_back(error);
        return STATE_LOAD::refused;
    }
    // The check runs before the question, so the user is never asked about a file that would be
    // refused anyway, and declining leaves before load_state is called. A declined load adds no
    // message; the caller words that case itself.
    const STATE_RESULT check = machine.check_state(bytes);
    if (!check) {
        messages.push_back("cannot load " + path + ": " + check.error);
        return STATE_LOAD::refused;
    }
    if (check.other_images &&
        !ask("The state " + path +
             " was saved with other ROM or font images than these. Load it all the same?"))
        return STATE_LOAD::declined;
    const STATE_RESULT loaded = machine.load_state(bytes);
    if (!loaded) {
        messages.push_back("cannot load " + path + ": " + loaded.error);
        return STATE_LOAD::refused;
    }
    messages.insert(messages.end(), loaded.notes.begin(), loaded.notes.end());
    return STATE_LOAD::loaded;
}

bool is_state_file(const std::string& path) {
    // The extension keeps its dot, so "A.STATE" matches after lowering. A file called just
    // ".state" has no extension for std::filesystem and gives false.
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".state";
}

// The break goes in front of each line but the first, so "a" and "b" give "a\nb" with no trailing
// break, and no messages give an empty text.
std::string message_text(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& line : messages)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::string quick_slot_path(const std::string& settings_folder, int slot) {
    return settings_folder + "x07-slot" + std::to_string(slot) + ".state";
}

bool keep_machine_setting(const std::string& settings_folder) {
    INI_FILE ini;
    std::string ignored;
    // A failed load is not reported here; the setting then falls back to the default of true.
    ini.load(ini_path(settings_folder), ignored);
    return ini.get_bool(keep_machine_key, true);
}

bool store_keep_machine_setting(const std::string& settings_folder, bool on, std::string& error) {
    // Read again first: other settings in the file stay as they are now.
    INI_FILE ini;
    // Giving up here matters: saving after a failed read could replace the user's other settings
    // with this one key.
    if (!ini.load(ini_path(settings_folder), error)) return false;
    ini.set_bool(keep_machine_key, on);
    return ini.save(ini_path(settings_folder), error);
}

bool resume_kept_machine(MACHINE& machine, const std::string& settings_folder,
                         const STATE_QUESTION& ask, std::vector<std::string>& messages) {
    const std::string path = settings_folder + kept_machine_name;
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as absent, and
    // the machine starts without a message.
    if (!keep_machine_setting(settings_folder) || !std::filesystem::exists(path, ec)) return false;
    // Collected apart from messages, so that a failed load's reason can be folded into the single
    // sentence built below.
    std::vector<std::string> told;
    const STATE_LOAD outcome = load_state_asking(machine, path, ask, told);
    if (outcome == STATE_LOAD::loaded) {
        messages.insert(messages.end(), told.begin(), told.end());
        return true;
    }
    // Moved away before the machine runs on, since save_kept_machine writes to this very path at
    // exit.
    const std::string aside = set_aside(path);
    std::string text = outcome == STATE_LOAD::declined
                           ? "The machine kept from the last run was not resumed"
                           : "The machine kept from the last run could not be resumed (" +
                                 (told.empty() ? std::string("unknown reason") : told.front()) +
                                 ")";
    text += aside.empty() ? "; it could not be set aside from " + path
                          : "; it was set aside as " + aside;
    messages.push_back(text + ". The machine starts afresh.");
    return false;
}

bool save_kept_machine(const MACHINE& machine, const std::string& settings_folder,
                       std::string& error) {
    return machine.save_state_file(settings_folder + kept_machine_name, &error);
}

std::string set_aside(const std::string& path) {
    const std::filesystem::path original(path);
    const std::string stem = original.stem().string();
    const std::string extension = original.extension().string();
    std::error_code ec;
    // Tries up to 999 names; when all are taken the result is empty and the file stays where it
    // was.
    for (int n = 1; n < 1000; n++) {
        std::string name = stem;
        name.append("-set-aside");
        if (n > 1) name.append("-").append(std::to_string(n));
        name.append(extension);
        const std::filesystem::path aside = original.parent_path() / name;
        // The check is needed because on POSIX systems rename silently replaces an existing file.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(original, aside, ec);
        return ec ? std::string() : aside.string();
    }
    return {};
}
