// Instruction results, flags, clocks and bus traffic.

#include "test_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Masks for the low byte of AF, so they can be joined to an expected A in the high byte: 0x8000 |
// S | H | P is 0x8094. P stands for parity after logic and for signed overflow after arithmetic. Y
// and X are bits 5 and 3.
constexpr uint8_t S = 0x80, Z = 0x40, Y = 0x20, H = 0x10, X = 0x08, P = 0x04, N = 0x02, C = 0x01;

// One instruction step from 0x0100 on a prepared state, checked afterwards.
struct STEP_CASE {
    const char* name;
    std::vector<uint8_t> code;
    // Runs after the code is in RAM and before the step. An empty setup or check is skipped.
    std::function<void(TEST_CPU&)> setup;
    std::function<void(const TEST_CPU&)> check;
    int32_t clocks;
    uint16_t next_pc; // PC after the step
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes of the structure.
void PrintTo(const STEP_CASE& c, std::ostream* os) {
    *os << c.name;
}

class Z80Step : public testing::TestWithParam<STEP_CASE> {};

// Each case gets a new TEST_CPU, so no register, memory byte or log entry carries over from
// another case.
TEST_P(Z80Step, ResultFlagsAndClocks) {
    const STEP_CASE& c = GetParam();
    TEST_CPU t;
    for (size_t i = 0; i < c.code.size(); ++i)
        t.bus.ram[0x0100 + i] = c.code[i];
    if (c.setup) c.setup(t);
    EXPECT_EQ(t.step(), c.clocks);
    EXPECT_EQ(t.cpu.PC, c.next_pc);
    if (c.check) c.check(t);
}

// Sets A (high byte) and F (low byte) together. The value is captured by copy because the returned
// function is stored in the table and called long after af() has ended.
auto af(uint16_t value) {
    return [=](TEST_CPU& t) { t.cpu.AF = value; };
}

const STEP_CASE flag_cases[] = {
    {"AddOverflowIntoSign",
     {0x80},
     [](TEST_CPU& t) {
         // ADD A,B: 7F + 01 = 80. F + 1 carries out of bit 3 (H), and two positive numbers give a
         // negative one (S, and P as overflow).
         t.cpu.AF = 0x7F00;
         t.cpu.BC = 0x0100;
     },
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x8000 | S | H | P); },
     4,
     0x101},
    {"AdcIncludesCarry",
     {0xCE, 0x0F},
     af(0x0001),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x1000 | H); },
     7,
     0x102},
    {"SubBorrow",
     {0xD6, 0x01},
     af(0x0000),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0xFF00 | S | Y | H | X | N | C); },
     7,
     0x102},
    {"SbcSignedOverflow",
     {0xDE, 0x00},
     af(0x8001),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x7F00 | Y | H | X | P | N); },
     7,
     0x102},
    {"CompareTakesBits5And3FromTheOperand",
     {0xFE, 0x28},
     af(0x3000),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x3000 | Y | H | X | N); },
     7,
     0x102},
    {"AndSetsHalfCarryAndParity",
     {0xE6, 0x0F},
     af(0x3C00),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x0C00 | H | X | P); },
     7,
     0x102},
    {"XorToZero",
     {0xAF},
     af(0x55FF),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, Z | P); },
     4,
     0x101},
    {"IncToMinusSignedOverflowKeepsCarry",
     {0x3C},
     af(0x7F01),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x8000 | S | H | P | C); },
     4,
     0x101},
    {"DecBorrowsFromBit4",
     {0x05},
     [](TEST_CPU& t) { t.cpu.BC = 0x1000; },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.cpu.BC, 0x0F00);
         // 10 - 01 borrows from bit 4, which sets H. The result 0F has bit 3 set and bit 5 clear,
         // hence X without Y.
         EXPECT_EQ(t.f(), H | X | N);
     },
     4,
     0x101},
    {"IncMemoryReadsThenWrites",
     {0x34},
     [](TEST_CPU& t) {
         t.cpu.HL = 0x4000;
         t.bus.ram[0x4000] = 0xFF;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.bus.ram[0x4000], 0x00);
         // FF + 1 wraps to 00, yet C stays clear because INC does not touch the carry.
         EXPECT_EQ(t.f(), Z | H);
         EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::WRITE8, 0x4000, 0}));
     },
     11,
     0x101},
    {"ScfCopiesBits5And3FromA",
     {0x37},
     af(0x28C2),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x2800 | S | Z | Y | X | C); },
     4,
     0x101},
    {"ScfWithAZeroClearsThem",
     {0x37},
     af(0x00FF),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, S | Z | P | C); },
     4,
     0x101},
    {"CcfMovesCarryIntoHalfCarry",
     {0x3F},
     af(0x0801),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x0800 | H | X); },
     4,
     0x101},
    {"CplSetsHalfCarryAndSubtract",
     {0x2F},
     af(0x5A00),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0xA500 | Y | H | N); },
     4,
     0x101},
    {"RlcaKeepsSignZeroParity",
     {0x07},
     af(0x81C4),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x0300 | S | Z | P | C); },
     4,
     0x101},
    {"AddHlHalfCarryFromBit11",
     {0x19},
     [](TEST_CPU& t) {
         // The low twelve bits overflow: FFF + 1 carries out of bit 11 into bit 12, which sets H.
         // The 16-bit sum itself fits, so C stays clear.
         t.cpu.HL = 0x0FFF;
         t.cpu.DE = 1;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.cpu.HL, 0x1000);
         EXPECT_EQ(t.f(), H);
     },
     11,
     0x101},
    {"AddHlBits5And3FromTheHighByte",
     {0x19},
     [](TEST_CPU& t) {
         // The high byte of the sum is 28, binary 0010 1000, with bits 5 and 3 set. The low byte
         // is 00, so flags taken from there would be clear.
         t.cpu.HL = 0x2800;
         t.cpu.DE = 0;
     },
     [](const TEST_CPU& t) { EXPECT_EQ(t.f(), Y | X); },
     11,
     0x101},
    {"AdcHlToZero",
     {0xED, 0x5A},
     [](TEST_CPU& t) {
         // FFFF + 0 + carry = 10000: the carry alone makes the result zero. Unlike ADD HL, ADC HL
         // also sets Z from the 16-bit result.
         t.cpu.HL = 0xFFFF;
         t.cpu.DE = 0;
         t.cpu.AF = C;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.cpu.HL, 0);
         EXPECT_EQ(t.f(), Z | H | C);
     },
     15,
     0x102},
    {"SbcHlSignedOverflow",
     {0xED, 0x52},
     [](TEST_CPU& t) {
         // 8000 - 1 = 7FFF goes from the most negative number to the most positive, so P reports
         // overflow. Y and X come from the high byte 7F.
         t.cpu.HL = 0x8000;
         t.cpu.DE = 1;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.cpu.HL, 0x7FFF);
         EXPECT_EQ(t.f(), Y | H | X | P | N);
     },
     15,
     0x102},
    {"Bit3OfAllOnes",
     {0xCB, 0x5F},
     af(0xFF00),
     [](const TEST_CPU& t) { EXPECT_EQ(t.f(), H | X); },
     8,
     0x102},
    {"Bit7OfAllOnes",
     {0xCB, 0x7F},
     af(0xFF01),
     [](const TEST_CPU& t) { EXPECT_EQ(t.f(), S | H | C); },
     8,
     0x102},
    {"BitOfAClearBitSetsZeroAndParity",
     {0xCB, 0x68},
     [](TEST_CPU& t) { t.cpu.BC = 0xDF00; },
     [](const TEST_CPU& t) { EXPECT_EQ(t.f(), Z | H | P); },
     8,
     0x102},
    {"BitOfMemoryUsesTheMaskedByte",
     {0xCB, 0x6E},
     [](TEST_CPU& t) {
         // BIT 5,(HL) keeps FF & 20 = 20, which sets Y but not X. Both bytes of the address 2828
         // have bits 5 and 3 set, so flags taken from the address would show X as well.
         t.cpu.HL = 0x2828;
         t.bus.ram[0x2828] = 0xFF;
     },
     [](const TEST_CPU& t) { EXPECT_EQ(t.f(), Y | H); },
     12,
     0x102},
    {"SllShiftsInAOne",
     {0xCB, 0x37},
     af(0x8000),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x0100 | C); },
     8,
     0x102},
    {"SraKeepsTheSign",
     {0xCB, 0x2F},
     af(0x8100),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0xC000 | S | P | C); },
     8,
     0x102},
    {"RlMemoryThroughCarry",
     {0xCB, 0x16},
     [](TEST_CPU& t) {
         // The old carry enters at bit 0: 40 shifted left is 80, plus 1 is 81. The bit shifted out
         // was 0, so C ends clear; 81 has two one bits, so P is set.
         t.cpu.AF = C;
         t.cpu.HL = 0x4000;
         t.bus.ram[0x4000] = 0x40;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.bus.ram[0x4000], 0x81);
         EXPECT_EQ(t.f(), S | P);
     },
     15,
     0x102},
    {"SetAndResChangeNoFlag",
     {0xCB, 0xC7},
     af(0x00FF),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x01FF); },
     8,
     0x102},
    {"NegOfOne",
     {0xED, 0x44},
     af(0x0100),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0xFF00 | S | Y | H | X | N | C); },
     8,
     0x102},
    {"NegDuplicate",
     {0xED, 0x7C},
     af(0x8000),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x8000 | S | P | N | C); },
     8,
     0x102},
    {"RldRotatesNibblesThroughA",
     {0xED, 0x6F},
     [](TEST_CPU& t) {
         // The memory byte's 4 moves up, A's low digit 2 fills its place, and the 3 pushed out
         // goes to A: 12 and 34 become 13 and 42. A's high digit and C are kept.
         t.cpu.AF = 0x1201;
         t.cpu.HL = 0x4000;
         t.bus.ram[0x4000] = 0x34;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.bus.ram[0x4000], 0x42);
         EXPECT_EQ(t.cpu.AF, 0x1300 | C);
     },
     18,
     0x102},
    {"RrdRotatesNibblesThroughA",
     {0xED, 0x67},
     [](TEST_CPU& t) {
         // The opposite direction: A's 2 enters at the top, 3 moves down and 4 goes to A, so 12
         // and 34 become 14 and 23.
         t.cpu.AF = 0x1200;
         t.cpu.HL = 0x4000;
         t.bus.ram[0x4000] = 0x34;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.bus.ram[0x4000], 0x23);
         EXPECT_EQ(t.cpu.AF, 0x1400 | P);
     },
     18,
     0x102},
    {"LdAIReportsIff2",
     {0xED, 0x57},
     [](TEST_CPU& t) {
         t.cpu.I = 0x80;
         // 80 has a single one bit, so its parity would leave P clear; P in the result can only
         // come from IFF2.
         t.cpu.IFF2 = 1;
         t.cpu.AF = C;
     },
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.AF, 0x8000 | S | P | C); },
     9,
     0x102},
    {"LdARSeesItsOwnRefreshes",
     {0xED, 0x5F},
     [](TEST_CPU& t) { t.cpu.R = 0xFE; },
     [](const TEST_CPU& t) { EXPECT_EQ(t.a(), 0x80); },
     9,
     0x102},
    {"LdRASetsAllEightBits",
     {0xED, 0x4F},
     af(0xC300),
     [](const TEST_CPU& t) { EXPECT_EQ(t.cpu.R, 0xC3); },
     9,
     0x102},
    {"InReadsFlagsFromTheValue",
     {0xED, 0x50},
     [](TEST_CPU& t) {
         t.cpu.AF = C;
         t.cpu.BC = 0x1234;
         // D starts at FF so that reading 00 into it is visible. The carry set above must survive,
         // since IN r,(C) leaves C alone.
         t.cpu.DE = 0xFF00;
         t.bus.input = 0x00;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.cpu.DE >> 8, 0);
         EXPECT_EQ(t.f(), Z | P | C);
         EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::IN, 0x1234, 0}));
     },
     12,
     0x102},
    {"InFlagsOnly",
     {0xED, 0x70},
     [](TEST_CPU& t) {
         t.cpu.BC = 0x0010;
         t.bus.input = 0x80;
     },
     [](const TEST_CPU& t) {
         EXPECT_EQ(t.f(), S);
         // This form has no destination register; the value must not end up in HL either.
         EXPECT_EQ(t.cpu.HL, 0);
     },
     12,
     0x102},
    {"OutZero",
     {0xED, 0x71},
     [](TEST_CPU& t) { t.cpu.BC = 0x0110; },
     [](const TEST_CPU& t) {
         // The port is all of BC, with B = 01 in the high half, not just C.
         EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::OUT, 0x0110, 0}));
     },
     12,
     0x102},
};
// The generator makes each case name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Flags, Z80Step, testing::ValuesIn(flag_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Z80Instructions, DaaAfterAddingBcdDigits) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0x3E, 0x15, 0xC6, 0x27, 0x27}); // LD A,15h; ADD A,27h; DAA
    t.step();
    t.step();
    EXPECT_EQ(t.a(), 0x3C);
    EXPECT_EQ(t.step(), 4);
    // The low digit C is above 9, so 06 is added: 3C + 06 = 42. C + 6 carries out of bit 3, giving
    // H, and 42 has two one bits, giving P.
    EXPECT_EQ(t.a(), 0x42);
    EXPECT_EQ(t.f(), H | P);
}

