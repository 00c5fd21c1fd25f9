/*
 * Keeps saved machines, ROM images and settings as files in two folders. Saved machines get their
 * file name from path_of, images are found by name in the image folder, and settings go through an
 * INI_FILE loaded anew for each call. Failures come back as a false, empty or missing result with
 * a text in error, and file system checks use error codes instead of exceptions.
 */
#include "app/file_storage.h"

#include "common/fileio.h"
#include "common/ini_file.h"
#include "common/replace_file.h"
#include "state/state_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

FILE_STORAGE::FILE_STORAGE(std::string settings, std::string images)
    : settings_folder(std::move(settings)), image_folder(std::move(images)) {}

std::string FILE_STORAGE::path_of(const std::string& key) const {
    return settings_folder + (key == kept_machine_key ? "x07" : "x07-" + key) + ".state";
}

// No value has two meanings: if there is no such file, error is left as it was, while a failed
// read passes error on to be filled. A caller that tells them apart must hand in an empty error.
std::optional<std::vector<uint8_t>> FILE_STORAGE::read(const std::string& key, std::string& error) {
    const std::string path = path_of(key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!read_state_file(path, &bytes, &error)) return std::nullopt;
    return bytes;
}

bool FILE_STORAGE::write(const std::string& key, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    return write_state_file(path_of(key), bytes, &error);
}

// Returns a phrase for the user, not a bare path, or an empty string with error filled.
std::string FILE_STORAGE::set_aside(const std::string& key, std::string& error) {
    const std::filesystem::path original(path_of(key));
    const std::string stem = original.stem().string();
    const std::string extension = original.extension().string();
    std::error_code ec;
    for (int n = 1; n < 1000; n++) {
        std::string name = stem + "-set-aside";
        if (n > 1) name.append("-").append(std::to_string(n));
        const std::filesystem::path aside = original.parent_path() / (name + extension);
        // A rename can replace an existing file, so this test is what preserves those set aside
        // earlier.
        if (std::filesystem::exists(aside, ec)) continue;
        // This sets ec anew, so nothing from the exists call is left in it. A failed rename ends
        // the search, without trying further names.
        std::filesystem::rename(original, aside, ec);
        if (!ec) return "set aside as " + aside.string();
        error = "it could not be set aside from " + original.string() + " (" + ec.message() + ")";
        return {};
    }
    error = "no free name to set it aside beside " + original.string();
    return {};
}

bool FILE_STORAGE::has_image(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(image_folder + name, ec);
}

bool FILE_STORAGE::install_image(const std::string& name, const std::vector<uint8_t>& bytes,
                                 std::string& where, std::string& error) {
    where = image_folder + name;
    // ec is not looked at: if the folder could not be made, the write that follows has nowhere to
    // go and reports it.
    std::error_code ec;
    std::filesystem::create_directories(image_folder, ec);
    return replace_file(where, std::string(bytes.begin(), bytes.end()), error);
}

// As in read, a missing file leaves error untouched.
std::optional<std::vector<uint8_t>> FILE_STORAGE::image(const std::string& name,
                                                        std::string& error) {
    const std::string path = image_folder + name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    // At most 16 MiB, far more than any of the machine's images.
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, std::size_t(16) << 20, bytes)) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

bool FILE_STORAGE::remove_image(const std::string& name, std::string& error) {
    std::error_code ec;
    // Removing a file that is not there sets no error, so it counts as success.
    std::filesystem::remove(image_folder + name, ec);
    if (ec) error = "cannot remove " + image_folder + name + ": " + ec.message();
    return !ec;
}

std::string FILE_STORAGE::setting(const std::string& key, const std::string& fallback) {
    INI_FILE ini;
    // There is no way to report a failed load from here, so the answer comes from whatever ini
    // holds after it.
    std::string ignored;
    ini.load(ini_path(), ignored);
    return ini.get_string(key, fallback);
}

bool FILE_STORAGE::set_setting(const std::string& key, const std::string& value,
                               std::string& error) {
    INI_FILE ini;
    // Stops on a failed load, since saving then could replace the file with one that lacks the
    // other keys.
    if (!ini.load(ini_path(), error)) return false;
    if (!ini.set(key, value)) {
        error = "the setting " + key + " cannot hold that value";
        return false;
    }
    return ini.save(ini_path(), error);
}
