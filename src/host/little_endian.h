/*
 * Stores values byte by byte with shifts, so the host's own byte order does not matter: put_le16
 * turns 0x1234 into 0x34, 0x12.
 */
#pragma once

#include <cstdint>

// Little-endian stores into byte images of file headers.
inline void put_le16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void put_le32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void put_fourcc(uint8_t* p, const char* code) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(code[i]);
}
