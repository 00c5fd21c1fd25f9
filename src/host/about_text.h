#pragma once

#include <string>

struct FOLDERS;

// The text of Help > About: the version, each ROM image with the file in use (or that none was
// found), and the folders in use.
std::string about_text(const FOLDERS& folders);
