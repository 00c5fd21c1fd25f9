#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The lines of a disassembly listing: where instructions start, forward from a known start and
// back from one, so that the lines above an instruction always end exactly where it starts.
struct LISTING_LINE {
    uint16_t address = 0;
    int length = 1;
    bool data = false; // a byte that no instruction ending here covers, shown as data
    bool operator==(const LISTING_LINE&) const = default;
};

// The length in bytes of the instruction at an address.
using INSTRUCTION_LENGTH = std::function<int(uint16_t address)>;
// Whether an instruction is known to start at an address (it was executed); may be empty.
using KNOWN_START = std::function<bool(uint16_t address)>;

// The line that ends where `address` starts. A known start whose instruction ends there wins;
// otherwise decoding forward from each of the 32 bytes before it votes for the instruction it
// reaches `address` with, and the most votes win; with no way to reach it, the byte before is
// data.
LISTING_LINE line_before(const INSTRUCTION_LENGTH& length, uint16_t address,
                         const KNOWN_START& known = {});

// `count` lines from `start` on.
std::vector<LISTING_LINE> listing_from(const INSTRUCTION_LENGTH& length, uint16_t start, int count);

// `count` lines of which the first `before` lead up to `anchor` (an instruction start).
std::vector<LISTING_LINE> listing_around(const INSTRUCTION_LENGTH& length, uint16_t anchor,
                                         int before, int count, const KNOWN_START& known = {});
