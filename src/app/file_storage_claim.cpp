#include "app/file_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The lock lives as long as the descriptor: a copy of the program that ends, or is killed, lets
// go of it, and the next copy to start holds it.
bool FILE_STORAGE::claim_kept_machine(std::string& where) {
    if (lock_fd >= 0) return true;
    const std::string lock = path_of(kept_machine_key) + ".lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot hold the lock cannot hold the kept machine either: writing it says so.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        where = path_of(kept_machine_key);
        return false;
    }
    lock_fd = fd;
    return true;
}

FILE_STORAGE::~FILE_STORAGE() {
    if (lock_fd >= 0) close(lock_fd);
}
