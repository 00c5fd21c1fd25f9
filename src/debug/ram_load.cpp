/*
 * Copies a block of bytes into one of the two RAM arrays of the machine. The refusal check runs
 * first and decides for the whole block, so the copy needs no bounds test of its own.
 */
#include "debug/ram_load.h"

#include "debug/disassembler.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <cstring>

namespace {

// The two RAM areas; the rest of the address space is ROM or reads 0xFF.
struct AREA {
    // The end is the first address past the area.
    uint32_t first, end;
};
constexpr AREA main_ram{0x0000, 0x6000};
constexpr AREA second_ram{0x8000, 0x9800};

} // namespace

std::string ram_load_refusal(uint16_t address, std::size_t size) {
    for (const AREA& a : {main_ram, second_ram})
        if (address >= a.first && address < a.end) {
            // One byte at 0x5FFF ends at 0x6000 and fits; two bytes are refused.
            if (address + size <= a.end) return "";
            return std::to_string(size) + " bytes at " + hex16(address) +
                   " would cross the end of RAM at " + hex16(a.end - 1);
        }
    return hex16(address) + " is not RAM but ROM or empty (RAM is 0x0000 to 0x5FFF and 0x8000 "
                            "to 0x97FF)";
}

bool load_into_ram(MACHINE& machine, uint16_t address, const std::vector<uint8_t>& bytes,
                   std::string& error) {
    error = ram_load_refusal(address, bytes.size());
    if (!error.empty()) return false;
    // An empty block still needs a RAM address, since the check came first.
    if (bytes.empty()) return true;
    MEMORY& m = *machine.memory;
    uint8_t* area = address < second_ram.first ? m.main_ram + address
                                               : m.second_ram + (address - second_ram.first);
    std::memcpy(area, bytes.data(), bytes.size());
    return true;
}
