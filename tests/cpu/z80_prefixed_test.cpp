// Block instructions, index registers and redundant prefixes.

#include "test_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Flag bits of the Z80's F register. Y and X are bits 5 and 3, which have no documented meaning; P
// serves as parity, overflow or, in block moves and searches, "BC is not yet zero".
constexpr uint8_t S = 0x80, Z = 0x40, Y = 0x20, H = 0x10, X = 0x08, P = 0x04, N = 0x02, C = 0x01;

// Until BC reaches zero, each iteration leaves PC on the instruction, so the next step fetches
// both opcode bytes again and R grows by 2 each time.
TEST(Z80Block, LdirRepeatsThroughTheRunLoop) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB0});
    t.bus.poke(0x4000, {1, 2, 3});
    t.cpu.HL = 0x4000;
    t.cpu.DE = 0x5000;
    t.cpu.BC = 3;
    struct EXPECTED {
        int32_t clocks;
        uint16_t pc, bc;
        bool pv;
        uint8_t r;
    } expected[] = {{21, 0x100, 2, true, 2}, {21, 0x100, 1, true, 4}, {16, 0x102, 0, false, 6}};
    for (const EXPECTED& e : expected) {
        EXPECT_EQ(t.step(), e.clocks);
        EXPECT_EQ(t.cpu.PC, e.pc);
        EXPECT_EQ(t.cpu.BC, e.bc);
        EXPECT_EQ((t.f() & P) != 0, e.pv);
        EXPECT_EQ(t.cpu.R, e.r);
    }
    EXPECT_EQ(t.bus.ram[0x5002], 3);
}

// Unlike LDIR, the three iterations share one opcode fetch, so R is 2 and not 6. The pointers end
// one below the last byte moved.
TEST(Z80Block, LddrFinishesInOneStep) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB8});
    t.bus.poke(0x4000, {1, 2, 3});
    t.cpu.HL = 0x4002;
    t.cpu.DE = 0x5002;
    t.cpu.BC = 3;
    EXPECT_EQ(t.step(), 21 + 21 + 16);
    EXPECT_EQ(t.cpu.PC, 0x0102);
    EXPECT_EQ(t.cpu.BC, 0);
    EXPECT_EQ(t.cpu.HL, 0x3FFF);
    EXPECT_EQ(t.cpu.DE, 0x4FFF);
    EXPECT_FALSE(t.f() & P);
    EXPECT_EQ(t.cpu.R, 2);
    EXPECT_EQ(t.bus.ram[0x5000], 1);
}

// BC is decremented before it is tested, so 0 wraps to FFFFh and 65536 bytes are moved: 65535
// iterations of 21 clocks and one of 16. Equal HL and DE copy each byte onto itself, which keeps
// the instruction in memory intact.
TEST(Z80Block, LddrWithBcZeroMovesTheWholeAddressSpaceInOneStep) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB8});
    t.cpu.HL = 0x0000;
    t.cpu.DE = 0x0000;
    t.cpu.BC = 0;
    EXPECT_EQ(t.step(), 16 + 65535 * 21);
    EXPECT_EQ(t.cpu.BC, 0);
    EXPECT_EQ(t.bus.count(TEST_BUS::WRITE8), 65536);
}

