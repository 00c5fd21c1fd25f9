// Label files on arbitrary texts: a text is taken whole or refused whole with the number of the
// line at fault, the same from a file; what is taken answers consistently (the name shown for an
// address finds that address, a described address lies within 0xFF bytes after its name) and
// names addresses in what the debugger reads, the disassembly and the trace.
//
// Input: a first text, a NUL byte, a second text given after it (the rest of the input); then
// the bytes of the second text are also the instruction shown with the names.

#include "fuzz_host.h"

#include "debug/disassembler.h"
#include "debug/symbols.h"
#include "debug/trace_ring.h"

#include <algorithm>

namespace {

// Everything the table answers for the addresses named in bytes (two at a time) and a few fixed
// ones, as one text to compare before and after a refused text.
std::string answers(const SYMBOLS& symbols, const std::string& bytes) {
    std::string all = std::to_string(symbols.size());
    auto add = [&](uint16_t address) {
        const std::string* name = symbols.name_at(address);
        all += "|" + (name ? *name : std::string("-")) + "=" + symbols.describe(address);
    };
    add(0);
    add(0xFFFF);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        add(uint16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return all;
}

void check_address(const SYMBOLS& symbols, uint16_t address) {
    if (const std::string* name = symbols.name_at(address))
        fuzz_check(symbols.find(*name) == address, "the name shown for an address finds it");
    const std::string described = symbols.describe(address);
    if (described.empty()) return;
    // A name holds no '+'.
    const std::string name = described.substr(0, described.find('+'));
    const std::optional<uint16_t> base = symbols.find(name);
    fuzz_check(base && uint16_t(address - *base) <= 0xFF,
               "a described address lies within 0xFF bytes after its name");
    fuzz_check(parse_address(name, &symbols) == base, "a name is an address to give");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::size_t split = std::find(text, text + size, '\0') - text;
    const std::string first(text, split);
    const std::string second = split < size ? std::string(text + split + 1, size - split - 1) : "";

    SYMBOLS symbols;
    std::string error;
    if (!symbols.add_text(first, error)) {
        fuzz_check(error.rfind("line ", 0) == 0, "a refused text names its line");
        fuzz_check(symbols.empty(), "a refused text adds nothing");
    }
    FUZZ_HOST host;
    host.write_file("labels.lbl", data, split);
    SYMBOLS from_file;
    std::string file_error;
    const bool file_taken = from_file.add_file(host.path("labels.lbl"), file_error);
    fuzz_check(file_taken == error.empty(), "a file is taken as its text is");
    fuzz_check(file_taken || file_error == host.path("labels.lbl") + ": " + error,
               "a refused file gives its name and the text's reason");
    fuzz_check(answers(from_file, second) == answers(symbols, second),
               "a file gives the table its text gives");

    const std::string before = answers(symbols, second);
    std::string second_error;
    if (!symbols.add_text(second, second_error))
        fuzz_check(answers(symbols, second) == before, "a refused text leaves the table as it was");

    for (std::size_t i = 0; i + 1 < second.size(); i += 2)
        check_address(symbols, uint16_t(uint8_t(second[i]) | uint8_t(second[i + 1]) << 8));
    check_address(symbols, 0);
    check_address(symbols, 0xFFFF);

    // Every line of the second text as an address the user types.
    for (std::size_t at = 0; at <= second.size();) {
        std::size_t end = std::min(second.find('\n', at), second.size());
        parse_address(std::string_view(second).substr(at, end - at), &symbols);
        at = end + 1;
    }

    // An instruction made of the second text's bytes, shown with the names.
    auto read = [&](uint16_t address) -> uint8_t {
        return address < second.size() ? uint8_t(second[address]) : 0;
    };
    symbolic_text(disassemble(0, read), &symbols);
    TRACE_ENTRY entry;
    take_instruction_bytes(entry, read);
    format_trace_line(entry, &symbols);
    return 0;
}
