/*
 * Turns the text of a setting into a yes or no and builds the quick slots' keys.
 */
#include "app/storage.h"

bool STORAGE::setting_on(const std::string& key, bool fallback) {
    const std::string value = setting(key, "");
    if (value == "true" || value == "yes" || value == "on" || value == "1") return true;
    if (value == "false" || value == "no" || value == "off" || value == "0") return false;
    // An unset key or another spelling, such as "True", ends here.
    return fallback;
}

std::string quick_slot_key(int slot) {
    return "slot" + std::to_string(slot);
}