// Whether the instruction repeats through the run loop (LDIR) or inside one step (all others), an
// iteration that repeats costs 21 clocks and the last one 16; the clocks of each iteration are
// charged before its bus accesses.
TEST(Z80Block, EveryRepeatCosts21ClocksAndTheLastIteration16) {
    struct CASE {
        const char* name;
        uint8_t opcode;
        int32_t steps; // instruction steps until the instruction is done
    } cases[] = {
        {"LDIR", 0xB0, 3}, {"LDDR", 0xB8, 1}, {"CPIR", 0xB1, 1}, {"CPDR", 0xB9, 1},
        {"INIR", 0xB2, 1}, {"INDR", 0xBA, 1}, {"OTIR", 0xB3, 1}, {"OTDR", 0xBB, 1},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        TEST_CPU t;
        t.bus.poke(0x0100, {0xED, c.opcode});
        // The bytes reach two below and two above 4000h, so three iterations find them in either
        // direction.
        t.bus.poke(0x3FFE, {1, 1, 1, 1, 1}); // no match for CPIR and CPDR
        t.cpu.HL = 0x4000;
        t.cpu.DE = 0x5000;
        // Bit 1 of the opcode is set in the input and output forms (B2, BA, B3, BB) and clear in
        // the moves and searches.
        bool port_loop = (c.opcode & 0x02) != 0;
        // In 0310h, B = 3 is the count and C = 10h the port.
        t.cpu.BC = port_loop ? 0x0310 : 3; // three iterations, counted in B or in BC
        std::vector<int32_t> seen;         // elapsed clocks at each port access
        t.bus.on_in = [&](int32_t) { seen.push_back(t.cpu.elapsed_clocks()); };
        t.bus.on_out = [&](int32_t, int32_t) { seen.push_back(t.cpu.elapsed_clocks()); };
        int32_t clocks = 0, steps = 0;
        // PC moves past the instruction only when it is done. The limit of 10 steps keeps a faulty
        // repeat from hanging the test.
        while (t.cpu.PC != 0x0102 && steps < 10) {
            clocks += t.step();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(clocks, 21 + 21 + 16);
        if (port_loop) {
            // At each access 16 clocks of its own iteration are already charged: 16, then 21 + 16
            // = 37, then 42 + 16 = 58. The 5 extra clocks of a repeat come after its access.
            EXPECT_EQ(seen, (std::vector<int32_t>{16, 37, 58}));
        }
    }
}

// Bit 3 of the sum goes to X and bit 1, not bit 5, to Y. For A = 10h and byte 12h the sum is 22h:
// bit 1 is set and bit 3 clear, which gives Y alone.
TEST(Z80Block, TransferFlagsBits5And3FromByteplusA) {
    struct CASE {
        uint8_t a, byte, flags;
    } cases[] = {{0x00, 0x0A, Y | X}, {0x00, 0x08, X}, {0x10, 0x12, Y}, {0x00, 0x00, 0}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0xED, 0xA0}); // LDI
        t.bus.ram[0x4000] = c.byte;
        // H and N start set to show that LDI clears them, while S, Z and C must survive. BC = 1
        // runs down to 0, so P ends clear.
        t.cpu.AF = uint16_t(c.a << 8 | S | Z | H | N | C);
        t.cpu.HL = 0x4000;
        t.cpu.DE = 0x5000;
        t.cpu.BC = 1;
        EXPECT_EQ(t.step(), 16);
        EXPECT_EQ(t.f(), S | Z | C | c.flags) << int(c.byte);
    }
}

// The match is the third byte, so two iterations repeat and one ends. HL points one past the
// match, and BC = 5 - 3 = 2 keeps P set beside Z.
TEST(Z80Block, CpirStopsAtTheFirstMatch) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB1});
    t.bus.poke(0x4000, {'A', 'B', 'C', 'D', 'E'});
    t.cpu.AF = 'C' << 8;
    t.cpu.HL = 0x4000;
    t.cpu.BC = 5;
    EXPECT_EQ(t.step(), 2 * 21 + 16);
    EXPECT_EQ(t.cpu.HL, 0x4003);
    EXPECT_EQ(t.cpu.BC, 2);
    EXPECT_EQ(t.f(), Z | P | N);
    EXPECT_EQ(t.cpu.R, 2);
}

TEST(Z80Block, CpdrRunsOutWithoutAMatch) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB9});
    t.bus.poke(0x4000, {0x01, 0x01});
    // Carry is set beforehand because the search must leave it as it was; the comparison 00 - 01
    // borrows but does not decide it.
    t.cpu.AF = 0x0000 | C;
    t.cpu.HL = 0x4001;
    t.cpu.BC = 2;
    EXPECT_EQ(t.step(), 21 + 16);
    EXPECT_EQ(t.cpu.BC, 0);
    // 00 - 01 = FF with a half borrow; n = FE: bit 3 from n, bit 5 from its bit 1
    EXPECT_EQ(t.f(), S | Y | H | X | N | C);
}

