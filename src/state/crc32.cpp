/*
 * Computes the checksum from tables built at compile time, four bytes per step and the rest
 * singly.
 */
#include "state/crc32.h"

#include <array>

namespace {

// Slicing by four: four table lookups per four bytes keeps a save well inside a millisecond.
using TABLES = std::array<std::array<uint32_t, 256>, 4>;

constexpr TABLES make_tables() {
    TABLES t{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Entry t[s][i] is the effect of byte i followed by s zero bytes, so it builds on table s - 1.
    for (uint32_t i = 0; i < 256; i++)
        for (int s = 1; s < 4; s++)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr TABLES tables = make_tables();

} // namespace

uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
    // Undoes the final inversion of an earlier call, which is what lets a checksum continue.
    uint32_t c = ~crc;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        c ^= uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
             uint32_t(data[i + 3]) << 24;
        // The first byte has three more behind it, hence table 3; the last has none, hence table
        // 0.
        c = tables[3][c & 0xFF] ^ tables[2][(c >> 8) & 0xFF] ^ tables[1][(c >> 16) & 0xFF] ^
            tables[0][c >> 24];
    }
    // Takes the last 0 to 3 bytes: of 10, two rounds above cover 8 and this loop 2.
    for (; i < size; i++)
        c = tables[0][(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}
