/*
 * Moves values byte by byte, so the host's byte order and alignment do not matter: put_le16 stores
 * 0x1234 as 34 12.
 */
#pragma once

#include <cstdint>

// Little-endian stores into and loads from byte images of files.
inline void put_le16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void put_le32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline uint32_t get_le32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}
// Copies exactly four characters and adds no NUL, so code must hold at least four.
inline void put_fourcc(uint8_t* p, const char* code) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(code[i]);
}
