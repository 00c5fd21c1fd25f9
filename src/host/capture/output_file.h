#pragma once

#include <string>

// Removes a file this program wrote that is unfinished or no longer wanted; only plain files
// are removed, never devices, pipes or links given as an output name.
void remove_output_file(const std::string& path);
