#pragma once

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted on a directory, for tests of a full disk. The mount is made in a mount
// namespace of the test process's own, so that it goes away with the process whatever happens.
// Mounting needs privileges: without them mounted() is false and the test skips.
class SMALL_DISK {
  public:
    SMALL_DISK(const std::string& directory, int kilobytes) : path(directory) {
        std::filesystem::create_directories(path);
        if (unshare(CLONE_NEWNS) != 0) return;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
        std::string options = "size=" + std::to_string(kilobytes) + "k";
        ok = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    SMALL_DISK(const SMALL_DISK&) = delete;
    SMALL_DISK& operator=(const SMALL_DISK&) = delete;
    ~SMALL_DISK() {
        if (ok) umount2(path.c_str(), MNT_DETACH);
    }

    bool mounted() const { return ok; }
    // The directory with a trailing separator.
    std::string prefix() const { return path + "/"; }

    // Takes up every free byte with a filler file, so that the next write fails.
    void fill() const {
        int fd = open((path + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        static const char block[4096] = {};
        while (write(fd, block, sizeof block) > 0) {
        }
        while (write(fd, block, 1) > 0) {
        }
        close(fd);
    }

  private:
    std::string path;
    bool ok = false;
};
