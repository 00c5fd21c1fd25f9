#pragma once

#include <string>

// The rewind's cost at x1: the host CPU it adds to an emulated second, and the memory that 60
// seconds of states take, while keys are being typed.
void bench_rewind(const std::string& directory);
