// label_stamp: a build step of the open firmware. Checks the assembler's label file and writes
// it with a first line naming the BASIC.ROM image it belongs to, so that the debugger and the
// runner load it only while that image runs.
//
//   label_stamp BASIC.ROM LABELS OUTPUT

#include "debug/symbols.h"
#include "state/crc32.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The size of the BASIC area: a shorter image reads 0xFF in the rest.
constexpr std::size_t basic_area = 0x5000;

int fail(const std::string& message) {
    std::fprintf(stderr, "label_stamp: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: label_stamp BASIC.ROM LABELS OUTPUT");
    std::ifstream image_file(argv[1], std::ios::binary);
    if (!image_file) return fail(std::string("cannot read ") + argv[1]);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(image_file)), {});
    image.resize(basic_area, 0xFF);

    std::ifstream labels_file(argv[2], std::ios::binary);
    if (!labels_file) return fail(std::string("cannot read ") + argv[2]);
    std::string labels((std::istreambuf_iterator<char>(labels_file)), {});
    SYMBOLS symbols;
    std::string error;
    if (!symbols.add_text(labels, error)) return fail(std::string(argv[2]) + ": " + error);

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << label_stamp(crc32(image.data(), image.size())) << '\n' << labels;
    out.close();
    if (!out) return fail(std::string("cannot write ") + argv[3]);
    return 0;
}