// N is bit 7 of the byte transferred, and Z tells that B reached zero. For OUTD the byte is added
// to L after HL has moved: FEh + FFh = 1FDh does not fit in a byte, so H and C are set.
TEST(Z80Block, BlockInputAndOutputFlags) {
    struct CASE {
        const char* name;
        uint8_t opcode;
        uint16_t bc;
        uint8_t value;
        uint8_t flags;
        uint16_t hl_after;
    } cases[] = {
        {"INI to zero", 0xA2, 0x0110, 0x80, Z | N, 0x4001},
        {"IND with carry", 0xAA, 0x0500, 0x01, H | P | C, 0x3FFF},
        {"OUTI", 0xA3, 0x0234, 0x00, P, 0x4001},
        {"OUTD", 0xAB, 0x0311, 0xFE, H | N | C, 0x3FFF},
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0xED, c.opcode});
        // The value is placed both at the port and in memory, so one table serves the input and
        // the output forms.
        t.bus.input = c.value;
        t.bus.ram[0x4000] = c.value;
        t.cpu.BC = c.bc;
        t.cpu.HL = 0x4000;
        EXPECT_EQ(t.step(), 16) << c.name;
        EXPECT_EQ(t.f(), c.flags) << c.name;
        // Only B counts down; C, the low byte, holds the port and stays.
        EXPECT_EQ(t.cpu.BC, c.bc - 0x100) << c.name;
        EXPECT_EQ(t.cpu.HL, c.hl_after) << c.name;
    }
}

// B is decremented before it appears on the upper half of the port address: 02h in B gives port
// 0134h. INI does it the other way round.
TEST(Z80Block, OutiWritesToThePortWithTheDecrementedB) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xA3});
    t.bus.ram[0x4000] = 0x99;
    t.cpu.BC = 0x0234;
    t.cpu.HL = 0x4000;
    t.step();
    EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::OUT, 0x0134, 0x99}));
}

TEST(Z80Block, IniStoresTheInputAtHl) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xA2});
    t.bus.input = 0x5C;
    t.cpu.BC = 0x0210;
    t.cpu.HL = 0x4000;
    t.step();
    EXPECT_EQ(t.bus.ram[0x4000], 0x5C);
    // Entries 0 and 1 of the log are the fetches of the two opcode bytes, so the port read is the
    // third.
    EXPECT_EQ(t.bus.log[2],
              (TEST_BUS::ACCESS{TEST_BUS::IN, 0x0210, 0x5C})); // B before the decrement
}

// B = 0 counts as 256, since it wraps to FFh before the test for zero. HL advances by 100h and B
// comes back to 0.
TEST(Z80Block, InirWithBZeroMakes256Transfers) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB2});
    t.cpu.BC = 0x0010;
    t.cpu.HL = 0x4000;
    EXPECT_EQ(t.step(), 255 * 21 + 16);
    EXPECT_EQ(t.bus.count(TEST_BUS::IN), 256);
    EXPECT_EQ(t.cpu.HL, 0x4100);
    EXPECT_EQ(t.cpu.BC, 0x0010);
    EXPECT_EQ(t.cpu.PC, 0x0102);
}

// The CPU keeps writes to port BBh for itself, so none reaches the bus. The three bytes overwrite
// one another and the last, 0Ch, remains.
TEST(Z80Block, OtirToPortBbFeedsInterruptEnableOnly) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xB3});
    t.bus.poke(0x4000, {0x01, 0x02, 0x0C});
    t.cpu.BC = 0x03BB;
    t.cpu.HL = 0x4000;
    EXPECT_EQ(t.step(), 2 * 21 + 16);
    EXPECT_EQ(t.cpu.interrupt_enable, 0x0C);
    EXPECT_EQ(t.bus.count(TEST_BUS::OUT), 0);
    EXPECT_EQ(t.cpu.BC, 0x00BB);
}

