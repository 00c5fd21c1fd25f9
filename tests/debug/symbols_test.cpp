// Label files: every form read and shown in the disassembly and the trace; a bad file refused
// with its line and nothing loaded; the firmware's own label file only with its image; code put
// into RAM only where RAM is.

#include "debug/ram_load.h"
#include "debug/symbols.h"
#include "debug/trace_ring.h"
#include "debug_machine.h"
#include "state/crc32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

INSTRUCTION decode(uint16_t at, const std::vector<uint8_t>& bytes) {
    return disassemble(at, [&](uint16_t address) -> uint8_t {
        size_t offset = uint16_t(address - at);
        return offset < bytes.size() ? bytes[offset] : 0x00;
    });
}

TEST(SYMBOLS, EveryFormOfALabelLineIsReadAndShown) {
    struct CASE {
        const char* line;
        uint16_t address;
    };
    const CASE cases[] = {
        {"main_loop:\tequ $c3c3", 0xC3C3}, // z80asm's label file
        {"main_loop: EQU 0xC3C3", 0xC3C3}, // the plain forms
        {"main_loop = $C3C3", 0xC3C3},     //
        {"main_loop EQU C3C3h ; a comment", 0xC3C3},
        {"  main_loop:  equ  50115  ", 0xC3C3}, // decimal
        {"main_loop=0xc3c3\r", 0xC3C3},         // a line of a file with CR LF line ends
    };
    for (const CASE& c : cases) {
        SYMBOLS symbols;
        std::string error;
        ASSERT_TRUE(symbols.add_text(std::string("; labels\n\n") + c.line + "\n", error))
            << c.line << ": " << error;
        EXPECT_EQ(symbols.find("main_loop"), c.address) << c.line;

        // A call, a jump, a relative jump and a direct read name their address.
        EXPECT_EQ(symbolic_text(decode(0x4000, {0xCD, 0xC3, 0xC3}), &symbols), "CALL main_loop");
        EXPECT_EQ(symbolic_text(decode(0x4000, {0xC2, 0xC5, 0xC3}), &symbols),
                  "JP NZ,main_loop+0x02");
        EXPECT_EQ(symbolic_text(decode(0xC3C0, {0x18, 0x01}), &symbols), "JR main_loop");
        EXPECT_EQ(symbolic_text(decode(0x4000, {0x3A, 0xC3, 0xC3}), &symbols), "LD A,(main_loop)");
        // An immediate value is a number, whatever it happens to equal.
        EXPECT_EQ(symbolic_text(decode(0x4000, {0x21, 0xC3, 0xC3}), &symbols), "LD HL,0xC3C3");

        // The trace puts the label on a line of its own before the instruction.
        TRACE_ENTRY entry;
        entry.address = 0xC3C3;
        entry.bytes = {0xF3};
        std::string line = format_trace_line(entry, &symbols);
        EXPECT_EQ(line.substr(0, 32), "main_loop:\nC3C3  F3           DI") << line;
    }
}

