/*
 * Gathers and resolves what a run needs for a program under test, in two stages.
 * apply_program_flag first stores addresses as text, because a label may be used before the
 * --symbols that defines it. resolve_program_options then loads the symbols, turns the texts into
 * numbers through the pointers from addresses(), and reads the --load files, whose check needs
 * those numbers. Either stage stops at its first error with a message.
 */
#include "program_options.h"

#include "common/decimal.h"
#include "file_identity.h"

#include "debug/ram_load.h"
#include "debug/symbols.h"

#include <fstream>
#include <iterator>

const char* const program_usage_text =
    "Programs under test:\n"
    "  --symbols FILE        labels for the addresses below, --trace and the --break report:\n"
    "                        z80asm's label file, or NAME: EQU 0x1234 / NAME = $1234 lines\n"
    "                        (repeatable; the open firmware's own are loaded by themselves)\n"
    "  --break ADDR          end the run before the instruction at ADDR (a label, or hex:\n"
    "                        C3C3, 0xC3C3 or C3C3h; repeatable) and print the registers and the\n"
    "                        next instructions (on standard error when an output goes to '-')\n"
    "  --load FILE@ADDR      put the bytes of FILE into RAM at ADDR (repeatable); refused when\n"
    "                        they would cross the end of RAM or write ROM\n"
    "  --pc ADDR             then start the processor at ADDR\n"
    "  --load-frame N        the frame at which --load and --pc act (default: once the firmware\n"
    "                        has started, frame 60 of a cold start or the first of a state)\n"
    "  --success-at ADDR     end the run as a success (status 0) before the instruction at\n"
    "                        ADDR (repeatable)\n"
    "  --failure-at ADDR     end the run as a failure (status 1) before it (repeatable)\n"
    "  --debug-port          a byte written to port 0x10 goes to standard output; a byte\n"
    "                        written to port 0x11 ends the run: 0 a success, else a failure\n"
    "  --result FILE         how the run ended, as JSON: frames, clocks, registers, CRC-32s\n"
    "                        of the screen, the RAM, every output and the images\n";

namespace {

// A name here also needs an entry in the flags table of options.cpp and a branch in
// apply_program_flag. --debug-port and --result are absent because parse_options handles them
// itself.
constexpr const char* value_flags[] = {"--symbols",    "--break",      "--load",      "--pc",
                                       "--load-frame", "--success-at", "--failure-at"};

// The BASIC ROM's area.
constexpr std::size_t basic_area_size = 0x5000;

// The longest file --load reads: more cannot fit into RAM anyway.
constexpr std::size_t longest_load = 0x10000;

bool resolve(ADDRESS_ARGUMENT& a, const SYMBOLS& symbols, std::string& error) {
    std::optional<uint16_t> value = parse_address(a.text, &symbols);
    if (!value) {
        error = "bad address '" + a.text + "' for " + a.flag +
                " (a label of the symbols, or hex 0 to FFFF: C3C3, 0xC3C3 or C3C3h)";
        return false;
    }
    a.value = *value;
    return true;
}

// Reads the bytes of a --load and checks that they fit where they go.
bool read_load_file(LOAD_REQUEST& load, std::string& error) {
    std::string reason = unreadable_reason(load.file);
    std::ifstream in(load.file, std::ios::binary);
    if (reason.empty() && !in) reason = "cannot open it";
    if (reason.empty()) {
        // One byte more than the largest load tells a file that is too large.
        std::istreambuf_iterator<char> from(in), end;
        load.bytes.clear();
        // The <= lets the size reach 0x10001 and no further, so a huge file is not read whole.
        while (from != end && load.bytes.size() <= longest_load)
            load.bytes.push_back(uint8_t(*from++));
        if (in.bad()) reason = "cannot read it";
    }
    if (!reason.empty()) {
        error = "cannot read " + load.file + ": " + reason + " (--load)";
        return false;
    }
    // The address has to be resolved before this; until then its value is 0.
    reason = ram_load_refusal(load.address.value, load.bytes.size());
    if (!reason.empty()) {
        error = "--load " + load.file + ": " + reason;
        return false;
    }
    return true;
}

} // namespace