TEST(Z80Instructions, DaaTableFollowsTheCorrectionRule) {
    struct CASE {
        uint16_t af_before, af_after;
    } cases[] = {
        {0x9A00, 0x0000 | Z | H | P | C},         // 9A + 66 = 00, carry
        {0x0F02, 0x0900 | X | P | N},             // subtract: 0F - 06 = 09, H was 0
        {0x0512, 0xFF00 | S | Y | H | X | P | N}, // subtract with H and low nibble < 6 keeps H
        {0x9900, 0x9900 | S | X | P},             // already BCD
    };
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {0x27});
        // The low byte puts N, H and C in place directly, with no earlier arithmetic: 0512 is A =
        // 05 with H and N set, so 06 is subtracted and gives FF.
        t.cpu.AF = c.af_before;
        t.step();
        EXPECT_EQ(t.cpu.AF, c.af_after) << std::hex << c.af_before;
    }
}

TEST(Z80Instructions, NotTakenBranchesReadNoOperand) {
    struct CASE {
        uint8_t opcode;
        uint8_t flags;
        int32_t clocks;
        uint16_t next_pc;
    } cases[] = {
        {0xC2, Z, 10, 0x103}, // JP NZ
        {0xCC, 0, 10, 0x103}, // CALL Z
        {0x38, 0, 7, 0x102},  // JR C
        {0xE0, P, 5, 0x101},  // RET PO
        {0xFA, 0, 10, 0x103}, // JP M
    };
    // The flags make each condition false, such as Z set for JP NZ. PC must still pass the
    // operand: 0x100 + 3 for JP and CALL, + 2 for JR, + 1 for RET.
    for (const CASE& c : cases) {
        TEST_CPU t;
        t.bus.poke(0x0100, {c.opcode, 0x00, 0x20});
        t.cpu.AF = c.flags;
        EXPECT_EQ(t.step(), c.clocks) << int(c.opcode);
        EXPECT_EQ(t.cpu.PC, c.next_pc);
        // The whole log is compared, so even one read of an operand byte fails the case.
        EXPECT_EQ(t.bus.log, (std::vector<TEST_BUS::ACCESS>{{TEST_BUS::READ8, 0x100, c.opcode}}));
    }
}

