// The disassembler against our processor: lengths of every opcode form, and the text of a
// representative set.

#include "debug/disassembler.h"
#include "test_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Above the RST targets (0x00 to 0x38) and address 0, where jumps with zero operands go, so such
// jumps leave the window that consumed() checks. Relative targets in the mnemonic table count from
// here too.
constexpr uint16_t start = 0x0100;

// Bytes past the end of the vector read as 0x00, so a bare opcode decodes with zero operands, just
// as consumed() runs it. The cast to 16 bits turns an address below start into a large offset,
// which also reads as 0x00.
INSTRUCTION decode(const std::vector<uint8_t>& bytes) {
    return disassemble(start, [&](uint16_t address) -> uint8_t {
        size_t offset = uint16_t(address - start);
        return offset < bytes.size() ? bytes[offset] : 0x00;
    });
}

// Runs the bytes (operands 0) as one step and returns how many bytes the processor consumed.
// Data pointers and the stack are kept away from the instruction stream; relative jumps by 0
// land on the next instruction, and BC = 1 ends the repeating block instructions at once. When
// PC stays near the stream it tells the length (HALT stays on its opcode); after a jump away it
// is told by the fetches, which then include the operands.
int consumed(const std::vector<uint8_t>& bytes) {
    TEST_CPU t;
    for (size_t i = 0; i < bytes.size(); ++i)
        t.bus.ram[start + i] = bytes[i];
    // Far enough from the code that a displacement of 5 or -5 still misses it: a data read inside
    // the window would be taken for a fetch.
    t.cpu.DE = t.cpu.HL = t.cpu.IX = t.cpu.IY = 0x4000;
    // LDIR counts BC from 1 to 0 and goes on to the next instruction. DJNZ finds B = 0, wraps it
    // to 0xFF and jumps, but by 0 bytes, so it too ends just behind itself.
    t.cpu.BC = 0x0001;
    t.step();
    // For LD BC,nn the step ends at 0x0103, which gives 3. A halted processor still points at its
    // opcode, at 0x0100, so the 1 is added by hand.
    if (t.cpu.PC >= start && t.cpu.PC < start + 0x100)
        return t.cpu.PC - start + (t.cpu.halted ? 1 : 0);
    // The highest byte read inside the window marks the end of the instruction. For JP 0x0000 the
    // operand covers 0x0101 and 0x0102, so last becomes 0x0102 and the length is 3. Writes and
    // reads elsewhere, such as the return address taken by RET, do not count.
    int last = -1;
    for (const TEST_BUS::ACCESS& a : t.bus.log) {
        if (a.kind != TEST_BUS::READ8 && a.kind != TEST_BUS::READ16) continue;
        // A 16-bit read also covers the byte after its address.
        int end = a.address + (a.kind == TEST_BUS::READ16 ? 1 : 0);
        if (a.address >= start && a.address < start + 0x100) last = std::max(last, end);
    }
    return last - start + 1;
}

void expect_same_length(const std::vector<uint8_t>& bytes) {
    INSTRUCTION in = decode(bytes);
    std::string form;
    // The bytes in hex label a failure, as the loops over all opcodes would not otherwise show
    // which form went wrong.
    for (uint8_t b : bytes)
        form += hex8(b) + " ";
    // EI runs the instruction after it in the same step (a NOP here).
    int expected = consumed(bytes) - (in.text.ends_with("EI") ? 1 : 0);
    EXPECT_EQ(in.length, expected) << form << in.text;
}

TEST(Disassembler, LengthIsWhatTheProcessorConsumesForEveryForm) {
    for (int op = 0; op < 256; ++op) {
        uint8_t b = uint8_t(op);
        // The four prefixes are not instructions by themselves; the lines below try them with a
        // second byte.
        if (b != 0xCB && b != 0xED && b != 0xDD && b != 0xFD) expect_same_length({b});
        expect_same_length({0xCB, b});
        // Undefined ED opcodes are included: they must come out as long as the processor takes
        // them to be.
        expect_same_length({0xED, b});
        for (uint8_t prefix : {0xDD, 0xFD}) {
            expect_same_length({prefix, b});
            // The displacement stands before the final opcode in this form, so the instruction has
            // four bytes whatever b is. 0x05 and 0xFB (-5) try both signs.
            expect_same_length({prefix, 0xCB, 0x05, b});
            expect_same_length({prefix, 0xCB, 0xFB, b});
        }
    }
    // Prefix chains: the last prefix decides, an ED or CB after a prefix is its own opcode.
    for (std::vector<uint8_t> chain :
         std::vector<std::vector<uint8_t>>{{0xDD, 0xDD, 0x21},
                                           {0xDD, 0xFD, 0x36, 0x01, 0x02},
                                           {0xFD, 0xDD, 0xFD, 0xCB, 0x01, 0x06},
                                           {0xDD, 0xED, 0xB0},
                                           {0xFD, 0xED, 0x43},
                                           {0xDD, 0x76},
                                           {0xDD, 0xCD},
                                           {0xFD, 0xFD, 0xFD, 0x00}})
        expect_same_length(chain);
}

