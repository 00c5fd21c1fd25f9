/*
 * Removes a path only if lstat, which does not follow links, reports a regular file.
 */
#include "host/capture/output_file.h"

#include <cstdio>
#include <sys/stat.h>

void remove_output_file(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}
