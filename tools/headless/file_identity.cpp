/*
 * Gives file names a comparable identity and checks inputs. identify_file follows a final link
 * through replaced_file, then resolves only the directory, so that a file yet to be created still
 * gets a comparable path.
 */
#include "file_identity.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string resolved(const std::string& path) {
    std::string result = path;
    // realpath gives null for a path that does not resolve, and the name then stays as given.
    if (char* real = realpath(path.c_str(), nullptr)) {
        result = real;
        std::free(real);
    }
    return result;
}

} // namespace

bool FILE_IDENTITY::same_file(const FILE_IDENTITY& other) const {
    if (exists && other.exists) return device == other.device && inode == other.inode;
    // With either file missing there is no inode pair to compare, so the resolved paths decide.
    return path == other.path;
}

std::string replaced_file(const std::string& name) {
    struct stat st;
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return resolved(name);
    return name;
}

FILE_IDENTITY identify_file(const std::string& name) {
    FILE_IDENTITY id;
    std::string target = replaced_file(name);
    std::size_t slash = target.find_last_of('/');
    // "out/a.wav" splits into "out/" and "a.wav"; a bare "a.wav" gets "." as its directory.
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    id.path = resolved(dir) + "/" + base;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
    }
    return id;
}

std::string unreadable_reason(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "";
}
