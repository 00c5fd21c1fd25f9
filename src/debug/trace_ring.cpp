/*
 * Captures executed instructions and turns them into listing text. The bytes are copied at capture
 * time, and formatting later disassembles that copy, not live memory. The ring reuses a fixed set
 * of slots: next is the slot to write, and the count entries before it, wrapping around, are the
 * valid ones.
 */
#include "debug/trace_ring.h"

#include "debug/symbols.h"

#include <algorithm>
#include <cstdio>

void take_instruction_bytes(TRACE_ENTRY& entry, const READ_BYTE& read) {
    entry.bytes.clear();
    uint16_t address = entry.address;
    uint8_t byte = read(address);
    // Bounded like the disassembler's chain, so that a memory full of prefixes ends here too.
    while ((byte == 0xDD || byte == 0xFD) && entry.bytes.size() < 0x10000) {
        entry.bytes.push_back(byte);
        byte = read(++address);
    }
    // The byte that ended the loop was not stored, so it is read again here as the first of the
    // four.
    for (int i = 0; i < 4; ++i)
        entry.bytes.push_back(read(uint16_t(address + i)));
}

std::string format_listing_line(const TRACE_ENTRY& entry, const SYMBOLS* symbols) {
    INSTRUCTION in = disassemble(entry.address, [&](uint16_t a) -> uint8_t {
        // The 16-bit difference wraps: for an instruction at FFFF, address 0000 gives offset 1.
        uint16_t offset = uint16_t(a - entry.address);
        return offset < entry.bytes.size() ? entry.bytes[offset] : 0;
    });
    std::string bytes;
    for (int i = 0; i < in.length && i < 4 && i < int(entry.bytes.size()); ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", entry.bytes[i]);
        bytes += b;
    }
    char address[8];
    std::snprintf(address, sizeof address, "%04X  ", entry.address);
    bytes.resize(std::max<size_t>(bytes.size(), 13), ' ');
    std::string text = symbolic_text(in, symbols);
    // The extra 1 keeps a space before the registers even when the text overruns its column.
    text.resize(std::max<size_t>(text.size() + 1, 21), ' ');
    return address + bytes + text;
}

std::string format_trace_line(const TRACE_ENTRY& entry, const SYMBOLS* symbols) {
    return label_line(entry.address, symbols) + format_listing_line(entry, symbols) +
           format_registers(entry.registers);
}

std::string label_line(uint16_t address, const SYMBOLS* symbols) {
    const std::string* name = symbols ? symbols->name_at(address) : nullptr;
    return name ? *name + ":\n" : "";
}

// At least one slot, since the index arithmetic divides by the size.
TRACE_RING::TRACE_RING(int capacity) : entries(size_t(capacity > 0 ? capacity : 1)) {}

void TRACE_RING::push(const TRACE_ENTRY& entry) {
    entries[size_t(next)] = entry;
    if (++next == int(entries.size())) next = 0;
    if (count < int(entries.size())) ++count;
}

void TRACE_RING::drop_newest(int newest) {
    if (newest <= 0) return;
    if (newest >= count) {
        clear();
        return;
    }
    count -= newest;
    // With 5 slots, next 1 and newest 3, this gives (1 - 3 + 5) % 5 = 3.
    next = int((next - newest + int(entries.size())) % int(entries.size()));
}

void TRACE_RING::clear() {
    next = count = 0;
}

const TRACE_ENTRY& TRACE_RING::at(int index) const {
    int capacity = int(entries.size());
    // The index is not checked. In a full ring of 5 with next 2, index 0 gives slot 2, the one
    // push overwrites next.
    return entries[size_t((next - count + index + capacity) % capacity)];
}
