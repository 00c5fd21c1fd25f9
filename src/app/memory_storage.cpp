/*
 * Keeps entries and settings in two maps, so what is written can be read back only while the
 * object lives. Lookups search without inserting, while writes create a key or replace its value.
 * A missing entry is no error to read, but it is one to set aside.
 */
#include "app/memory_storage.h"

std::optional<std::vector<uint8_t>> MEMORY_STORAGE::read(const std::string& key, std::string&) {
    const auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
}

bool MEMORY_STORAGE::write(const std::string& key, const std::vector<uint8_t>& bytes,
                           std::string&) {
    entries[key] = bytes;
    return true;
}

std::string MEMORY_STORAGE::set_aside(const std::string& key, std::string& error) {
    const auto entry = entries.find(key);
    if (entry == entries.end()) {
        error = "there is no " + key + " to set aside";
        return {};
    }
    const std::string aside = key + " (set aside)";
    // Inserting into a std::map leaves its iterators valid, so entry still points at the old
    // bytes; an earlier copy under the same aside key is replaced.
    entries[aside] = std::move(entry->second);
    entries.erase(key);
    return "set aside as " + aside;
}

bool MEMORY_STORAGE::install_image(const std::string&, const std::vector<uint8_t>&, std::string&,
                                   std::string& error) {
    error = "this program keeps no ROM images of its own";
    return false;
}

std::string MEMORY_STORAGE::setting(const std::string& key, const std::string& fallback) {
    const auto value = settings.find(key);
    return value == settings.end() ? fallback : value->second;
}

bool MEMORY_STORAGE::set_setting(const std::string& key, const std::string& value, std::string&) {
    settings[key] = value;
    return true;
}
