#include "debug/registers.h"

#include "cpu/z80.h"
#include "debug/disassembler.h"

#include <cctype>

namespace {

// Indexed by the value of REGISTER, so the order must match the enum exactly.
const char* const names[register_count] = {
    "A", "F",  "B",  "C",  "D",  "E",  "H",  "L",  "IXH", "IXL", "IYH", "IYL", "I",
    "R", "AF", "BC", "DE", "HL", "IX", "IY", "SP", "PC",  "AF'", "BC'", "DE'", "HL'",
};

uint16_t* word_of(Z80& cpu, REGISTER reg) {
    switch (reg) {
    case REGISTER::A:
    case REGISTER::F:
    case REGISTER::AF: return &cpu.AF;
    case REGISTER::B:
    case REGISTER::C:
    case REGISTER::BC: return &cpu.BC;
    case REGISTER::D:
    case REGISTER::E:
    case REGISTER::DE: return &cpu.DE;
    case REGISTER::H:
    case REGISTER::L:
    case REGISTER::HL: return &cpu.HL;
    case REGISTER::IXH:
    case REGISTER::IXL:
    case REGISTER::IX: return &cpu.IX;
    case REGISTER::IYH:
    case REGISTER::IYL:
    case REGISTER::IY: return &cpu.IY;
    case REGISTER::SP: return &cpu.SP;
    case REGISTER::PC: return &cpu.PC;
    case REGISTER::AF_: return &cpu.AF_;
    case REGISTER::BC_: return &cpu.BC_;
    case REGISTER::DE_: return &cpu.DE_;
    case REGISTER::HL_: return &cpu.HL_;
    default: return nullptr;
    }
}

// 1 for the high byte of its pair, 0 for the low byte, -1 for a whole pair.
int byte_half(REGISTER reg) {
    switch (reg) {
    case REGISTER::A:
    case REGISTER::B:
    case REGISTER::D:
    case REGISTER::H:
    case REGISTER::IXH:
    case REGISTER::IYH: return 1;
    case REGISTER::F:
    case REGISTER::C:
    case REGISTER::E:
    case REGISTER::L:
    case REGISTER::IXL:
    case REGISTER::IYL: return 0;
    default: return -1;
    }
}

} // namespace

const char* register_name(REGISTER reg) {
    return names[int(reg)];
}

std::optional<REGISTER> find_register(std::string_view name) {
    for (int i = 0; i < register_count; ++i) {
        std::string_view candidate = names[i];
        // Equal sizes keep the index below within the candidate's characters. The table is in
        // upper case, so "ixh" matches "IXH".
        if (candidate.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(name[k])) == candidate[k];
        if (same) return REGISTER(i);
    }
    return std::nullopt;
}

bool is_byte_register(REGISTER reg) {
    return reg == REGISTER::I || reg == REGISTER::R || byte_half(reg) >= 0;
}

uint16_t register_value(const Z80& cpu, REGISTER reg) {
    if (reg == REGISTER::I) return cpu.I;
    if (reg == REGISTER::R) return cpu.R;
    // The cast lets word_of serve both directions; the word is only read here.
    uint16_t word = *word_of(const_cast<Z80&>(cpu), reg);
    switch (byte_half(reg)) {
    case 1: return word >> 8;
    case 0: return word & 0xFF;
    default: return word;
    }
}

void set_register(Z80& cpu, REGISTER reg, uint16_t value) {
    if (reg == REGISTER::I) {
        cpu.I = uint8_t(value);
        return;
    }
    if (reg == REGISTER::R) {
        cpu.R = uint8_t(value);
        return;
    }
    uint16_t& word = *word_of(cpu, reg);
    switch (byte_half(reg)) {
    // The other half of the pair is kept and the upper byte of value is dropped: B set to 0xAB
    // turns a BC of 0x1234 into 0xAB34.
    case 1: word = uint16_t((word & 0x00FF) | (value & 0xFF) << 8); break;
    case 0: word = uint16_t((word & 0xFF00) | (value & 0xFF)); break;
    default: word = value; break;
    }
}

REGISTERS read_registers(const Z80& cpu) {
    // Filled by position, so the order must follow the fields of REGISTERS; two swapped words
    // would still compile.
    return {cpu.AF,  cpu.BC,  cpu.DE,  cpu.HL, cpu.IX, cpu.IY, cpu.SP,   cpu.PC,   cpu.AF_,
            cpu.BC_, cpu.DE_, cpu.HL_, cpu.I,  cpu.R,  cpu.IM, cpu.IFF1, cpu.IFF2, cpu.halted};
}

std::string format_flags(uint8_t f) {
    static const char letters[] = "SZYHXPNC";
    std::string text;
    // Bit 7 comes first and pairs with letters[0]: 0x44 has bits 6 and 2 set and gives "-Z---P--".
    for (int bit = 7; bit >= 0; --bit)
        text += (f >> bit) & 1 ? letters[7 - bit] : '-';
    return text;
}

std::string format_registers(const REGISTERS& r) {
    // PC is left out of the line, and the flags come from the low byte of AF.
    std::string text = "AF=" + hex16(r.AF) + " BC=" + hex16(r.BC) + " DE=" + hex16(r.DE) +
                       " HL=" + hex16(r.HL) + " IX=" + hex16(r.IX) + " IY=" + hex16(r.IY) +
                       " SP=" + hex16(r.SP) + " AF'=" + hex16(r.AF_) + " BC'=" + hex16(r.BC_) +
                       " DE'=" + hex16(r.DE_) + " HL'=" + hex16(r.HL_) + " I=" + hex8(r.I) +
                       " R=" + hex8(r.R) + " IM=" + std::to_string(r.IM) +
                       " IFF=" + std::to_string(r.IFF1 & 1) + "," + std::to_string(r.IFF2 & 1) +
                       " flags=" + format_flags(uint8_t(r.AF));
    if (r.halted) text += " halted";
    return text;
}
