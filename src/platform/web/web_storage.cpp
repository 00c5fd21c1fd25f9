/*
 * Answers reads from maps in memory and makes each change there first, then reports it through a
 * hook if one is set. Images work differently: their bytes are files in the image folder, and the
 * set of names only records which of them are the user's own. A null pointer given to a storing
 * hook means that the entry or image is gone.
 */
#include "platform/web/web_storage.h"

#include "common/fileio.h"

#include <cerrno>
#include <cstdio>

namespace {

// An image file, of at most 16 MiB (far more than any of the machine's).
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes) {
    constexpr std::size_t most = std::size_t(16) << 20;
    return read_file_bytes(path, most, bytes) && bytes.size() <= most;
}

// The page's file system is in memory: a plain write is as safe as a replacement, and
// replace_file's temporary file would get the browser's umask, which leaves a new image
// unreadable.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Counts as written only when the whole length went out and the close succeeded too.
    FILEIO file;
    return file.open(path, FILEIO::write_binary) &&
           file.write(bytes.data(), 1, bytes.size()) == bytes.size() && file.close();
}

} // namespace

std::optional<std::vector<uint8_t>> WEB_STORAGE::read(const std::string& key, std::string&) {
    const auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    return entry->second;
}

bool WEB_STORAGE::write(const std::string& key, const std::vector<uint8_t>& bytes, std::string&) {
    entries[key] = bytes;
    // The hook gets a pointer to the map's own bytes, which holds only until the entry is written
    // again or erased.
    if (stored) stored(key, &entries[key]);
    return true;
}

std::string WEB_STORAGE::name_of(const std::string& key) {
    if (key == kept_machine_key) return "the machine kept in this browser";
    // rfind from position 0 tests the prefix alone: "slot3" becomes "quick slot 3", and other keys
    // are shown as they are.
    return key.rfind("slot", 0) == 0 ? "quick slot " + key.substr(4) : key;
}

bool WEB_STORAGE::claim_kept_machine(std::string& where) {
    if (!kept_held) where = name_of(kept_machine_key);
    return kept_held;
}

std::string WEB_STORAGE::set_aside(const std::string& key, std::string& error) {
    const auto entry = entries.find(key);
    // Without a download hook the entry stays, as erasing it would lose the user's only copy here.
    if (entry == entries.end() || !download) {
        error = "it could not be offered as a download";
        return {};
    }
    const std::string name = "x07-set-aside.state";
    // Must come before the erase, because the hook is handed the entry's own bytes.
    download(name, entry->second);
    entries.erase(entry);
    if (stored) stored(key, nullptr);
    return "offered as the download " + name;
}

bool WEB_STORAGE::install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                                std::string& where, std::string& error) {
    where = name;
    // The file goes first: if it fails, neither the set of names nor the page hears of the image.
    if (!write_whole_file(image_folder + name, bytes)) {
        error = "cannot write " + name;
        return false;
    }
    images.insert(name);
    if (image_stored) image_stored(name, &bytes);
    return true;
}

std::optional<std::vector<uint8_t>> WEB_STORAGE::image(const std::string& name,
                                                       std::string& error) {
    // No image of the user's own is not an error: error is left alone here and set only when the
    // file of a known image cannot be read.
    if (!has_image(name)) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!read_whole_file(image_folder + name, bytes)) {
        error = "cannot read the image " + name;
        return std::nullopt;
    }
    return bytes;
}

bool WEB_STORAGE::remove_image(const std::string& name, std::string& error) {
    std::vector<uint8_t> built_in;
    // A built-in image of the same name overwrites the user's file; without one the file is
    // deleted, and a file that was already absent (ENOENT) counts as removed.
    const bool replaced =
        !firmware_folder.empty() && read_whole_file(firmware_folder + name, built_in)
            ? write_whole_file(image_folder + name, built_in)
            : std::remove((image_folder + name).c_str()) == 0 || errno == ENOENT;
    if (!replaced) {
        error = "cannot remove the image " + name;
        return false;
    }
    images.erase(name);
    if (image_stored) image_stored(name, nullptr);
    return true;
}

std::string WEB_STORAGE::setting(const std::string& key, const std::string& fallback) {
    const auto value = settings.find(key);
    // The fallback is for keys never set; a value stored as an empty string is returned as such.
    return value == settings.end() ? fallback : value->second;
}

bool WEB_STORAGE::set_setting(const std::string& key, const std::string& value, std::string&) {
    settings[key] = value;
    if (setting_stored) setting_stored(key, value);
    return true;
}