TEST(Z80Block, OtdrStopsWhenBReachesZero) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0xED, 0xBB});
    t.bus.poke(0x4000, {0xAA, 0xBB});
    t.cpu.BC = 0x0210;
    t.cpu.HL = 0x4001;
    EXPECT_EQ(t.step(), 21 + 16);
    std::vector<TEST_BUS::ACCESS> outs;
    for (const auto& a : t.bus.log)
        if (a.kind == TEST_BUS::OUT) outs.push_back(a);
    // HL runs downwards, so BBh at 4001h goes out first. The port's high byte is B after each
    // decrement, 01h and then 00h.
    EXPECT_EQ(outs, (std::vector<TEST_BUS::ACCESS>{{TEST_BUS::OUT, 0x0110, 0xBB},
                                                   {TEST_BUS::OUT, 0x0010, 0xAA}}));
    EXPECT_TRUE(t.f() & Z);
}

TEST(Z80Extended, OpcodesWithoutAnInstructionCostEightAndChangeNothing) {
    for (uint8_t opcode : {0x00, 0x3F, 0x77, 0x7F, 0x80, 0xA4, 0xBC, 0xFF}) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0xED, opcode});
        t.cpu.AF = 0x1234;
        t.cpu.HL = 0x5678;
        EXPECT_EQ(t.step(), 8) << int(opcode);
        EXPECT_EQ(t.cpu.PC, 0x0102);
        EXPECT_EQ(t.cpu.R, 2);
        EXPECT_EQ(t.cpu.AF, 0x1234);
        EXPECT_EQ(t.cpu.HL, 0x5678);
        // The two accesses are the opcode fetches; there is no further read, write or port access.
        EXPECT_EQ(t.bus.log.size(), 2u);
    }
}

TEST(Z80Extended, InterruptModes) {
    struct CASE {
        uint8_t opcode, mode;
    } cases[] = {{0x46, 0}, {0x4E, 0}, {0x56, 1}, {0x76, 1}, {0x5E, 2}, {0x7E, 2}, {0x66, 0}};
    for (const CASE& c : cases) {
        TEST_CPU t;
        // 3 is not an interrupt mode, so even the rows expecting 0 show that the instruction
        // stored something.
        t.cpu.IM = 3;
        t.bus.poke(0x0100, {0xED, c.opcode});
        EXPECT_EQ(t.step(), 8);
        EXPECT_EQ(t.cpu.IM, c.mode) << int(c.opcode);
    }
}

// The low three opcode bits name a register that also receives the result; 6 means memory only.
// For example 85h is RES 0 with low bits 5, so FFh becomes FEh in memory and in L. That is the
// real L, not the low half of IX.
TEST(Z80Index, IndexedBitInstructionsAndRegisterCopies) {
    struct CASE {
        const char* name;
        uint8_t prefix;
        int8_t displacement;
        uint8_t opcode;
        uint8_t byte;
        uint8_t byte_after;
        int32_t clocks;
    } cases[] = {
        {"RLC (IX+5) copied into B", 0xDD, 5, 0x00, 0x81, 0x03, 23},
        {"SET 7,(IY-2) copied into A", 0xFD, -2, 0xFF, 0x01, 0x81, 23},
        {"RES 0,(IX+5) copied into L", 0xDD, 5, 0x85, 0xFF, 0xFE, 23},
        {"SRL (IX+5) alone", 0xDD, 5, 0x3E, 0x02, 0x01, 23},
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        // The displacement comes before the last opcode byte. Neither of the two counts in R,
        // which advances only for the prefix and CB.
        t.bus.poke(0x0100, {c.prefix, 0xCB, uint8_t(c.displacement), c.opcode});
        t.cpu.IX = t.cpu.IY = 0x3000;
        uint16_t address = uint16_t(0x3000 + c.displacement);
        t.bus.ram[address] = c.byte;
        t.cpu.HL = 0x1111;
        EXPECT_EQ(t.step(), c.clocks) << c.name;
        EXPECT_EQ(t.bus.ram[address], c.byte_after) << c.name;
        EXPECT_EQ(t.cpu.effective_address, address) << c.name;
        EXPECT_EQ(t.cpu.R, 2) << c.name;
        switch (c.opcode & 7) {
        case 0: EXPECT_EQ(t.cpu.BC >> 8, c.byte_after) << c.name; break;
        case 5: EXPECT_EQ(t.cpu.HL, 0x1100 | c.byte_after) << c.name; break;
        case 7: EXPECT_EQ(t.a(), c.byte_after) << c.name; break;
        default: EXPECT_EQ(t.cpu.HL, 0x1111) << c.name; break;
        }
    }
}