TEST(Disassembler, Mnemonics) {
    struct CASE {
        // Each row holds exactly one whole instruction, since its size is also the expected
        // length.
        std::vector<uint8_t> bytes;
        // Relative jumps show their target, counted from the next instruction: 18 80 at 0x0100
        // gives 0x0102 - 0x80 = 0x0082. Index displacements show a sign and magnitude, so 0xFD is
        // -0x03. Undefined ED opcodes become DB with both bytes.
        const char* text;
        // Conditional calls and returns are classed like the plain ones, and DJNZ counts as repeat
        // along with LDIR. Jumps, both JR and JP, stay next although they may go elsewhere.
        FLOW flow;
    } cases[] = {
        {{0x00}, "NOP", FLOW::next},
        {{0x01, 0x34, 0x12}, "LD BC,0x1234", FLOW::next},
        {{0x08}, "EX AF,AF'", FLOW::next},
        {{0x10, 0xFE}, "DJNZ 0x0100", FLOW::repeat},
        {{0x18, 0x80}, "JR 0x0082", FLOW::next},
        {{0x38, 0x05}, "JR C,0x0107", FLOW::next},
        {{0x22, 0x00, 0x50}, "LD (0x5000),HL", FLOW::next},
        {{0x3A, 0xFF, 0xFF}, "LD A,(0xFFFF)", FLOW::next},
        {{0x36, 0x7F}, "LD (HL),0x7F", FLOW::next},
        {{0x76}, "HALT", FLOW::halt},
        {{0x7E}, "LD A,(HL)", FLOW::next},
        {{0x9E}, "SBC A,(HL)", FLOW::next},
        {{0xC0}, "RET NZ", FLOW::ret},
        {{0xC9}, "RET", FLOW::ret},
        {{0xCD, 0x00, 0xC0}, "CALL 0xC000", FLOW::call},
        {{0xF4, 0x34, 0x12}, "CALL P,0x1234", FLOW::call},
        {{0xFF}, "RST 0x38", FLOW::call},
        {{0xD3, 0xF5}, "OUT (0xF5),A", FLOW::next},
        {{0xDB, 0xF0}, "IN A,(0xF0)", FLOW::next},
        {{0xE3}, "EX (SP),HL", FLOW::next},
        {{0xE9}, "JP (HL)", FLOW::next},
        {{0xFE, 0x0D}, "CP 0x0D", FLOW::next},
        {{0xCB, 0x06}, "RLC (HL)", FLOW::next},
        {{0xCB, 0x37}, "SLL A", FLOW::next},
        {{0xCB, 0x7E}, "BIT 7,(HL)", FLOW::next},
        {{0xCB, 0x81}, "RES 0,C", FLOW::next},
        {{0xCB, 0xFF}, "SET 7,A", FLOW::next},
        {{0xED, 0x70}, "IN (C)", FLOW::next},
        {{0xED, 0x71}, "OUT (C),0", FLOW::next},
        {{0xED, 0x78}, "IN A,(C)", FLOW::next},
        {{0xED, 0x4A}, "ADC HL,BC", FLOW::next},
        {{0xED, 0x73, 0x00, 0x60}, "LD (0x6000),SP", FLOW::next},
        {{0xED, 0x6B, 0x02, 0x01}, "LD HL,(0x0102)", FLOW::next},
        {{0xED, 0x4C}, "NEG", FLOW::next},
        {{0xED, 0x55}, "RETN", FLOW::ret},
        {{0xED, 0x7D}, "RETI", FLOW::ret},
        {{0xED, 0x4E}, "IM 0", FLOW::next},
        {{0xED, 0x76}, "IM 1", FLOW::next},
        {{0xED, 0x7E}, "IM 2", FLOW::next},
        {{0xED, 0x5F}, "LD A,R", FLOW::next},
        {{0xED, 0x6F}, "RLD", FLOW::next},
        {{0xED, 0xB0}, "LDIR", FLOW::repeat},
        {{0xED, 0xB8}, "LDDR", FLOW::repeat},
        {{0xED, 0xA9}, "CPD", FLOW::next},
        {{0xED, 0xBB}, "OTDR", FLOW::repeat},
        {{0xED, 0x77}, "DB 0xED,0x77", FLOW::next},
        {{0xED, 0x00}, "DB 0xED,0x00", FLOW::next},
        {{0xED, 0xB4}, "DB 0xED,0xB4", FLOW::next},
        {{0xDD, 0x21, 0x00, 0x80}, "LD IX,0x8000", FLOW::next},
        {{0xFD, 0x29}, "ADD IY,IY", FLOW::next},
        {{0xDD, 0x7E, 0xFD}, "LD A,(IX-0x03)", FLOW::next},
        {{0xFD, 0x77, 0x80}, "LD (IY-0x80),A", FLOW::next},
        {{0xDD, 0x66, 0x01}, "LD H,(IX+0x01)", FLOW::next},
        {{0xDD, 0x74, 0x02}, "LD (IX+0x02),H", FLOW::next},
        {{0xDD, 0x36, 0x05, 0xAA}, "LD (IX+0x05),0xAA", FLOW::next},
        {{0xDD, 0x26, 0x12}, "LD IXH,0x12", FLOW::next},
        {{0xFD, 0x6C}, "LD IYL,IYH", FLOW::next},
        {{0xDD, 0x45}, "LD B,IXL", FLOW::next},
        {{0xFD, 0x84}, "ADD A,IYH", FLOW::next},
        {{0xDD, 0xBD}, "CP IXL", FLOW::next},
        {{0xDD, 0x96, 0x10}, "SUB (IX+0x10)", FLOW::next},
        {{0xDD, 0xE9}, "JP (IX)", FLOW::next},
        {{0xFD, 0xE3}, "EX (SP),IY", FLOW::next},
        {{0xDD, 0xCB, 0x05, 0x06}, "RLC (IX+0x05)", FLOW::next},
        {{0xDD, 0xCB, 0x05, 0x00}, "RLC (IX+0x05),B", FLOW::next},
        {{0xFD, 0xCB, 0xFF, 0x37}, "SLL (IY-0x01),A", FLOW::next},
        {{0xDD, 0xCB, 0x05, 0x41}, "BIT 0,(IX+0x05)", FLOW::next},
        {{0xDD, 0xCB, 0x05, 0x8A}, "RES 1,(IX+0x05),D", FLOW::next},
        {{0xFD, 0xCB, 0x00, 0xFE}, "SET 7,(IY+0x00)", FLOW::next},
        // Redundant prefixes: shown, and the opcode runs as it stands.
        {{0xDD, 0x00}, "[DD] NOP", FLOW::next},
        {{0xFD, 0x47}, "[FD] LD B,A", FLOW::next},
        {{0xDD, 0xFD, 0x21, 0x01, 0x00}, "[DD] LD IY,0x0001", FLOW::next},
        {{0xDD, 0xDD, 0xDD, 0x09}, "[DD] [DD] ADD IX,BC", FLOW::next},
        {{0xFD, 0xED, 0xB0}, "[FD] LDIR", FLOW::repeat},
        {{0xDD, 0xCD, 0x00, 0x10}, "[DD] CALL 0x1000", FLOW::call},
        {{0xDD, 0xEB}, "[DD] EX DE,HL", FLOW::next},
        {{0xFD, 0x76}, "[FD] HALT", FLOW::halt},
    };
    for (const CASE& c : cases) {
        INSTRUCTION in = decode(c.bytes);
        EXPECT_EQ(in.text, c.text);
        // Redundant prefixes count too: DD DD DD 09 is one instruction of four bytes.
        EXPECT_EQ(in.length, int(c.bytes.size())) << c.text;
        EXPECT_EQ(in.flow, c.flow) << c.text;
        // The address is that of the first byte, even when that is a redundant prefix.
        EXPECT_EQ(in.address, start);
    }
}

TEST(Disassembler, WrapsAtTheTopOfTheAddressSpace) {
    uint8_t memory[0x10000] = {};
    memory[0xFFFF] = 0xC3; // JP 0x1234, operand at 0x0000
    memory[0x0000] = 0x34;
    memory[0x0001] = 0x12;
    // The 16-bit parameter keeps the index inside the array: the bytes come from 0xFFFF, 0x0000
    // and 0x0001.
    INSTRUCTION in = disassemble(0xFFFF, [&](uint16_t a) { return memory[a]; });
    EXPECT_EQ(in.text, "JP 0x1234");
    // The length stays 3 although the end address has wrapped to 0x0002.
    EXPECT_EQ(in.length, 3);
}

TEST(Disassembler, AMemoryFullOfPrefixesEnds) {
    // Every address answers with a prefix, so no opcode ever ends the chain and the disassembler
    // needs a limit of its own to return.
    INSTRUCTION in = disassemble(0, [](uint16_t) { return uint8_t(0xDD); });
    // The limit may not be lower than the whole address space, so the length has to hold more than
    // 16 bits.
    EXPECT_GE(in.length, 0x10000);
}

} // namespace
