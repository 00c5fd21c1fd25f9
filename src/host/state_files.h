#pragma once

#include <functional>
#include <string>
#include <vector>

class MACHINE;

// The save-state files of the desktop program: loading one the way the user expects, the quick
// slots, and the machine kept on exit (x07.state beside the settings, while the keep_machine
// setting of x07.ini is on).

constexpr const char* kept_machine_name = "x07.state";
constexpr const char* keep_machine_key = "keep_machine";

// Asked before a state saved with other ROM or font images is loaded; true loads it.
using STATE_QUESTION = std::function<bool(const std::string& question)>;

enum class STATE_LOAD { loaded, declined, refused };

// Loads a state file into the machine: refused (the machine unchanged) with the reason in
// messages, declined when the question about other images was answered no, or loaded with
// what the user should know of it (a tape that is gone) in messages.
STATE_LOAD load_state_asking(MACHINE& machine, const std::string& path, const STATE_QUESTION& ask,
                             std::vector<std::string>& messages);

// A file named as a save state: its name ends in .state, in any case.
bool is_state_file(const std::string& path);

// The messages of a load as one text, a line each.
std::string message_text(const std::vector<std::string>& messages);

// The file of quick slot 1 or 2.
std::string quick_slot_path(const std::string& settings_folder, int slot);

// The keep_machine setting; on when x07.ini or the key is missing.
bool keep_machine_setting(const std::string& settings_folder);
// Changes the key in x07.ini, keeping every other line.
bool store_keep_machine_setting(const std::string& settings_folder, bool on, std::string& error);

// At start: loads the kept machine when the setting is on and the file is there. A state that
// cannot be loaded, or one the user declines, is set aside under a new name (never deleted)
// and the machine starts cold. True when the machine was resumed; messages get what to tell.
bool resume_kept_machine(MACHINE& machine, const std::string& settings_folder,
                         const STATE_QUESTION& ask, std::vector<std::string>& messages);
// At exit: the whole machine into x07.state.
bool save_kept_machine(const MACHINE& machine, const std::string& settings_folder,
                       std::string& error);

// Renames the file to a free name beside it ("x07.state" becomes "x07-set-aside.state", then
// "x07-set-aside-2.state" and so on); the new path, or empty when it could not be renamed.
std::string set_aside(const std::string& path);