// The pointers go to the stored arguments themselves, so that resolve writes its result in place.
// Adding an element to one of the lists can make them invalid. Their order decides which of
// several bad addresses is reported.
std::vector<ADDRESS_ARGUMENT*> PROGRAM_OPTIONS::addresses() {
    std::vector<ADDRESS_ARGUMENT*> all;
    for (ADDRESS_ARGUMENT& a : breaks)
        all.push_back(&a);
    for (LOAD_REQUEST& l : loads)
        all.push_back(&l.address);
    if (pc) all.push_back(&*pc);
    for (ADDRESS_ARGUMENT& a : success_at)
        all.push_back(&a);
    for (ADDRESS_ARGUMENT& a : failure_at)
        all.push_back(&a);
    return all;
}

bool is_program_flag(const std::string& flag) {
    for (const char* name : value_flags)
        if (flag == name) return true;
    return false;
}

bool apply_program_flag(const std::string& flag, const std::string& value, PROGRAM_OPTIONS& o,
                        std::string& error) {
    if (flag == "--symbols") {
        o.symbol_files.push_back(value);
    } else if (flag == "--break") {
        o.breaks.push_back({flag, value});
    } else if (flag == "--load") {
        std::size_t at = value.rfind('@');
        if (at == std::string::npos || at == 0 || at + 1 == value.size()) {
            error = "--load takes FILE@ADDR, such as prog.bin@4000 ('" + value + "')";
            return false;
        }
        o.loads.push_back({value.substr(0, at), {flag, value.substr(at + 1)}, {}});
    } else if (flag == "--pc") {
        o.pc = ADDRESS_ARGUMENT{flag, value};
    } else if (flag == "--load-frame") {
        // Frame 0 is accepted and differs from an empty load_frame, which leaves the choice to
        // PROGRAM_RUN. The limit keeps the value within an int.
        uint64_t frame = 0;
        if (!parse_decimal(value, 100000000, frame)) {
            error = "bad frame '" + value + "' for --load-frame";
            return false;
        }
        o.load_frame = int(frame);
    } else if (flag == "--success-at") {
        o.success_at.push_back({flag, value});
    } else if (flag == "--failure-at") {
        o.failure_at.push_back({flag, value});
    }
    return true;
}

// A directory in rom_dir has to end with its separator, as the file name is joined straight to it:
// roms/ gives roms/BASIC.ROM. error has to be empty on entry, since it is tested after the
// firmware labels.
bool resolve_program_options(PROGRAM_OPTIONS& o, const std::string& rom_dir, std::string& error) {
    SYMBOLS& symbols = o.symbols;
    // The BASIC area as the machine will load it: the file's first bytes, 0xFF after them.
    std::vector<uint8_t> basic(basic_area_size, 0xFF);
    std::string basic_path = rom_dir + "BASIC.ROM";
    // A file that cannot be read is no error here: the area stays all 0xFF. A short one fills only
    // its own length, so 0x4000 bytes leave the last 0x1000 at 0xFF.
    if (unreadable_reason(basic_path).empty()) {
        std::ifstream in(basic_path, std::ios::binary);
        in.read(reinterpret_cast<char*>(basic.data()), std::streamsize(basic.size()));
    }
    // False without a message is not a failure, and resolving goes on; only a message stops it.
    if (!load_firmware_labels(basic_path, basic.data(), basic.size(), symbols, error) &&
        !error.empty())
        return false;
    for (const std::string& file : o.symbol_files)
        if (!symbols.add_file(file, error)) {
            error += " (--symbols)";
            return false;
        }
    for (ADDRESS_ARGUMENT* a : o.addresses())
        if (!resolve(*a, symbols, error)) return false;
    for (LOAD_REQUEST& load : o.loads)
        if (!read_load_file(load, error)) return false;
    return true;
}
