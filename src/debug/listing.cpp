/*
 * Works out where listing lines start among instructions of varying length. Going forward, each
 * length leads to the next start; going back, line_before picks one line at a time, and
 * listing_around chains those picks up from the anchor before it appends a forward listing.
 * Addresses wrap at 16 bits.
 */
#include "debug/listing.h"

#include <algorithm>
#include <array>

namespace {

constexpr int scan_bytes = 32;

} // namespace

LISTING_LINE line_before(const INSTRUCTION_LENGTH& length, uint16_t address,
                         const KNOWN_START& known) {
    constexpr int longest = 4;
    if (known)
        for (int back = 1; back <= longest; ++back) {
            const uint16_t start = uint16_t(address - back);
            if (known(start) && length(start) == back) return {start, back, false};
        }
    // votes[n]: scans that reach `address` with an instruction of n bytes.
    std::array<int, scan_bytes + 1> votes{};
    // A scan counts when it lands exactly on the address. From 5 bytes back with lengths 2 and 3,
    // last ends at 2, so the vote goes to 3 bytes.
    for (int back = 1; back <= scan_bytes; ++back) {
        const uint16_t start = uint16_t(address - back);
        int at = 0, last = 0;
        while (at < back) {
            last = at;
            // A length below 1 counts as 1, or the scan would never end.
            at += std::max(1, length(uint16_t(start + at)));
        }
        if (at == back) votes[size_t(back - last)]++;
    }
    int best = 0;
    // The strict comparison gives a tie to the shorter instruction.
    for (int n = 1; n <= scan_bytes; ++n)
        if (votes[size_t(n)] > votes[size_t(best)]) best = n;
    if (best > 0) return {uint16_t(address - best), best, false};
    return {uint16_t(address - 1), 1, true};
}

std::vector<LISTING_LINE> listing_from(const INSTRUCTION_LENGTH& length, uint16_t start,
                                       int count) {
    std::vector<LISTING_LINE> lines;
    uint16_t at = start;
    for (int i = 0; i < count; ++i) {
        const int n = std::max(1, length(at));
        lines.push_back({at, n, false});
        at = uint16_t(at + n);
    }
    return lines;
}

std::vector<LISTING_LINE> listing_around(const INSTRUCTION_LENGTH& length, uint16_t anchor,
                                         int before, int count, const KNOWN_START& known) {
    std::vector<LISTING_LINE> above;
    uint16_t at = anchor;
    for (int i = 0; i < before; ++i) {
        above.push_back(line_before(length, at, known));
        at = above.back().address;
    }
    // The lines were gathered from the anchor upward, so they are reversed into address order.
    std::vector<LISTING_LINE> lines(above.rbegin(), above.rend());
    for (const LISTING_LINE& line : listing_from(length, anchor, count - int(lines.size())))
        lines.push_back(line);
    return lines;
}
