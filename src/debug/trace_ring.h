#pragma once

#include "debug/disassembler.h"
#include "debug/registers.h"

#include <cstdint>
#include <string>
#include <vector>

// One executed instruction: where, its bytes and the registers before it ran.
struct TRACE_ENTRY {
    uint16_t address = 0;
    std::vector<uint8_t> bytes; // from the address on, at least the whole instruction
    REGISTERS registers{};
};

// Sets entry.bytes to the instruction at entry.address: every DD or FD prefix of a chain there,
// however long, and the four bytes after them, which hold the rest of any instruction.
void take_instruction_bytes(TRACE_ENTRY& entry, const READ_BYTE& read);

class SYMBOLS;

// "C3C3  F3           DI                   ": address, bytes and mnemonic, in columns; with
// symbols, the addresses the instruction uses by name ("CALL print_text").
std::string format_listing_line(const TRACE_ENTRY& entry, const SYMBOLS* symbols = nullptr);
// The listing line followed by the registers: "C3C3  F3  ...  DI  AF=0x0000 BC=...". An address
// that has a name gets a line of its own before it: "main_loop:\n".
std::string format_trace_line(const TRACE_ENTRY& entry, const SYMBOLS* symbols = nullptr);
// "main_loop:\n" when the address has a name, else empty.
std::string label_line(uint16_t address, const SYMBOLS* symbols);

// The last `capacity` instructions, oldest first.
class TRACE_RING {
  public:
    static constexpr int default_capacity = 10000;

    explicit TRACE_RING(int capacity = default_capacity);

    void push(const TRACE_ENTRY& entry);
    // Forgets the last `newest` entries (all of them when it holds fewer).
    void drop_newest(int newest);
    void clear();
    int size() const { return count; }
    int capacity() const { return int(entries.size()); }
    // 0 is the oldest kept, size() - 1 the last one executed.
    const TRACE_ENTRY& at(int index) const;

  private:
    std::vector<TRACE_ENTRY> entries;
    int next = 0;
    int count = 0;
};