// Y and X come from the high byte of IX + d: 28h has both bits 5 and 3 set, 08h only bit 3. A
// clear tested bit sets Z and P together; S is set only when bit 7 is tested and found set.
TEST(Z80Index, IndexedBitTakesBits5And3FromTheAddress) {
    struct CASE {
        uint16_t ix;
        uint8_t byte, opcode, flags;
    } cases[] = {
        {0x2800, 0x00, 0x46, Z | Y | H | X | P}, // BIT 0,(IX+0) with the bit clear
        {0x2800, 0xFF, 0x46, Y | H | X},         // and set
        {0x0000, 0xFF, 0x7E, S | H},             // BIT 7 set, address high byte 0
        {0x0800, 0x20, 0x6E, H | X},             // BIT 5 set: bit 5 still from the address
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0xDD, 0xCB, 0x00, c.opcode});
        t.bus.ram[c.ix] = c.byte;
        t.cpu.IX = c.ix;
        EXPECT_EQ(t.step(), 20);
        EXPECT_EQ(t.f(), c.flags) << std::hex << c.ix << " " << int(c.opcode);
        // BIT only reads, which is also why it takes 20 clocks where the forms that write back
        // take 23.
        EXPECT_EQ(t.bus.count(TEST_BUS::WRITE8), 0);
    }
}

// A prefix turns H and L into the halves of IX, except in an instruction that also uses (IX+d),
// where they stay the real registers. CP takes bits 5 and 3 from the operand: 00 - ABh is 55h,
// with both clear, but ABh has both set.
TEST(Z80Index, HalvesAndDisplacedOperands) {
    struct CASE {
        const char* name;
        std::vector<uint8_t> code;
        int32_t clocks;
        uint16_t ix, hl, af;
    } cases[] = {
        {"INC IXH leaves H and L", {0xDD, 0x24}, 9, 0x13FF, 0x1111, 0x0000},
        {"LD IXL,n", {0xDD, 0x2E, 0x77}, 9, 0x1277, 0x1111, 0x0000},
        {"LD H,(IX+5) loads the real H", {0xDD, 0x66, 0x05}, 19, 0x12FF, 0xAB11, 0x0000},
        {"LD IXH,IXL", {0xDD, 0x65}, 9, 0xFFFF, 0x1111, 0x0000},
        {"LD A,IXH", {0xDD, 0x7C}, 9, 0x12FF, 0x1111, 0x1200},
        {"ADD A,IXL", {0xDD, 0x85}, 9, 0x12FF, 0x1111, 0xFF00 | S | Y | X},
        {"CP (IX+5)", {0xDD, 0xBE, 0x05}, 19, 0x12FF, 0x1111, 0x0000 | Y | H | X | N | C},
        {"INC (IX-1)", {0xDD, 0x34, 0xFF}, 23, 0x12FF, 0x1111, 0x0000},
        {"LD (IX+5),n takes the displacement first",
         {0xDD, 0x36, 0x05, 0x42},
         19,
         0x12FF,
         0x1111,
         0x0000},
        {"ADD IX,IX", {0xDD, 0x29}, 15, 0x25FE, 0x1111, 0x0000 | Y},
        {"LD SP,IX", {0xDD, 0xF9}, 10, 0x12FF, 0x1111, 0x0000},
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        for (size_t i = 0; i < c.code.size(); ++i)
            t.bus.ram[0x100 + i] = c.code[i];
        // IX + 5 is 1304h and IX - 1 is 12FEh. The 7Fh there makes INC overflow to 80h.
        t.bus.ram[0x12FF + 5] = 0xAB;
        t.bus.ram[0x12FF - 1] = 0x7F;
        t.cpu.IX = 0x12FF;
        t.cpu.HL = 0x1111;
        EXPECT_EQ(t.step(), c.clocks) << c.name;
        EXPECT_EQ(t.cpu.PC, 0x100 + c.code.size()) << c.name;
        EXPECT_EQ(t.cpu.IX, c.ix) << c.name;
        EXPECT_EQ(t.cpu.HL, c.hl) << c.name;
        // Rows whose result lands in memory or SP are checked there, and their af column is not
        // read. The bracket in the prefix keeps "INC IXH" out of this branch.
        if (std::string(c.name).rfind("INC (IX", 0) == 0) {
            EXPECT_EQ(t.bus.ram[0x12FE], 0x80);
            EXPECT_EQ(t.f(), S | H | P);
        } else if (std::string(c.name).rfind("LD (IX", 0) == 0) {
            EXPECT_EQ(t.bus.ram[0x1304], 0x42);
        } else if (std::string(c.name) == "LD SP,IX") {
            EXPECT_EQ(t.cpu.SP, 0x12FF);
        } else {
            EXPECT_EQ(t.cpu.AF, c.af) << c.name;
        }
    }
}

