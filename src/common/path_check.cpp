/*
 * Classifies a path from one stat call, which follows links, so a link to a regular file is
 * accepted and a link to a folder is not.
 */
#include "common/path_check.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::string tape_path_problem(const std::string& path, bool for_recording) {
    if (path.empty()) return "no file name";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        // Other errors, such as a denied folder, count even for a new tape.
        if (errno == ENOENT && for_recording) return {};
        return std::strerror(errno);
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe";
    if (S_ISSOCK(st.st_mode)) return "it is a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device";
    return "it is not a plain file";
}
