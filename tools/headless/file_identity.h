#pragma once

#include <string>
#include <sys/types.h>

// What a file name reaches, so that two names of one file are told apart from two files: the
// name with its directory resolved and a final link followed, and for a file that exists, its
// device and inode (hard links).
struct FILE_IDENTITY {
    std::string path;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool same_file(const FILE_IDENTITY& other) const;
};

FILE_IDENTITY identify_file(const std::string& name);

// The file a name replaces when written: through a link, the file it points to.
std::string replaced_file(const std::string& name);

// Why a file cannot be read as an input ("no such file", "is a directory", "not a regular
// file", or the system's reason, such as a missing permission); empty when it can be.
std::string unreadable_reason(const std::string& path);