// Each ignored prefix adds 4 clocks and 1 to R, and the last of several decides the index
// register: DD FD 21 costs 4 + 4 + 10 = 18 and loads IY. A halted CPU keeps PC on the HALT byte,
// so FD 76 ends at 0101h, past the prefix only.
TEST(Z80Index, RedundantPrefixesRunTheUnprefixedInstruction) {
    struct CASE {
        const char* name;
        std::vector<uint8_t> code;
        int32_t clocks;
        uint16_t next_pc;
        uint8_t r;
    } cases[] = {
        {"DD 3E 05 is LD A,5", {0xDD, 0x3E, 0x05}, 11, 0x103, 2},
        {"DD 00 is a NOP of 8", {0xDD, 0x00}, 8, 0x102, 2},
        {"DD DD 21 is LD IX,nn", {0xDD, 0xDD, 0x21, 0x34, 0x12}, 18, 0x105, 3},
        {"DD FD 21 is LD IY,nn", {0xDD, 0xFD, 0x21, 0x34, 0x12}, 18, 0x105, 3},
        {"FD EB exchanges DE and HL", {0xFD, 0xEB}, 8, 0x102, 2},
        {"FD 76 halts", {0xFD, 0x76}, 8, 0x101, 2},
        {"DD ED 44 is NEG", {0xDD, 0xED, 0x44}, 12, 0x103, 3},
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        for (size_t i = 0; i < c.code.size(); ++i)
            t.bus.ram[0x100 + i] = c.code[i];
        t.cpu.AF = 0x0100;
        t.cpu.DE = 0x2222;
        t.cpu.HL = 0x3333;
        EXPECT_EQ(t.step(), c.clocks) << c.name;
        EXPECT_EQ(t.cpu.PC, c.next_pc) << c.name;
        EXPECT_EQ(t.cpu.R, c.r) << c.name;
    }
    // One CPU now runs three of the forms in a row to check their results, each placed where the
    // previous one ended.
    TEST_CPU t;
    t.bus.poke(0x0100, {0xDD, 0x3E, 0x05});
    t.step();
    EXPECT_EQ(t.a(), 5);
    t.bus.poke(0x0103, {0xDD, 0xDD, 0x21, 0x34, 0x12});
    t.step();
    EXPECT_EQ(t.cpu.IX, 0x1234);
    // HL still being 0 shows that the load went to IX alone.
    EXPECT_EQ(t.cpu.HL, 0);
    t.bus.poke(0x0108, {0xFD, 0x76});
    t.step();
    EXPECT_TRUE(t.cpu.halted);
    EXPECT_EQ(t.cpu.PC, 0x0109);
}

