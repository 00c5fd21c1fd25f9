#pragma once

#include <string>

// Prints the size of a save state and the time a save and a load take, in memory and through
// a file, for the machine with the images in directory.
void bench_state(const std::string& directory);
