/*
 * Turns Z80 machine code into text, one instruction per call, along with its length, its kind of
 * control flow and any address it names. disassemble() reads through a STREAM, which counts the
 * bytes and remembers the address operand, and chooses a decoder by prefix. The decoders split the
 * opcode into bit fields that index the name tables. The length is simply the number of bytes
 * read, so a decoder must read exactly the operands its opcode has, in the order they lie in
 * memory.
 */
#include "debug/disassembler.h"

#include <cstdio>

namespace {

// Indexed by a three-bit register field, in which 6 means the memory operand at HL.
const char* const reg8[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
const char* const reg16_sp[4] = {"BC", "DE", "HL", "SP"};
// PUSH and POP have AF in the slot where the other 16-bit instructions have SP.
const char* const reg16_af[4] = {"BC", "DE", "HL", "AF"};
const char* const conditions[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// Each entry ends in its own separator, so the operand can be appended directly.
const char* const alu[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
const char* const rotations[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};

// The instruction stream from an address on.
class STREAM {
  public:
    // Keeps a reference to the reader, which must outlive the stream.
    STREAM(uint16_t start, const READ_BYTE& read) : read(read), pc(start) {}
    uint8_t byte() {
        ++length;
        // The 16-bit pc wraps from 0xFFFF to 0, while length goes on counting, so an instruction
        // across the top of memory still gets its full length.
        return read(pc++);
    }
    uint16_t word() {
        // The low byte comes first and is read in a statement of its own, because the order of two
        // reads in one expression would not be fixed.
        uint8_t low = byte();
        return uint16_t(low | byte() << 8);
    }
    // Target of a relative jump: the displacement counts from the next instruction.
    std::string relative() {
        // The byte must be read before pc is used, so that pc is already past the instruction. A
        // JR at 0x4000 with displacement 0xFE gives 0x4002 - 2 = 0x4000.
        int8_t e = int8_t(byte());
        operand = uint16_t(pc + e);
        return hex16(*operand);
    }
    // A word that is an address: a jump's or call's target, or a direct memory operand.
    uint16_t address() {
        // Only addresses are recorded as the operand; an immediate read with word(), as in LD
        // HL,0x1234, is not.
        operand = word();
        return *operand;
    }
    int length = 0;
    std::optional<uint16_t> operand;

  private:
    const READ_BYTE& read;
    uint16_t pc;
};

// "(0x1234)", and "(0x12)" for a port.
std::string direct(uint16_t address) {
    char text[12];
    std::snprintf(text, sizeof text, "(0x%04X)", address);
    return text;
}

std::string port(uint8_t number) {
    char text[12];
    std::snprintf(text, sizeof text, "(0x%02X)", number);
    return text;
}

// The sign is printed apart from the magnitude: 0xFE becomes (IX-0x02). The negation is done in
// int, so 0x80 correctly gives (IX-0x80).
std::string indexed(const char* base, uint8_t displacement) {
    int8_t d = int8_t(displacement);
    return std::string("(") + base + (d < 0 ? "-" : "+") + hex8(d < 0 ? -d : d) + ")";
}

std::string decode_cb(uint8_t op, const std::string& operand) {
    // This field is the kind of rotation below 0x40 and a bit number above: 0x7E gives BIT 7 on
    // its operand.
    int bit = (op >> 3) & 7;
    if (op < 0x40) return std::string(rotations[bit]) + " " + operand;
    static const char* const kinds[3] = {"BIT ", "RES ", "SET "};
    return kinds[(op >> 6) - 1] + std::to_string(bit) + "," + operand;
}

std::string decode_ed(uint8_t op, STREAM& s, FLOW& flow) {
    if (op >= 0x40 && op < 0x80) {
        // y selects a single register and p a register pair; they overlap, and each column below
        // uses the one that fits it.
        int y = (op >> 3) & 7, p = (op >> 4) & 3;
        switch (op & 7) {
        case 0: return y == 6 ? "IN (C)" : std::string("IN ") + reg8[y] + ",(C)";
        case 1: return y == 6 ? "OUT (C),0" : std::string("OUT (C),") + reg8[y];
        case 2: return std::string(op & 8 ? "ADC HL," : "SBC HL,") + reg16_sp[p];
        case 3: {
            std::string address = direct(s.address());
            // Bit 3 gives the direction: 0x43 stores BC to the address and 0x4B loads BC from it.
            return op & 8 ? std::string("LD ") + reg16_sp[p] + "," + address
                          : "LD " + address + "," + reg16_sp[p];
        }
        case 4: return "NEG";
        case 5: flow = FLOW::ret; return op & 8 ? "RETI" : "RETN";
        case 6: {
            static const char* const modes[8] = {"0", "0", "1", "2", "0", "0", "1", "2"};
            return std::string("IM ") + modes[y];
        }
        default: {
            static const char* const moves[8] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R",
                                                 "RRD",    "RLD",    nullptr,  nullptr};
            // The two null entries have no instruction and fall through to the DB text at the end.
            if (moves[y]) return moves[y];
            break;
        }
        }
    } else if (op >= 0xA0 && op <= 0xBB && (op & 7) < 4) {
        static const char* const blocks[4][4] = {{"LDI", "CPI", "INI", "OUTI"},
                                                 {"LDD", "CPD", "IND", "OUTD"},
                                                 {"LDIR", "CPIR", "INIR", "OTIR"},
                                                 {"LDDR", "CPDR", "INDR", "OTDR"}};
        // Marks the repeating forms, so that a step over runs the whole block instead of one
        // round.
        if (op >= 0xB0) flow = FLOW::repeat;
        // Bit 4 of the opcode selects repetition and bit 3 the downward direction: 0xB8 gives row
        // 3, column 0, LDDR.
        return blocks[(op >> 3) & 3][op & 3];
    }
    return "DB 0xED," + hex8(op);
}

// The index forms after DD or FD; empty when the opcode has none.
std::string decode_index(uint8_t op, const char* x, STREAM& s) {
    // An empty result must leave the stream untouched after the opcode, because disassemble() then
    // decodes that same opcode without the prefix.
    const std::string xh = std::string(x) + "H", xl = std::string(x) + "L";
    auto displaced = [&] { return indexed(x, s.byte()); };
    // A register operand of the index forms: H and L become the index halves.
    auto half = [&](int r) { return r == 4 ? xh : r == 5 ? xl : std::string(reg8[r]); };
    switch (op) {
    // The upper digit selects the pair: 0, 1 and 3 give BC, DE and SP. 0x29 is apart because its
    // HL operand becomes the index register as well.
    case 0x09:
    case 0x19:
    case 0x39: return std::string("ADD ") + x + "," + reg16_sp[op >> 4];
    case 0x29: return std::string("ADD ") + x + "," + x;
    case 0x21: return std::string("LD ") + x + "," + hex16(s.word());
    case 0x22: return "LD " + direct(s.address()) + "," + x;
    case 0x2A: return std::string("LD ") + x + "," + direct(s.address());
    case 0x23: return std::string("INC ") + x;
    case 0x2B: return std::string("DEC ") + x;
    case 0x24: return "INC " + xh;
    case 0x25: return "DEC " + xh;
    case 0x26: return "LD " + xh + "," + hex8(s.byte());
    case 0x2C: return "INC " + xl;
    case 0x2D: return "DEC " + xl;
    case 0x2E: return "LD " + xl + "," + hex8(s.byte());
    case 0x34: return "INC " + displaced();
    case 0x35: return "DEC " + displaced();
    case 0x36: {
        // The displacement lies before the immediate byte, so it is read into a variable first.
        std::string target = displaced();
        return "LD " + target + "," + hex8(s.byte());
    }
    case 0xCB: {
        // Here the displacement comes before the final opcode byte: CB 05 46 after DD is BIT
        // 0,(IX+0x05).
        std::string operand = displaced();
        uint8_t final = s.byte();
        std::string text = decode_cb(final, operand);
        // Rotations, RES and SET also copy the result into a register.
        if ((final < 0x40 || final >= 0x80) && (final & 7) != 6)
            text += std::string(",") + reg8[final & 7];
        return text;
    }
    case 0xE1: return std::string("POP ") + x;
    case 0xE3: return std::string("EX (SP),") + x;
    case 0xE5: return std::string("PUSH ") + x;
    case 0xE9: return std::string("JP (") + x + ")";
    case 0xF9: return std::string("LD SP,") + x;
    default: break;
    }
    int y = (op >> 3) & 7, z = op & 7;
    // 0x76 is HALT, which has no index form, so it ends in the empty result below.
    if (op >= 0x40 && op < 0x80 && op != 0x76) {
        // With (IX+d) the other operand is the real register.
        if (y == 6) return "LD " + displaced() + "," + reg8[z];
        if (z == 6) return std::string("LD ") + reg8[y] + "," + displaced();
        if (y == 4 || y == 5) return "LD " + half(y) + "," + half(z);
        if (z == 4 || z == 5) return std::string("LD ") + reg8[y] + "," + half(z);
        return "";
    }
    if (op >= 0x80 && op < 0xC0) {
        if (z == 6) return alu[y] + displaced();
        if (z == 4 || z == 5) return alu[y] + half(z);
    }
    return "";
}

std::string decode_main(uint8_t op, STREAM& s, FLOW& flow) {
    // y is bits 3 to 5, z the low three bits and p the pair number in the top two bits of y; z
    // picks the column in the switches below.
    int y = (op >> 3) & 7, z = op & 7, p = y >> 1;
    if (op >= 0x40 && op < 0x80) {
        // HALT takes the place that LD (HL),(HL) would have in this block.
        if (op == 0x76) {
            flow = FLOW::halt;
            return "HALT";
        }
        return std::string("LD ") + reg8[y] + "," + reg8[z];
    }
    if (op >= 0x80 && op < 0xC0) return alu[y] + std::string(reg8[z]);
    if (op < 0x40) {
        switch (z) {
        case 0:
            switch (y) {
            case 0: return "NOP";
            case 1: return "EX AF,AF'";
            // Counts as a repeat because it jumps back to its loop, so a step over runs until the
            // loop is left.
            case 2: flow = FLOW::repeat; return "DJNZ " + s.relative();
            case 3: return "JR " + s.relative();
            // y is 4 to 7 here, so the relative jumps have only the first four conditions: 0x20 is
            // JR NZ.
            default: return std::string("JR ") + conditions[y - 4] + "," + s.relative();
            }
        case 1:
            if (y & 1) return std::string("ADD HL,") + reg16_sp[p];
            return std::string("LD ") + reg16_sp[p] + "," + hex16(s.word());
        case 2: {
            static const char* const loads[4] = {"(BC),A", "(DE),A", nullptr, nullptr};
            static const char* const stores[4] = {"A,(BC)", "A,(DE)", nullptr, nullptr};
            // An odd y loads the register and an even one stores it: 0x0A is LD A,(BC) and 0x02 is
            // LD (BC),A.
            if (p < 2) return std::string("LD ") + (y & 1 ? stores[p] : loads[p]);
            std::string address = direct(s.address());
            const char* reg = p == 2 ? "HL" : "A";
            return y & 1 ? std::string("LD ") + reg + "," + address : "LD " + address + "," + reg;
        }
        case 3: return std::string(y & 1 ? "DEC " : "INC ") + reg16_sp[p];
        case 4: return std::string("INC ") + reg8[y];
        case 5: return std::string("DEC ") + reg8[y];
        case 6: return std::string("LD ") + reg8[y] + "," + hex8(s.byte());
        default: {
            static const char* const ops[8] = {"RLCA", "RRCA", "RLA", "RRA",
                                               "DAA",  "CPL",  "SCF", "CCF"};
            return ops[y];
        }
        }
    }
    switch (z) {
    case 0: flow = FLOW::ret; return std::string("RET ") + conditions[y];
    case 1:
        if (!(y & 1)) return std::string("POP ") + reg16_af[p];
        switch (p) {
        case 0: flow = FLOW::ret; return "RET";
        case 1: return "EXX";
        case 2: return "JP (HL)";
        default: return "LD SP,HL";
        }
    case 2: return std::string("JP ") + conditions[y] + "," + hex16(s.address());
    case 3:
        switch (y) {
        case 0: return "JP " + hex16(s.address());
        case 2: return "OUT " + port(s.byte()) + ",A";
        case 3: return "IN A," + port(s.byte());
        case 4: return "EX (SP),HL";
        case 5: return "EX DE,HL";
        case 6: return "DI";
        default: return "EI";
        }
    case 4:
        flow = FLOW::call;
        return std::string("CALL ") + conditions[y] + "," + hex16(s.address());
    case 5:
        if (!(y & 1)) return std::string("PUSH ") + reg16_af[p];
        // Of the odd rows this is 0xCD; disassemble() takes 0xED itself and goes past DD and FD up
        // to its bound.
        flow = FLOW::call;
        return "CALL " + hex16(s.address());
    case 6: return alu[y] + hex8(s.byte());
    // The target is eight times the row: 0xFF has y = 7 and gives RST 0x38.
    default: flow = FLOW::call; return "RST " + hex8(uint32_t(y * 8));
    }
}

} // namespace

std::string hex8(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

// The mask keeps the text to four digits, which with the 0x and the terminator fit the buffer.
std::string hex16(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

INSTRUCTION disassemble(uint16_t address, const READ_BYTE& read) {
    INSTRUCTION result;
    result.address = address;
    STREAM s(address, read);
    std::string redundant;
    uint8_t op = s.byte();
    // A chain of prefixes: each DD or FD that meets an opcode without an index form is dropped,
    // and that opcode (possibly another prefix) runs as it stands. The processor runs a chain of
    // any length as one step; the bound only keeps a memory full of prefixes from looping here.
    while ((op == 0xDD || op == 0xFD) && s.length < 0x10000) {
        const char* x = op == 0xDD ? "IX" : "IY";
        uint8_t next = s.byte();
        // For DD FD 21 34 12 the first pass finds no index form for FD and notes [DD]; the second
        // decodes 21 with IY, giving [DD] LD IY,0x1234 and length 5.
        std::string text = decode_index(next, x, s);
        if (!text.empty()) {
            // No index form is a call, a return, a repeat or a halt, so flow keeps its initial
            // value on this path.
            result.text = redundant + text;
            result.length = s.length;
            result.operand = s.operand;
            return result;
        }
        redundant += op == 0xDD ? "[DD] " : "[FD] ";
        // This byte is already read and counted, so decoding goes on from it without another read.
        op = next;
    }
    if (op == 0xCB) {
        uint8_t final = s.byte();
        result.text = decode_cb(final, reg8[final & 7]);
    } else if (op == 0xED) {
        result.text = decode_ed(s.byte(), s, result.flow);
    } else {
        result.text = decode_main(op, s, result.flow);
    }
    result.text = redundant + result.text;
    result.length = s.length;
    result.operand = s.operand;
    return result;
}
