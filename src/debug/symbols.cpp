/*
 * Reads label files into a table of names and uses it to turn addresses into names and back. Text
 * passes line by line through parse_line into a temporary map, and the table changes once the
 * whole text has been accepted. by_name is the master copy; by_address is derived from it and
 * rebuilt by index_addresses after each addition. The free functions below build on the table's
 * lookups to read typed addresses, to put names into disassembled text and to load the labels that
 * match the running ROM image.
 */
#include "debug/symbols.h"

#include "common/fileio.h"
#include "common/hex_number.h"
#include "common/trim.h"
#include "debug/disassembler.h"
#include "state/crc32.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// A label file larger than this is not one.
constexpr std::size_t longest_label_file = 16 << 20;

bool name_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@' ||
           c == '?';
}

// Digits and '$' may continue a name but not open one.
bool name_char(char c) {
    return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

// b must be in upper case, as only a is converted. Both must end together, so neither "EQ" nor
// "EQUX" matches "EQU".
bool same_word(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// One line's name and value; false with the reason.
bool parse_line(std::string_view line, std::string_view& name, uint16_t& value,
                std::string& reason) {
    // The name stays a view into the line, so it lasts no longer than the caller's text.
    std::size_t length = 0;
    while (length < line.size() && name_char(line[length]))
        ++length;
    name = line.substr(0, length);
    if (name.empty() || !name_start(name[0])) {
        reason = "a label line is NAME: EQU VALUE or NAME = VALUE";
        return false;
    }
    std::string_view rest = trim(line.substr(length));
    if (!rest.empty() && rest[0] == ':') rest = trim(rest.substr(1));
    std::string_view number;
    if (!rest.empty() && rest[0] == '=') {
        number = trim(rest.substr(1));
    } else {
        // The word runs up to white space, so "EQU $C3C3" is read but "EQU$C3C3" is refused.
        std::size_t word = 0;
        while (word < rest.size() && !std::isspace(static_cast<unsigned char>(rest[word])))
            ++word;
        if (!same_word(rest.substr(0, word), "EQU")) {
            reason = "after the name \"" + std::string(name) + "\" comes EQU or =";
            return false;
        }
        number = trim(rest.substr(word));
    }
    std::optional<uint32_t> parsed =
        parse_hex(number, 0xFFFF, {.dollar = true, .bare_decimal = true});
    if (!parsed) {
        reason = "bad value \"" + std::string(number) + "\" for " + std::string(name) +
                 " (0x1234, $1234, 1234h or decimal, up to 0xFFFF)";
        return false;
    }
    value = uint16_t(*parsed);
    return true;
}

} // namespace

bool SYMBOLS::add_text(std::string_view text, std::string& error) {
    std::map<std::string, uint16_t, std::less<>> found;
    // The map sorts by name; this list keeps the order of the text, which decides the name shown
    // for a shared address.
    std::vector<std::string> order;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        std::string_view name;
        uint16_t value = 0;
        std::string reason;
        if (!parse_line(line, name, value, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        // try_emplace keeps the first value, so a repeat with the same value passes and a
        // different one is an error.
        auto [at, added] = found.try_emplace(std::string(name), value);
        if (added) {
            order.push_back(at->first);
        } else if (at->second != value) {
            error = "line " + std::to_string(number) + ": " + std::string(name) +
                    " is given twice (" + hex16(at->second) + " and " + hex16(value) + ")";
            return false;
        }
    }
    // A name given again by a later text also gets a new order number. If A and B share an address
    // and A is given again, B becomes the name shown there.
    for (const std::string& name : order)
        by_name[name] = ENTRY{found[name], given++};
    index_addresses();
    return true;
}

bool SYMBOLS::add_file(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(path, longest_label_file, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    if (bytes.size() > longest_label_file) {
        error = path + " is too large for a label file";
        return false;
    }
    if (!add_text(std::string(bytes.begin(), bytes.end()), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::optional<uint16_t> SYMBOLS::find(std::string_view name) const {
    auto at = by_name.find(name);
    if (at == by_name.end()) return std::nullopt;
    return at->second.address;
}

// The pointer goes into by_address, so it is no longer valid after the next successful addition or
// clear.
const std::string* SYMBOLS::name_at(uint16_t address) const {
    auto at = by_address.find(address);
    return at == by_address.end() ? nullptr : &at->second;
}

std::string SYMBOLS::describe(uint16_t address) const {
    // upper_bound finds the first label past the address, so the one before it is the nearest at
    // or below. With a label at 0xC3C3, address 0xC3C6 has offset 3.
    auto at = by_address.upper_bound(address);
    if (at == by_address.begin()) return "";
    --at;
    uint16_t offset = uint16_t(address - at->first);
    if (offset == 0) return at->second;
    if (offset > 0xFF) return "";
    return at->second + "+" + hex8(offset);
}

void SYMBOLS::clear() {
    by_name.clear();
    by_address.clear();
}

void SYMBOLS::index_addresses() {
    // Pointers into by_name avoid copying names that lose; they hold because by_name does not
    // change here.
    std::map<uint16_t, const std::pair<const std::string, ENTRY>*> first;
    for (const auto& entry : by_name) {
        auto [at, added] = first.try_emplace(entry.second.address, &entry);
        if (!added && entry.second.order < at->second->second.order) at->second = &entry;
    }
    by_address.clear();
    // The addresses come in ascending order, so the end is the right hint for each insertion.
    for (const auto& [address, entry] : first)
        by_address.emplace_hint(by_address.end(), address, entry->first);
}

std::optional<uint16_t> parse_address(std::string_view text, const SYMBOLS* symbols) {
    text = trim(text);
    // Names go first, so a label called BEEF hides the number 0xBEEF.
    if (symbols)
        if (std::optional<uint16_t> named = symbols->find(text)) return named;
    // Bare digits are hex here, while a label file reads them as decimal.
    std::optional<uint32_t> number = parse_hex(text);
    if (!number) return std::nullopt;
    return uint16_t(*number);
}

std::string symbolic_text(const INSTRUCTION& instruction, const SYMBOLS* symbols) {
    if (!symbols || !instruction.operand) return instruction.text;
    std::string name = symbols->describe(*instruction.operand);
    if (name.empty()) return instruction.text;
    std::string number = hex16(*instruction.operand);
    std::string text = instruction.text;
    // The number is matched as hex16 writes it, and its last occurrence is replaced. Text without
    // it stays as it is.
    std::size_t at = text.rfind(number);
    if (at != std::string::npos) text.replace(at, number.size(), name);
    return text;
}

std::string label_stamp(uint32_t image_crc) {
    char line[48];
    std::snprintf(line, sizeof line, "; BASIC.ROM crc32 %08X", image_crc);
    return line;
}

bool load_firmware_labels(const std::string& rom_path, const uint8_t* basic_area, std::size_t size,
                          SYMBOLS& symbols, std::string& error) {
    // Without a slash in the path, the label file is looked for in the current directory.
    std::size_t slash = rom_path.rfind('/');
    std::string path =
        (slash == std::string::npos ? "" : rom_path.substr(0, slash + 1)) + firmware_label_file;
    // The stamp is the file's first line.
    std::vector<uint8_t> head;
    // The stamp is 26 characters long, so 64 bytes are enough to compare it.
    if (!read_file_bytes(path, 64, head) || head.empty()) return false;
    const std::string first(head.begin(), std::find(head.begin(), head.end(), '\n'));
    // error is not touched on this path, so it must come in empty if the caller is to tell another
    // image's file from a damaged one.
    if (std::string(trim(first)) != label_stamp(crc32(basic_area, size))) return false;
    // The stamp starts with ';', so add_file skips it as a comment.
    return symbols.add_file(path, error);
}