TEST(Z80Instructions, TakenBranchesAddTheirExtraClocks) {
    struct CASE {
        std::vector<uint8_t> code;
        uint8_t flags;
        int32_t clocks;
        uint16_t next_pc;
    } cases[] = {
        {{0x20, 0xFE}, 0, 12, 0x100},        // JR NZ,-2
        {{0x10, 0x02}, 0, 13, 0x104},        // DJNZ +2 with B = 2
        {{0xC4, 0x00, 0x20}, 0, 17, 0x2000}, // CALL NZ
        {{0xC8}, Z, 11, 0x3412},             // RET Z
        {{0xCA, 0x00, 0x20}, Z, 10, 0x2000}, // JP Z
    };
    // Relative jumps count from the next instruction: 0x102 - 2 = 0x100 and 0x102 + 2 = 0x104.
    // Against the branches not taken, JR rises from 7 to 12 clocks, CALL from 10 to 17 and RET
    // from 5 to 11, while JP costs 10 either way.
    for (const CASE& c : cases) {
        TEST_CPU t;
        for (size_t i = 0; i < c.code.size(); ++i)
            t.bus.ram[0x100 + i] = c.code[i];
        // The return address for RET Z, low byte first: 12 34 is read as 3412.
        t.bus.poke(0x8000, {0x12, 0x34});
        t.cpu.AF = c.flags;
        t.cpu.BC = 0x0200;
        EXPECT_EQ(t.step(), c.clocks) << int(c.code[0]);
        EXPECT_EQ(t.cpu.PC, c.next_pc) << int(c.code[0]);
    }
}

