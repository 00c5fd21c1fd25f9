#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A Z80 disassembler that decodes byte sequences exactly as our processor runs them, in Zilog
// syntax with every number in hex as 0x12 or 0x1234.
//
// One instruction is what the processor runs as one step. A DD or FD prefix followed by an
// opcode without an index form is redundant: the processor spends its 4 clocks and runs the
// opcode as it stands; it is shown as "[DD] " before that instruction. An ED opcode without an
// instruction is a two-byte no-op, shown as "DB 0xED,0x77".

// What the debugger's stepping needs to know about an instruction.
enum class FLOW {
    next,   // continues with the next instruction, or jumps
    call,   // CALL, CALL cc, RST: step over runs to the instruction after it
    repeat, // DJNZ and the repeating block instructions: likewise
    ret,    // RET, RET cc, RETI, RETN
    halt,
};

struct INSTRUCTION {
    uint16_t address = 0;
    int length = 0; // bytes, prefixes included
    std::string text;
    FLOW flow = FLOW::next;
    // The address it jumps to, calls, or reads or writes directly, where it has one.
    std::optional<uint16_t> operand;
};

// Reads one byte of the address space, without side effects.
using READ_BYTE = std::function<uint8_t(uint16_t address)>;

INSTRUCTION disassemble(uint16_t address, const READ_BYTE& read);

// "0x12" and "0x1234": the one hex style of the debugger.
std::string hex8(uint32_t value);
std::string hex16(uint32_t value);