// A long chain of prefixes is still one step; an address space full of prefixes never ends,
// but the run does (the chain goes on at the next run), on both memory paths.
TEST(Z80Index, AnEndlessChainOfPrefixesEndsTheRun) {
    for (bool pages : {true, false}) {
        SCOPED_TRACE(pages);
        TEST_CPU t;
        t.bus.offer_pages = pages;
        // Even positions hold DD and odd ones FD, so the last of the 1000 prefixes is FD and the
        // load goes to IY.
        for (int i = 0; i < 1000; ++i)
            t.bus.ram[0x100 + i] = i % 2 ? 0xFD : 0xDD;
        t.bus.poke(0x100 + 1000, {0x21, 0x34, 0x12});
        EXPECT_EQ(t.step(), 1000 * 4 + 10);
        EXPECT_EQ(t.cpu.IY, 0x1234);
        EXPECT_EQ(t.cpu.PC, 0x100 + 1003);

        std::fill(std::begin(t.bus.ram), std::end(t.bus.ram), uint8_t(0xDD));
        t.cpu.PC = 0;
        t.cpu.R = 0;
        t.bus.log.clear();
        for (int run = 1; run <= 3; ++run) {
            t.cpu.run(1000);
            // Past the run's end by a whole address space of prefixes, and not much more.
            EXPECT_LE(t.cpu.clock_balance, -4 * 65536);
            EXPECT_GT(t.cpu.clock_balance, -4 * 65536 - 1000);
            // 250 prefixes use up the 1000 clocks and 65536 more follow, 65786 in all. The balance
            // is then 1000 - 4 * 65786 = -262144, and PC stands at 250 after the first run.
            const int32_t prefixes = 1000 / 4 + 65536;
            EXPECT_EQ(t.cpu.PC, (run * prefixes) & 0xFFFF);
            EXPECT_EQ(t.cpu.R, (run * prefixes) & 0x7F);
            // Clears the debt, so that the next run again starts with its full 1000 clocks.
            t.cpu.clock_balance = 0;
        }
    }
}

// The longest step there is: prefixes all the way up to an LDDR at the end of memory, with
// BC = 0, and an input taken after it. What it leaves of the balance is within longest_step, the
// lowest balance a save state accepts, and close to it.
TEST(Z80Index, TheLongestStepStaysWithinItsBound) {
    TEST_CPU t;
    t.bus.offer_pages = true;
    std::fill(std::begin(t.bus.ram), std::end(t.bus.ram), uint8_t(0xDD));
    // The prefixes fill 0000h to FFFCh, 65533 of them at 4 clocks each, and the LDDR follows them
    // directly.
    t.bus.poke(0xFFFD, {0xED, 0xB8});
    t.cpu.PC = 0;
    t.cpu.BC = 0;
    // Equal pointers copy each byte onto itself, so the move through all of memory does not
    // destroy the program.
    t.cpu.HL = t.cpu.DE = 0x8000;
    t.cpu.IFF1 = 1;
    t.cpu.interrupt_enable = 0x08;
    t.cpu.write_signal(Z80::signal_restart_3c, 1, 1);
    // A single clock is enough to start the step, which then runs to its end and takes the balance
    // far below zero.
    t.cpu.run(1);
    EXPECT_EQ(t.cpu.PC, 0x003C);
    EXPECT_EQ(t.cpu.BC, 0);
    EXPECT_GE(t.cpu.clock_balance, -Z80::longest_step);
    // The upper limit keeps the constant tight: a longest_step 64 or more clocks above the real
    // worst case would fail here.
    EXPECT_LT(t.cpu.clock_balance, -Z80::longest_step + 64);
}

TEST(Z80Index, StackAndJumpForms) {
    TEST_CPU t;
    // PUSH IY; POP IX; JP (IX)
    t.bus.poke(0x0100, {0xFD, 0xE5, 0xDD, 0xE1, 0xDD, 0xE9});
    t.cpu.IY = 0x4321;
    EXPECT_EQ(t.step(), 15);
    EXPECT_EQ(t.step(), 14);
    EXPECT_EQ(t.cpu.IX, 0x4321);
    EXPECT_EQ(t.cpu.SP, 0x8000);
    // JP (IX) jumps to the value of IX itself; despite the brackets no address is read from
    // memory.
    EXPECT_EQ(t.step(), 8);
    EXPECT_EQ(t.cpu.PC, 0x4321);
}

} // namespace
