#include "platform/web/web_storage.h"

#include "common/fileio.h"

std::optional<std::vector<uint8_t>> WEB_STORAGE::read(const std::string& key, std::string&) {
    const auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
}

bool WEB_STORAGE::write(const std::string& key, const std::vector<uint8_t>& bytes, std::string&) {
    entries[key] = bytes;
    if (stored) stored(key, &entries[key]);
    return true;
}

std::string WEB_STORAGE::name_of(const std::string& key) {
    if (key == kept_machine_key) return "the machine kept in this browser";
    return key.rfind("slot", 0) == 0 ? "quick slot " + key.substr(4) : key;
}

bool WEB_STORAGE::claim_kept_machine(std::string& where) {
    if (!kept_held) where = name_of(kept_machine_key);
    return kept_held;
}

std::string WEB_STORAGE::set_aside(const std::string& key, std::string& error) {
    const auto entry = entries.find(key);
    if (entry == entries.end() || !download) {
        error = "it could not be offered as a download";
        return {};
    }
    const std::string name = "x07-set-aside.state";
    download(name, entry->second);
    entries.erase(entry);
    if (stored) stored(key, nullptr);
    return "offered as the download " + name;
}

bool WEB_STORAGE::install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                                std::string& where, std::string& error) {
    where = name;
    // The page's file system is in memory: a plain write is as safe as a replacement, and
    // replace_file's temporary file would get the browser's umask, which leaves a new image
    // unreadable.
    FILEIO file;
    if (!file.open(image_folder + name, FILEIO::write_binary) ||
        file.write(bytes.data(), 1, bytes.size()) != bytes.size() || !file.close()) {
        error = "cannot write " + name;
        return false;
    }
    images.insert(name);
    if (image_stored) image_stored(name, bytes);
    return true;
}

std::string WEB_STORAGE::setting(const std::string& key, const std::string& fallback) {
    const auto value = settings.find(key);
    return value == settings.end() ? fallback : value->second;
}

bool WEB_STORAGE::set_setting(const std::string& key, const std::string& value, std::string&) {
    settings[key] = value;
    if (setting_stored) setting_stored(key, value);
    return true;
}
