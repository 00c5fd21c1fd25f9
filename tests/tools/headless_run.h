#pragma once

#include "host/host_fixture.h"

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

// A few Z80 instructions for the images: DI, port writes, and an endless loop.
struct Z80_CODE {
    std::vector<uint8_t> bytes{0xF3}; // DI

    void out(uint8_t port, uint8_t value) { add({0x3E, value, 0xD3, port}); } // LD A,v; OUT (p),A
    // Hands a byte to the sub-processor: F1 := byte, strobe F5 bit 1.
    void command(std::initializer_list<uint8_t> command_bytes) {
        for (uint8_t b : command_bytes) {
            out(0xF1, b);
            out(0xF5, 0x02);
        }
    }
    void set_dot(uint8_t x, uint8_t y) { command({17, x, y}); }
    // Motor on, then each byte written to the tape: F7 := byte, strobe F5 bit 3.
    void record_tape(std::initializer_list<uint8_t> tape_bytes) {
        out(0xF4, 0x08);
        for (uint8_t b : tape_bytes) {
            out(0xF7, b);
            out(0xF5, 0x08);
        }
    }
    void add(std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); }
    void halt_loop() { add({0x18, 0xFE}); } // JR $
};

// Writes BASIC.ROM with the code where the boot overlay jumps to (0xC3C3), and a blank font.
void write_basic_rom(const std::string& dir, const Z80_CODE& code);

struct RESULT {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quote(const std::string& s);

// Runs x07-headless through the shell; shell_setup runs before it (limits, for example) and
// wrapper is put before the program (to run it as another user, for example).
RESULT run_headless(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& shell_setup = "", const std::string& wrapper = "");

// The wrapper that runs x07-headless as a user without special rights, so that file permissions
// apply: empty when the tests run as such a user already.
std::string unprivileged_wrapper();

// The expected --print-screen text with the given dots lit.
using DOTS = std::vector<std::pair<int, int>>;
std::string screen_with(const DOTS& dots);

// Runs x07-headless on images written into a temporary directory.
class HeadlessTest : public HostTest {
  protected:
    // The four corners and one dot near the middle.
    void write_dots_image();
    RESULT run(std::vector<std::string> args, const std::string& shell_setup = "",
               const std::string& wrapper = "");
    // Names in the directory other than the image and the runner's captured stderr.
    std::set<std::string> files_left() const;
    // Writes a file of the user's with the given text.
    void write_text(const std::string& name, const std::string& text) const;
    std::string text_of(const std::string& name) const;

    const DOTS dots = {{0, 0}, {119, 0}, {0, 31}, {119, 31}, {60, 16}};
};
