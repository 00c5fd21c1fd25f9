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
    load.length = file.read(area, 1, size);
    // One byte more tells an oversized file; it is not stored.
    uint8_t extra;
    load.longer = load.length == size && file.read(&extra, 1, 1) == 1;
    file.close();
    return load;
}

std::string image_warning(const char* name, const IMAGE_LOAD& load, std::size_t size,
                          const char* missing_part) {
    const std::string bytes = std::to_string(size) + " bytes";
    const std::string image = std::string(name) + " (" + load.path + ")";
    if (!load.failure.empty())
        return image + " cannot be read (" + load.failure + "): all " + bytes + " " + missing_part;
    if (load.length == 0) return image + " is empty: all " + bytes + " " + missing_part;
    if (load.length < size)
        return image + " is short: " + std::to_string(load.length) + " of " + bytes +
               ", the other " + std::to_string(size - load.length) + " " + missing_part;
    if (load.longer) return image + " is longer than " + bytes + ": the rest is not used";
    return "";
}
