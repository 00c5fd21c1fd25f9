/*
 * Reads an image file into a fixed memory area and words the warning about how that went.
 * load_image records the outcome in an IMAGE_LOAD, and image_warning turns it into text, testing
 * for a failure before it looks at the size.
 */
#include "x07/rom_image.h"

#include "common/fileio.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

IMAGE_LOAD load_image(const std::string& path, uint8_t* area, std::size_t size) {
    IMAGE_LOAD load;
    load.path = path;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        load.failure = errno == ENOENT ? "missing" : std::strerror(errno);
        return load;
    }
    if (!S_ISREG(st.st_mode)) {
        load.failure = S_ISDIR(st.st_mode) ? "a directory" : "not a regular file";
        return load;
    }
    FILEIO file;
    if (!file.open(path, FILEIO::read_binary)) {
        load.failure = std::strerror(errno);
        return load;
    }
    file.read(area, 1, size);
    // This is the size on disk, not the count of bytes copied, so an oversized file shows: 20481
    // bytes for a 20480-byte area fill it and still give a warning.
    load.file_size = static_cast<uint64_t>(st.st_size);
    file.close();
    return load;
}

std::string image_warning(const char* name, const IMAGE_LOAD& load, std::size_t size) {
    const std::string image = name;
    // The text must match the one load_image sets for ENOENT.
    if (load.failure == "missing") return image + " is missing (looked for " + load.path + ")";
    if (!load.failure.empty())
        return image + " cannot be read: " + load.failure + " (" + load.path + ")";
    if (load.file_size == 0) return image + " is empty (" + load.path + ")";
    if (load.file_size != size)
        return image + " holds " + std::to_string(load.file_size) + " bytes, not " +
               std::to_string(size) + " (" + load.path + ")";
    return "";
}
