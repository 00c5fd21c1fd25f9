#include "app/session.h"

#include "common/fileio.h"
#include "common/hex_number.h"
#include "debug/disassembler.h"
#include "debug/ram_load.h"

#include <iterator>

void SESSION::load_binary() {
    if (!host) return;
    mute_sound_output(); // no frames run while the dialogs are open
    std::optional<FRONT::BINARY_CHOICE> choice = front_.choose_binary();
    if (!choice) return;
    std::optional<uint32_t> address = parse_hex(choice->address);
    if (!address) {
        front_.tell("Not an address: \"" + choice->address + "\" (hex, 0 to FFFF)");
        return;
    }
    // One byte more than the address space tells a file too large for any place.
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(choice->path, 0x10000, bytes)) {
        front_.tell("Cannot read " + choice->path);
        return;
    }
    std::string error;
    if (!load_into_ram(*host->machine, uint16_t(*address), bytes, error)) {
        front_.tell(choice->path + ": " + error);
        return;
    }
    show_note("Loaded " + std::to_string(bytes.size()) + " bytes at " + hex16(*address));
}
