#pragma once

#include <string>

// Writes `contents` to a temporary file beside `path` and renames it over `path` once every
// byte is on the disk, so that a full disk or a crash leaves the previous file whole. A link is
// followed: the file it points to is replaced. The new file keeps the permissions of the one it
// replaces. False with the reason in `error` when the file could not be written.
bool replace_file(const std::string& path, const std::string& contents, std::string& error);