TEST(Z80Instructions, DjnzToZeroFallsThrough) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0x10, 0xFE});
    // B = 1 drops to 0, so the jump back to 0x100 is not made and the step costs 8 clocks instead
    // of 13.
    t.cpu.BC = 0x0100;
    EXPECT_EQ(t.step(), 8);
    EXPECT_EQ(t.cpu.PC, 0x0102);
    EXPECT_EQ(t.cpu.BC, 0x0000);
}

TEST(Z80Instructions, ExchangeWithTheStackUsesOneWordReadThenOneWordWrite) {
    // 00 stands for no prefix and selects HL; DD selects IX and FD selects IY.
    for (uint8_t prefix : {0x00, 0xDD, 0xFD}) {
        TEST_CPU t;
        if (prefix)
            t.bus.poke(0x0100, {prefix, 0xE3});
        else
            t.bus.poke(0x0100, {0xE3});
        t.bus.poke(0x8000, {0x34, 0x12});
        // All three hold the same value, so one expected write serves each form.
        t.cpu.HL = t.cpu.IX = t.cpu.IY = 0xBEEF;
        EXPECT_EQ(t.step(), prefix ? 23 : 19);
        // Drops the opcode fetches, two with a prefix and one without, leaving only the stack
        // traffic.
        std::vector<TEST_BUS::ACCESS> data(t.bus.log.begin() + (prefix ? 2 : 1), t.bus.log.end());
        EXPECT_EQ(data, (std::vector<TEST_BUS::ACCESS>{{TEST_BUS::READ16, 0x8000, 0x1234},
                                                       {TEST_BUS::WRITE16, 0x8000, 0xBEEF}}));
        uint16_t result = prefix == 0xDD ? t.cpu.IX : prefix == 0xFD ? t.cpu.IY : t.cpu.HL;
        EXPECT_EQ(result, 0x1234);
    }
}

