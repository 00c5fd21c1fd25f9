/*
 * Replaces a file by filling a temporary one, syncing it, closing it and renaming it over the
 * target; the first of these steps to fail ends the sequence, has the temporary file removed and
 * supplies the reason.
 */
#include "common/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return need not set errno, so a reason is supplied.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool replace_file(const std::string& path, const std::string& contents, std::string& error) {
    std::string target = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    // The same folder means the same file system, which rename requires.
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // umask can only be read by setting it, so the old value is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666 & ~mask);
    bool ok = write_all(fd, contents.data(), contents.size()) && fsync(fd) == 0;
    // Saved before close and remove can overwrite errno.
    int reason = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        std::remove(temp.c_str());
        error = "cannot write " + path + ": " + std::strerror(reason);
    }
    return ok;
}
