// The listing's lines: scanning back to where instructions start, and the lines above an
// anchor ending exactly on it.

#include "debug/disassembler.h"
#include "debug/input_problem.h"
#include "debug/listing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Instruction lengths of a 64 KB space of zeros (NOP) with `code` at 0x0100.
INSTRUCTION_LENGTH lengths_of(std::vector<uint8_t> code) {
    auto space = std::make_shared<std::vector<uint8_t>>(0x10000, 0x00);
    std::copy(code.begin(), code.end(), space->begin() + 0x0100);
    return [space](uint16_t address) {
        return disassemble(address, [&](uint16_t a) { return (*space)[a]; }).length;
    };
}

// LD HL,0x1234; LD A,5; LD IX,0x0012; RET. Its operand bytes decode as one-byte instructions
// of their own (INC (HL), LD (DE),A) when a scan starts inside them.
const std::vector<uint8_t> code = {0x21, 0x34, 0x12, 0x3E, 0x05, 0xDD, 0x21, 0x12, 0x00, 0xC9};

TEST(Listing, ScanningBackFindsTheInstructionsOfOrdinaryCode) {
    const INSTRUCTION_LENGTH length = lengths_of(code);
    struct CASE {
        uint16_t address;
        LISTING_LINE before;
    };
    for (CASE c : {CASE{0x0103, {0x0100, 3}}, CASE{0x0105, {0x0103, 2}}, CASE{0x0109, {0x0105, 4}},
                   CASE{0x0100, {0x00FF, 1}}})
        EXPECT_EQ(line_before(length, c.address), c.before) << std::hex << c.address;

    // A known start wins over the votes.
    auto known = [](uint16_t a) { return a == 0x0102; };
    EXPECT_EQ(line_before(length, 0x0103, known), (LISTING_LINE{0x0102, 1}));

    // Where no decoding reaches the address, the byte before it is data.
    auto overshooting = [](uint16_t a) { return int(uint16_t(0x0200 - a)) + 1; };
    EXPECT_EQ(line_before(overshooting, 0x0200), (LISTING_LINE{0x01FF, 1, true}));
}

TEST(Listing, LinesAboveAnAnchorEndExactlyOnIt) {
    const INSTRUCTION_LENGTH length = lengths_of(code);
    for (uint16_t anchor : {0x0100, 0x0103, 0x0105, 0x0109, 0x0000, 0xFFFE}) {
        const std::vector<LISTING_LINE> lines = listing_around(length, anchor, 6, 12);
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[6].address, anchor) << std::hex << anchor;
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            ASSERT_EQ(uint16_t(lines[i].address + lines[i].length), lines[i + 1].address)
                << std::hex << anchor << " line " << i;
    }
    // Forward from the anchor the listing is the code as written.
    const std::vector<LISTING_LINE> lines = listing_from(length, 0x0100, 4);
    EXPECT_EQ(lines,
              (std::vector<LISTING_LINE>{{0x0100, 3}, {0x0103, 2}, {0x0105, 4}, {0x0109, 1}}));
}

TEST(InputProblem, SaysWhatIsWrongWithATypedNumber) {
    struct CASE {
        const char* text;
        uint32_t limit;
        const char* problem;
    };
    for (CASE c :
         {CASE{"C3C3", 0xFFFF, ""}, CASE{"0x12", 0xFF, ""},
          CASE{"XYZ", 0xFFFF, "\"XYZ\" is not a hex number"},
          CASE{"ZZZZ", 0xFFFF, "\"ZZZZ\" is not a hex number"},
          CASE{"12345", 0xFFFF, "\"12345\" is more than FFFF"},
          CASE{"100", 0xFF, "\"100\" is more than FF"}, CASE{"", 0xFF, "a hex number is needed"}})
        EXPECT_EQ(hex_problem(c.text, c.limit), c.problem) << c.text;
}

} // namespace