TEST(Z80Instructions, SixteenBitOperandsUseWordAccesses) {
    TEST_CPU t;
    t.bus.poke(0x0100, {0x2A, 0x00, 0x40, 0xED, 0x53, 0x10, 0x40}); // LD HL,(4000h); LD (4010h),DE
    t.bus.poke(0x4000, {0x78, 0x56});
    t.cpu.DE = 0xCAFE;
    EXPECT_EQ(t.step(), 16);
    EXPECT_EQ(t.cpu.HL, 0x5678);
    EXPECT_EQ(t.step(), 20);
    // Opcode bytes are read singly, but the address inside the instruction is one word read, as is
    // the data. The second instruction starts at 0x103, after the three bytes of the first.
    EXPECT_EQ(t.bus.log, (std::vector<TEST_BUS::ACCESS>{{TEST_BUS::READ8, 0x100, 0x2A},
                                                        {TEST_BUS::READ16, 0x101, 0x4000},
                                                        {TEST_BUS::READ16, 0x4000, 0x5678},
                                                        {TEST_BUS::READ8, 0x103, 0xED},
                                                        {TEST_BUS::READ8, 0x104, 0x53},
                                                        {TEST_BUS::READ16, 0x105, 0x4010},
                                                        {TEST_BUS::WRITE16, 0x4010, 0xCAFE}}));
}

