// x07-headless's debugging flags on the open firmware: --break, --trace, --dump-memory.

#include "machine_run.h"

#include "debug/symbols.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(HeadlessDebug, BreakEndsTheRunWithTheRegistersAndTheNextInstructions) {
    // The boot fill jumps to the firmware's start, which sets the stack first.
    HEADLESS_RUN run = run_headless({"--break", "0xC3C4", "--break", "FFFFh"});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> lines = lines_of(run.output);
    ASSERT_EQ(lines.size(), 10u) << run.output;
    // The open firmware's labels name the addresses.
    EXPECT_EQ(lines[0], "breakpoint 1 at 0xC3C4 (start+0x01)");
    EXPECT_EQ(lines[1].substr(0, 17), "PC=0xC3C4 AF=0x00");
    EXPECT_NE(lines[1].find(" SP=0x0000 "), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "C3C4  31 00 60     LD SP,0x6000");
    EXPECT_EQ(lines[3], "C3C7  D3 F0        OUT (0xF0),A");
    EXPECT_TRUE(run.errors.empty()) << run.errors;

    // A function of the BASIC's C by its name.
    run = run_headless({"--break", "main"});
    ASSERT_EQ(run.status, 0) << run.errors;
    lines = lines_of(run.output);
    ASSERT_FALSE(lines.empty()) << run.output;
    EXPECT_TRUE(lines[0].starts_with("breakpoint 1 at 0x") && lines[0].ends_with(" (main)"))
        << lines[0];
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "main:");
}

TEST(HeadlessDebug, TraceHasEveryInstructionUpToTheBreak) {
    std::string trace = scratch_dir() + "trace.txt";
    HEADLESS_RUN run = run_headless({"--break", "C3CA", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> lines = lines_of(read_file(trace));
    // JP from the boot fill, the label of the firmware's start, DI, LD SP, OUT (F0), XOR A; the
    // break before OUT (BB).
    ASSERT_EQ(lines.size(), 6u) << read_file(trace);
    EXPECT_EQ(lines[1], "start:");
    lines.erase(lines.begin() + 1);
    // Address, bytes and mnemonic in columns, then the registers before the instruction.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("  AF=0x"), 38u) << line;
    EXPECT_EQ(lines[0].substr(0, 29), "0000  C3 C3 C3     JP start  ");
    EXPECT_EQ(lines[2].substr(0, 31), "C3C4  31 00 60     LD SP,0x6000");
    EXPECT_NE(lines[3].find("SP=0x6000"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4].substr(0, 10), "C3C9  AF  ");
}

TEST(HeadlessDebug, DumpMemoryIsTheAddressSpaceAtTheEnd) {
    std::string dump = scratch_dir() + "memory.bin";
    HEADLESS_RUN run =
        run_headless({"--type", "PRINT 12345\r", "--frames", "30", "--dump-memory", dump});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string bytes = read_file(dump);
    ASSERT_EQ(bytes.size(), 0x10000u);
    EXPECT_EQ(uint8_t(bytes[0xC3C3]), 0xF3); // the firmware's DI, read through the map
    EXPECT_EQ(uint8_t(bytes[0x003C]), 0xC3); // the message entry it wrote into RAM
    // The last line entered, where the firmware's label file says its line is kept.
    SYMBOLS labels;
    std::string error;
    ASSERT_TRUE(labels.add_file(firmware_dir() + "BASIC.lbl", error)) << error;
    std::optional<uint16_t> line = labels.find("line_buf");
    ASSERT_TRUE(line);
    EXPECT_EQ(bytes.substr(*line, 12), std::string("PRINT 12345\0", 12));

    // To standard output, the break report moves to standard error.
    run = run_headless({"--break", "C3C4", "--dump-memory", "-"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output.size(), 0x10000u);
    EXPECT_EQ(run.errors.substr(0, 36), "breakpoint 1 at 0xC3C4 (start+0x01)\n");
}

TEST(HeadlessDebug, BadOrUnreachedBreakAddresses) {
    for (const char* bad : {"10000", "xyz", "0x", ""}) {
        HEADLESS_RUN run = run_headless({"--break", bad});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.errors.find("bad address"), std::string::npos) << run.errors;
    }
    HEADLESS_RUN run = run_headless({"--frames", "5", "--break", "0001"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "x07-headless: no --break address was reached\n");
}

} // namespace
