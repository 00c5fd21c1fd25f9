// x07-headless for a program under test: --load and --pc, the debug port, --success-at and
// --failure-at by label, --result.

#include "tools/headless_run.h"

#include "state/crc32.h"

#include <cstdio>
#include <fstream>

namespace {

// At 0x4000: writes the text at 0x4030 to the debug port byte by byte, then the byte at 0x4040
// to its exit port, and stays in a loop at 0x4011 ("stay").
std::vector<uint8_t> reporting_program(const std::string& text, uint8_t exit_value) {
    std::vector<uint8_t> code = {
        0x21, 0x30, 0x40, // LD HL,0x4030
        0x7E,             // next: LD A,(HL)
        0xB7,             // OR A
        0x28, 0x05,       // JR Z,done
        0xD3, 0x10,       // OUT (0x10),A
        0x23,             // INC HL
        0x18, 0xF7,       // JR next
        0x3A, 0x40, 0x40, // done: LD A,(0x4040)
        0xD3, 0x11,       // OUT (0x11),A
        0x18, 0xFE,       // stay: JR stay
    };
    code.resize(0x41, 0x00);
    for (size_t i = 0; i < text.size() && i < 0x10; ++i)
        code[0x30 + i] = uint8_t(text[i]);
    code[0x40] = exit_value;
    return code;
}

uint32_t crc_of(const std::string& text) {
    return crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string crc_text(uint32_t crc) {
    char text[16];
    std::snprintf(text, sizeof text, "\"%08X\"", crc);
    return text;
}

class ProgramTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Z80_CODE firmware;
        firmware.bytes = {0xF3, 0x18, 0xFE}; // DI, then a loop where the program's PC takes over
        write_basic_rom(dir, firmware);
        write_text("prog.sym", "; the program's labels\nstart = $4000\nstay:\tequ $4011\n");
    }
    void write_program(const std::string& text, uint8_t exit_value) {
        std::vector<uint8_t> code = reporting_program(text, exit_value);
        write_text("prog.bin", std::string(code.begin(), code.end()));
    }
    std::vector<std::string> loaded(std::vector<std::string> more) {
        std::vector<std::string> args = {
            "--symbols", dir + "prog.sym", "--load",       dir + "prog.bin@start",
            "--pc",      "start",          "--load-frame", "1"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

TEST_F(ProgramTest, TheDebugPortsBytesAndExitStatusComeOut) {
    write_program("hello\n", 0);
    RESULT r = run(loaded({"--debug-port", "--frames", "600"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "hello\n");
    EXPECT_EQ(r.err, "");

    write_program("bad", 7);
    r = run(loaded({"--debug-port"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "bad");
    EXPECT_EQ(r.err, "x07-headless: the program wrote 7 to the debug port's exit\n");

    // Without --debug-port the ports are the machine's (which ignores them): the run goes on.
    r = run(loaded({"--frames", "5"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(ProgramTest, SuccessAndFailureAddressesByLabel) {
    write_program("", 0);
    RESULT r = run(loaded({"--success-at", "stay", "--failure-at", "0xB000"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = run(loaded({"--failure-at", "stay", "--success-at", "B000"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "x07-headless: failure address 0x4011 (stay) reached\n");
    // Neither reached: the run ends with its frames, as done.
    r = run(loaded({"--failure-at", "B000", "--frames", "5"}));
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ProgramTest, ResultTellsHowTheRunEndedAndHashesEveryOutput) {
    write_program("hi\n", 3);
    RESULT r = run(loaded(
        {"--debug-port", "--print-text", dir + "screen.txt", "--result", dir + "result.json"}));
    ASSERT_EQ(r.status, 1) << r.err;
    std::string json = text_of("result.json");
    std::string rom = text_of("BASIC.ROM");
    std::string expected[] = {
        "\"ended\": \"failure\"",
        "\"reason\": \"the program wrote 3 to the debug port's exit\"",
        "\"exit_status\": 1",
        // Loaded before frame 1, the program ends in its first frame.
        "\"frames\": 2,",
        "\"PC\": \"4011\"",
        "\"HL\": \"4033\"",
        "\"screen_text\": [\"                    \"",
        "\"screen_crc32\": " + crc_text(crc32(std::vector<uint8_t>(3840).data(), 3840)),
        "\"images_crc32\": {\"BASIC.ROM\": " + crc_text(crc_of(rom)),
        "\"--print-text\": {\"file\": \"" + dir +
            "screen.txt\", \"crc32\": " + crc_text(crc_of(text_of("screen.txt"))) + "}",
        "\"debug_port\": {\"exit\": 3, \"bytes\": 3, \"crc32\": " + crc_text(crc_of("hi\n")) + "}",
    };
    for (const std::string& field : expected)
        EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
    // The clocks of one whole frame and part of the next.
    size_t clocks = json.find("\"clocks\": ");
    ASSERT_NE(clocks, std::string::npos);
    long value = std::stol(json.substr(clocks + 10));
    EXPECT_GT(value, 64000);
    EXPECT_LT(value, 128000);
    EXPECT_NE(json.find("\"ram_crc32\": \""), std::string::npos);

    // A run that comes to the end of its frames is "done", to standard output as well.
    r = run(loaded({"--frames", "3", "--result", "-"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"ended\": \"done\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"frames\": 3,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"debug_port\": null"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, LoadsThatDoNotFitAndBadAddressesAreRefused) {
    write_program("", 0);
    write_text("big.bin", std::string(0x20, 'x'));
    struct CASE {
        std::vector<std::string> args;
        std::string error;
    };
    const CASE cases[] = {
        {{"--load", dir + "big.bin@5FF0"},
         "--load " + dir + "big.bin: 32 bytes at 0x5FF0 would cross the end of RAM at 0x5FFF"},
        {{"--load", dir + "big.bin@97F0"},
         "--load " + dir + "big.bin: 32 bytes at 0x97F0 would cross the end of RAM at 0x97FF"},
        {{"--load", dir + "big.bin@C000"},
         "--load " + dir +
             "big.bin: 0xC000 is not RAM but ROM or empty (RAM is 0x0000 to "
             "0x5FFF and 0x8000 to 0x97FF)"},
        {{"--load", dir + "none.bin@4000"},
         "cannot read " + dir + "none.bin: no such file (--load)"},
        {{"--load", dir + "big.bin"},
         "--load takes FILE@ADDR, such as prog.bin@4000 ('" + dir + "big.bin') (see --help)"},
        {{"--symbols", dir + "prog.sym", "--pc", "begin"},
         "bad address 'begin' for --pc (a label of the symbols, or hex 0 to FFFF: C3C3, 0xC3C3 "
         "or C3C3h)"},
        {{"--success-at", "stay"},
         "bad address 'stay' for --success-at (a label of the symbols, or hex 0 to FFFF: C3C3, "
         "0xC3C3 or C3C3h)"},
        {{"--debug-port", "--print-text"},
         "--debug-port writes to standard output, which --print-text asks for (see --help)"},
    };
    for (const CASE& c : cases) {
        RESULT r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.err, "x07-headless: " + c.error + "\n");
    }
    // A label file with a bad line: its line and reason.
    write_text("bad.sym", "start = $4000\nstay equ\n");
    RESULT r = run({"--symbols", dir + "bad.sym"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "x07-headless: " + dir +
                         "bad.sym: line 2: bad value \"\" for stay (0x1234, $1234, 1234h or "
                         "decimal, up to 0xFFFF) (--symbols)\n");
}

} // namespace
