/*
 * Builds the machine that the IO tests run on and gives them shorthand for its ports and display.
 * The host owns a temporary directory that holds the font file, which is written before the
 * machine is created so that it can be loaded. IO's partner pointers are then redirected to the
 * signal logs. Tests send command bytes and take replies through the ports, and compare display
 * cells with the same font function that filled the file.
 */
#include "io_fixture.h"

#include <cstdlib>
#include <fstream>

IO_TEST_HOST::IO_TEST_HOST() {
    std::string pattern = (std::filesystem::temp_directory_path() / "x07io-XXXXXX").string();
    // mkdtemp replaces the X's in `pattern` itself, which then names the new directory. If it
    // fails, the name stays empty and the destructor removes nothing.
    directory = mkdtemp(pattern.data()) ? pattern : std::string();
}

IO_TEST_HOST::~IO_TEST_HOST() {
    std::error_code ignored;
    if (!directory.empty()) std::filesystem::remove_all(directory, ignored);
}

void IO_TEST_HOST::get_local_time(int32_t out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] = local_time[i];
}

void IO_TEST_HOST::write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream file(path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int32_t SIGNAL_LOG::count(int32_t id) const {
    int32_t n = 0;
    for (const SIGNAL& s : signals)
        n += s.id == id;
    return n;
}

uint8_t test_font_byte(int32_t code, int32_t row) {
    static const uint8_t letter_a[8] = {0x20, 0x50, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x03};
    if (code == 0x41) return letter_a[row];
    return static_cast<uint8_t>(code * 29 + row * 71 + (code >> 2));
}

void write_test_font(const IO_TEST_HOST& host) {
    std::vector<uint8_t> font(2048);
    for (int32_t c = 0; c < 256; ++c)
        for (int32_t r = 0; r < 8; ++r)
            font[c * 8 + r] = test_font_byte(c, r);
    host.write_file("FONT.ROM", font);
}

IO_TEST::IO_TEST() {
    write_test_font(host);
    machine = std::make_unique<MACHINE>(&host);
    io = machine->io;
    io->beeper = &beeper;
    io->processor = &processor;
    io->memory = &memory;
}

IO_TEST::~IO_TEST() {
    machine->release();
}

void IO_TEST::send(const std::vector<int32_t>& bytes) {
    for (int32_t b : bytes) {
        out(0xF1, b);
        out(0xF5, 0x02);
    }
}

std::vector<int32_t> IO_TEST::take_replies() {
    std::vector<int32_t> replies;
    // Stops at the first message that is not a reply, leaving it in place. The limit of 1000 ends
    // the loop even if replies keep coming.
    while (message_waiting() && in(0xF0) == 0x40 && replies.size() < 1000) {
        replies.push_back(in(0xF1));
        out(0xF5, 0x01);
    }
    return replies;
}

bool IO_TEST::cell_shows(int32_t column, int32_t line, int32_t code) const {
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t i = 0; i < 6; ++i) {
            // Bit 7 is the leftmost dot and bit 2 the sixth, so bits 1 and 0 never count.
            const bool lit = (test_font_byte(code, r) >> (7 - i)) & 1;
            if (dot(6 * column + i, 8 * line + r) != (lit ? 0xFF : 0x00)) return false;
        }
    return true;
}

bool IO_TEST::cell_blank(int32_t column, int32_t line) const {
    for (int32_t r = 0; r < 8; ++r)
        for (int32_t i = 0; i < 6; ++i)
            if (dot(6 * column + i, 8 * line + r)) return false;
    return true;
}

int32_t IO_TEST::lit_dots() const {
    int32_t n = 0;
    for (uint8_t d : io->display)
        n += d != 0;
    return n;
}