TEST(SYMBOLS, ABadFileIsRefusedWithItsLineAndLoadsNothing) {
    struct CASE {
        const char* text;
        const char* error;
    };
    const CASE cases[] = {
        {"a = 1\nb: equ\n", "line 2: bad value \"\" for b (0x1234, $1234, 1234h or decimal, up to "
                            "0xFFFF)"},
        {"a = 1\n\nb = 0x10000\n", "line 3: bad value \"0x10000\" for b (0x1234, $1234, 1234h or "
                                   "decimal, up to 0xFFFF)"},
        {"a = $12G4\n", "line 1: bad value \"$12G4\" for a (0x1234, $1234, 1234h or decimal, up "
                        "to 0xFFFF)"},
        {"a: defb 1\n", "line 1: after the name \"a\" comes EQU or ="},
        {"1abc = 5\n", "line 1: a label line is NAME: EQU VALUE or NAME = VALUE"},
        {"a = 1\na = 2\n", "line 2: a is given twice (0x0001 and 0x0002)"},
    };
    for (const CASE& c : cases) {
        SYMBOLS symbols;
        std::string error;
        ASSERT_TRUE(symbols.add_text("kept = 0x1234\n", error));
        EXPECT_FALSE(symbols.add_text(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // Nothing of the bad text, and what was there before stays.
        EXPECT_EQ(symbols.size(), 1u) << c.text;
        EXPECT_EQ(symbols.find("a"), std::nullopt) << c.text;
        EXPECT_EQ(symbols.find("kept"), 0x1234) << c.text;
    }
    // The same name twice with one value is no fault; a later file may move a name.
    SYMBOLS symbols;
    std::string error;
    ASSERT_TRUE(symbols.add_text("a = 1\na: equ 0x0001\n", error)) << error;
    ASSERT_TRUE(symbols.add_text("a = 0x20\n", error)) << error;
    EXPECT_EQ(symbols.find("a"), 0x20);
    EXPECT_EQ(symbols.name_at(0x0001), nullptr);
    EXPECT_EQ(*symbols.name_at(0x0020), "a");
}

TEST(SYMBOLS, AddressesAreNamesOrHexAndTheFirstNameOfAnAddressShows) {
    SYMBOLS symbols;
    std::string error;
    ASSERT_TRUE(symbols.add_text("zeta = $4000\nalpha = $4000\nbeef = $1000\n", error));
    EXPECT_EQ(*symbols.name_at(0x4000), "zeta");
    EXPECT_EQ(symbols.describe(0x40FF), "zeta+0xFF");
    EXPECT_EQ(symbols.describe(0x4100), "");
    EXPECT_EQ(symbols.describe(0x0FFF), "");
    EXPECT_EQ(parse_address("alpha", &symbols), 0x4000);
    EXPECT_EQ(parse_address("beef", &symbols), 0x1000); // a name before a hex number
    EXPECT_EQ(parse_address("C3C3h", &symbols), 0xC3C3);
    EXPECT_EQ(parse_address("nowhere", &symbols), std::nullopt);
    EXPECT_EQ(parse_address("10000", &symbols), std::nullopt);
}

TEST(SYMBOLS, TheFirmwareLabelFileLoadsOnlyWithItsImage) {
    TEMP_DIR dir;
    std::vector<uint8_t> area(0x5000, 0xFF);
    area[0] = 0xC3;
    const std::string rom = dir.file("BASIC.ROM");
    auto write_labels = [&](const std::string& text) {
        std::ofstream(dir.file("BASIC.lbl"), std::ios::binary) << text;
    };
    SYMBOLS symbols;
    std::string error;
    EXPECT_FALSE(load_firmware_labels(rom, area.data(), area.size(), symbols, error));
    EXPECT_EQ(error, "") << "no label file is no fault";

    write_labels(label_stamp(crc32(area.data(), area.size())) + "\nstart: equ $c3c3\n");
    EXPECT_TRUE(load_firmware_labels(rom, area.data(), area.size(), symbols, error)) << error;
    EXPECT_EQ(symbols.find("start"), 0xC3C3);

    // Another image: the labels would lie, so they are not loaded.
    SYMBOLS other;
    area[1] = 0x00;
    EXPECT_FALSE(load_firmware_labels(rom, area.data(), area.size(), other, error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(other.empty());

    // The open firmware is built with its label file, stamped with its image.
    DEBUG_MACHINE firmware(X07_FIRMWARE_DIR "/");
    const MEMORY& m = *firmware.machine.memory;
    SYMBOLS built;
    ASSERT_TRUE(load_firmware_labels(m.basic_rom_load.path, m.basic_image, sizeof m.basic_image,
                                     built, error))
        << error;
    EXPECT_EQ(built.find("start"), 0xC3C3);
}

TEST(RAM_LOAD, CodeGoesIntoRamOnlyAndWhole) {
    struct CASE {
        uint16_t address;
        std::size_t size;
        const char* refusal; // empty: loaded
    };
    const CASE cases[] = {
        {0x0000, 0x6000, ""},
        {0x5FFF, 1, ""},
        {0x5FFF, 2, "2 bytes at 0x5FFF would cross the end of RAM at 0x5FFF"},
        {0x8000, 0x1800, ""},
        {0x9000, 0x1000, "4096 bytes at 0x9000 would cross the end of RAM at 0x97FF"},
        {0x6000, 1,
         "0x6000 is not RAM but ROM or empty (RAM is 0x0000 to 0x5FFF and 0x8000 to "
         "0x97FF)"},
        {0x9800, 1,
         "0x9800 is not RAM but ROM or empty (RAM is 0x0000 to 0x5FFF and 0x8000 to "
         "0x97FF)"},
        {0xB000, 1,
         "0xB000 is not RAM but ROM or empty (RAM is 0x0000 to 0x5FFF and 0x8000 to "
         "0x97FF)"},
    };
    for (const CASE& c : cases) {
        DEBUG_MACHINE m;
        m.machine.memory->write_signal(0, 0, 0); // the boot overlay lifted
        std::vector<uint8_t> bytes(c.size, 0x5A);
        std::string error;
        bool loaded = load_into_ram(m.machine, c.address, bytes, error);
        EXPECT_EQ(loaded, std::string(c.refusal).empty()) << c.address;
        EXPECT_EQ(error, c.refusal);
        // Refused: not one byte written.
        EXPECT_EQ(m.debugger.peek(c.address) == 0x5A, loaded) << c.address;
    }
    // Under the boot overlay the bytes still reach RAM, and show once it is lifted.
    DEBUG_MACHINE m;
    ASSERT_TRUE(m.machine.memory->boot_overlay());
    std::string error;
    ASSERT_TRUE(load_into_ram(m.machine, 0x1000, {1, 2, 3}, error));
    EXPECT_EQ(m.ram(0x1002), 3);
    EXPECT_EQ(m.debugger.peek(0x1000), 0xC3);
}

} // namespace
