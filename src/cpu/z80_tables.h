#pragma once

// Constant tables of the Z80: clocks of every opcode and the flag results that the instructions
// look up instead of computing bit by bit. All are computed at compile time.

#include <array>
#include <cstdint>

namespace z80_tables {

// Bits of the flag register F.
inline constexpr uint32_t SF = 0x80;
inline constexpr uint32_t ZF = 0x40;
inline constexpr uint32_t YF = 0x20; // copy bit 5
inline constexpr uint32_t HF = 0x10;
inline constexpr uint32_t XF = 0x08; // copy bit 3
inline constexpr uint32_t PF = 0x04;
inline constexpr uint32_t NF = 0x02;
inline constexpr uint32_t CF = 0x01;

using BYTE_TABLE = std::array<uint8_t, 256>;

// Clocks of the unprefixed opcodes, conditional ones at their not-taken cost; prefixes cost 0.
inline constexpr BYTE_TABLE cycles_main = {
    4, 10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,  // 00
    8, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,  // 10
    7, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,  // 20
    7, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,  // 30
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 40
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 50
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 60
    7, 7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7, 4,  // 70
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 80
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // 90
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // A0
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  // B0
    5, 10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11, // C0
    5, 10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11, // D0
    5, 10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11, // E0
    5, 10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7, 11, // F0
};

// Clocks of the CB opcodes, the CB byte included.
inline constexpr BYTE_TABLE cycles_cb = [] {
    BYTE_TABLE t{};
    for (int op = 0; op < 256; ++op) {
        bool memory = (op & 7) == 6;
        bool bit = op >= 0x40 && op < 0x80;
        t[op] = !memory ? 8 : bit ? 12 : 15;
    }
    return t;
}();

// Clocks of the ED opcodes, the ED byte included; opcodes without an instruction cost 8.
inline constexpr BYTE_TABLE cycles_ed = [] {
    BYTE_TABLE t{};
    for (int op = 0; op < 256; ++op)
        t[op] = 8;
    for (int op = 0x40; op < 0x80; ++op) {
        switch (op & 7) {
        case 0:
        case 1: t[op] = 12; break; // IN r,(C) / OUT (C),r
        case 2: t[op] = 15; break; // SBC/ADC HL,rr
        case 3: t[op] = 20; break; // LD (nn),rr / LD rr,(nn)
        default: t[op] = 8; break; // NEG, RETN/RETI, IM
        }
    }
    t[0x47] = t[0x4F] = t[0x57] = t[0x5F] = 9;
    t[0x67] = t[0x6F] = 18;
    t[0x77] = t[0x7F] = 8;
    for (int row = 0xA0; row <= 0xB8; row += 8)
        for (int op = row; op < row + 4; ++op)
            t[op] = 16;
    return t;
}();

// Clocks of the opcodes after DD or FD, the prefix included. An opcode with no index form costs
// the prefix's 4; the CB byte costs 0 (cycles_xycb holds the whole indexed bit instruction).
inline constexpr BYTE_TABLE cycles_xy = [] {
    BYTE_TABLE t{};
    for (int op = 0; op < 256; ++op)
        t[op] = 4;
    t[0x09] = t[0x19] = t[0x29] = t[0x39] = 15;
    t[0x21] = 14;
    t[0x22] = t[0x2A] = 20;
    t[0x23] = t[0x2B] = 10;
    for (int op : {0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C,
                   0x5D, 0x7C, 0x7D})
        t[op] = 9;
    for (int op = 0x60; op < 0x70; ++op)
        if (op != 0x66 && op != 0x6E) t[op] = 9;
    t[0x34] = t[0x35] = 23;
    t[0x36] = 19;
    for (int op : {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E})
        t[op] = 19;
    for (int op = 0x70; op < 0x78; ++op)
        if (op != 0x76) t[op] = 19;
    for (int op = 0x80; op < 0xC0; ++op) {
        if ((op & 7) == 4 || (op & 7) == 5) t[op] = 9;
        if ((op & 7) == 6) t[op] = 19;
    }
    t[0xCB] = 0;
    t[0xE1] = 14;
    t[0xE3] = 23;
    t[0xE5] = 15;
    t[0xE9] = 8;
    t[0xF9] = 10;
    return t;
}();

// Clocks of the final opcode of a DDCB/FDCB instruction, the whole instruction included.
inline constexpr BYTE_TABLE cycles_xycb = [] {
    BYTE_TABLE t{};
    for (int op = 0; op < 256; ++op)
        t[op] = (op >= 0x40 && op < 0x80) ? 20 : 23;
    return t;
}();

// S from bit 7, Z when 0, bits 5 and 3 copied.
inline constexpr BYTE_TABLE flags_sz = [] {
    BYTE_TABLE t{};
    for (int v = 0; v < 256; ++v)
        t[v] = (v & (SF | YF | XF)) | (v == 0 ? ZF : 0);
    return t;
}();

// flags_sz plus P/V set for even parity.
inline constexpr BYTE_TABLE flags_szp = [] {
    BYTE_TABLE t{};
    for (int v = 0; v < 256; ++v) {
        int ones = 0;
        for (int b = 0; b < 8; ++b)
            ones += (v >> b) & 1;
        t[v] = flags_sz[v] | ((ones & 1) == 0 ? PF : 0);
    }
    return t;
}();

// BIT's flags for the masked byte: Z and P/V when 0, else S from bit 7; bits 5 and 3 copied.
inline constexpr BYTE_TABLE flags_szbit = [] {
    BYTE_TABLE t{};
    for (int v = 0; v < 256; ++v)
        t[v] = (v & (YF | XF)) | (v == 0 ? (ZF | PF) : (v & SF));
    return t;
}();

// Flags of an 8-bit increment by its result (carry not included).
inline constexpr BYTE_TABLE flags_inc = [] {
    BYTE_TABLE t{};
    for (int r = 0; r < 256; ++r)
        t[r] = flags_sz[r] | ((r & 0x0F) == 0 ? HF : 0) | (r == 0x80 ? PF : 0);
    return t;
}();

// Flags of an 8-bit decrement by its result (carry not included).
inline constexpr BYTE_TABLE flags_dec = [] {
    BYTE_TABLE t{};
    for (int r = 0; r < 256; ++r)
        t[r] = flags_sz[r] | NF | ((r & 0x0F) == 0x0F ? HF : 0) | (r == 0x7F ? PF : 0);
    return t;
}();

// The AF after DAA, indexed by A + 256 * C + 512 * H + 1024 * N before it.
inline constexpr std::array<uint16_t, 2048> daa_table = [] {
    std::array<uint16_t, 2048> t{};
    for (int index = 0; index < 2048; ++index) {
        int a = index & 0xFF;
        bool c = index & 0x100, h = index & 0x200, n = index & 0x400;
        int low = a & 0x0F;
        int correction = 0;
        if (h || low > 9) correction |= 0x06;
        if (c || a > 0x99) correction |= 0x60;
        int result = (n ? a - correction : a + correction) & 0xFF;
        bool new_c = c || a > 0x99;
        bool new_h = n ? (h && low < 6) : low > 9;
        int f = flags_szp[result] | (new_h ? HF : 0) | (n ? NF : 0) | (new_c ? CF : 0);
        t[index] = static_cast<uint16_t>(result << 8 | f);
    }
    return t;
}();

// Parity terms of the block input and output instructions, by C AND 3 and the byte AND 3.
inline constexpr uint8_t blockio_inc[4][4] = {
    {0, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 0}};
inline constexpr uint8_t blockio_dec[4][4] = {
    {0, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 1}};

} // namespace z80_tables