TEST(Z80Instructions, PortAddressesAndPortBb) {
    struct CASE {
        std::vector<uint8_t> code;
        uint16_t bc;
        int32_t reached_port; // -1: nothing reaches the I/O device
        uint8_t enable;
    } cases[] = {
        {{0xD3, 0xBA}, 0x0000, 0x42BA, 0x00}, // OUT (BAh),A
        {{0xD3, 0xBB}, 0x0000, -1, 0x42},     // OUT (BBh),A
        {{0xED, 0x79}, 0x12BB, -1, 0x42},     // OUT (C),A with C = BBh
        {{0xED, 0x79}, 0x12BC, 0x12BC, 0x00},
    };
    // OUT (n),A puts A in the high half of the port: 42 and BA make 42BA. OUT (C),A uses BC. Only
    // the low byte decides whether the port is BB; then the value goes to interrupt_enable and the
    // device sees nothing.
    for (const CASE& c : cases) {
        TEST_CPU t;
        for (size_t i = 0; i < c.code.size(); ++i)
            t.bus.ram[0x100 + i] = c.code[i];
        t.cpu.AF = 0x4200;
        t.cpu.BC = c.bc;
        t.step();
        EXPECT_EQ(t.cpu.interrupt_enable, c.enable);
        if (c.reached_port < 0) {
            EXPECT_EQ(t.bus.count(TEST_BUS::OUT), 0);
        } else {
            EXPECT_EQ(t.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::OUT, c.reached_port, 0x42}));
        }
    }
    TEST_CPU in; // input from port BBh reaches the device
    in.bus.poke(0x0100, {0xDB, 0xBB});
    in.bus.input = 0x77;
    in.step();
    EXPECT_EQ(in.a(), 0x77);
    EXPECT_EQ(in.bus.log.back(), (TEST_BUS::ACCESS{TEST_BUS::IN, 0x00BB, 0x77}));
}

TEST(Z80Instructions, ExchangesSwapTheSets) {
    // The code is EX AF,AF', EXX, EX DE,HL. Eight different values make a mixed-up pair visible.
    TEST_CPU t;
    t.bus.poke(0x0100, {0x08, 0xD9, 0xEB});
    t.cpu.AF = 0x1111;
    t.cpu.BC = 0x2222;
    t.cpu.DE = 0x3333;
    t.cpu.HL = 0x4444;
    t.cpu.AF_ = 0xAAAA;
    t.cpu.BC_ = 0xBBBB;
    t.cpu.DE_ = 0xCCCC;
    t.cpu.HL_ = 0xDDDD;
    t.step();
    t.step();
    t.step();
    EXPECT_EQ(t.cpu.AF, 0xAAAA);
    EXPECT_EQ(t.cpu.AF_, 0x1111);
    EXPECT_EQ(t.cpu.BC, 0xBBBB);
    EXPECT_EQ(t.cpu.BC_, 0x2222);
    EXPECT_EQ(t.cpu.DE, 0xDDDD); // EXX, then EX DE,HL
    EXPECT_EQ(t.cpu.HL, 0xCCCC);
    // The last exchange leaves the alternate set alone. Done before EXX, it would have left 3333
    // here.
    EXPECT_EQ(t.cpu.HL_, 0x4444);
}

} // namespace
