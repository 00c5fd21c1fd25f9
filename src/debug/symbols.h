#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names of addresses, read from label files, one name a line:
//   main_loop:	equ $C3C3      (z80asm's label file)
//   main_loop: EQU 0xC3C3
//   main_loop = $C3C3
// The colon is optional, EQU is read in any case, and a value is 0x1234, $1234, 1234h or
// decimal. Blank lines and anything after a ';' are skipped.
class SYMBOLS {
  public:
    // Adds every name of a label file's text, or none: false with "line N: reason" in error.
    // A name given twice in one text must have one value; a later text may give a name a new
    // value.
    bool add_text(std::string_view text, std::string& error);
    // The same from a file; the error names the file.
    bool add_file(const std::string& path, std::string& error);

    std::optional<uint16_t> find(std::string_view name) const;
    // The name of an address: the one given first when it has several; nullptr when none.
    const std::string* name_at(uint16_t address) const;
    // "main_loop", "main_loop+0x3" within 0xFF bytes after a name, or empty.
    std::string describe(uint16_t address) const;
    bool empty() const { return by_name.empty(); }
    std::size_t size() const { return by_name.size(); }
    void clear();

  private:
    struct ENTRY {
        uint16_t address;
        uint64_t order; // when it was given, for the name of an address with several
    };
    void index_addresses();

    std::map<std::string, ENTRY, std::less<>> by_name;
    std::map<uint16_t, std::string> by_address;
    uint64_t given = 0;
};

// An address as the user gives it: a name of the table, else a hex number (C3C3, 0xC3C3,
// C3C3h). Nothing when it is neither.
std::optional<uint16_t> parse_address(std::string_view text, const SYMBOLS* symbols);

// The instruction's text with the name of the address it jumps to, calls or reads from in
// place of the number: "CALL print_text", "LD A,(cursor)".
struct INSTRUCTION;
std::string symbolic_text(const INSTRUCTION& instruction, const SYMBOLS* symbols);

// The label file that comes with a system program: "BASIC.lbl" beside its "BASIC.ROM". Its
// first line, "; BASIC.ROM crc32 1234ABCD", names the image it belongs to (the CRC-32 of the
// BASIC area as loaded, its 0xFF fill included); it is loaded only while that image runs.
constexpr const char* firmware_label_file = "BASIC.lbl";
std::string label_stamp(uint32_t image_crc);
// Adds the label file beside rom_path (the BASIC.ROM loaded) when it belongs to the image in
// the BASIC area. False, with nothing added and no error, when there is none or it belongs to
// another image; false with the reason for a damaged one.
bool load_firmware_labels(const std::string& rom_path, const uint8_t* basic_area, std::size_t size,
                          SYMBOLS& symbols, std::string& error);
