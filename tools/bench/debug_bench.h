#pragma once

#include <string>

// Host CPU time of the whole machine at x16 without a debugger, with an idle one, and with one
// that makes the processor take its checking path (a breakpoint never reached; the trace ring).
void bench_debugger(const std::string& directory);
