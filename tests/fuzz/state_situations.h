#pragma once

#include <cstdint>
#include <vector>

class FUZZ_HOST;

// States the machine saves in situations that exercise every section: just started, a beep
// sounding, a tape byte on its way, deep in a long LDDR, a frame cut short by a breakpoint, a
// function-key text waiting behind a full key buffer.
const std::vector<std::vector<uint8_t>>& situation_states(FUZZ_HOST& host);
