#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Z80;

// The processor's registers by name, for conditions, the register view and the trace.
enum class REGISTER {
    A,
    F,
    B,
    C,
    D,
    E,
    H,
    L,
    IXH,
    IXL,
    IYH,
    IYL,
    I,
    R,
    AF,
    BC,
    DE,
    HL,
    IX,
    IY,
    SP,
    PC,
    AF_,
    BC_,
    DE_,
    HL_,
};
inline constexpr int register_count = int(REGISTER::HL_) + 1;

// "A", "IXH", "AF'" ...
const char* register_name(REGISTER reg);
// Case does not matter; nothing for an unknown name.
std::optional<REGISTER> find_register(std::string_view name);
bool is_byte_register(REGISTER reg);

uint16_t register_value(const Z80& cpu, REGISTER reg);
void set_register(Z80& cpu, REGISTER reg, uint16_t value);

// The state of the processor before an instruction, as the trace keeps it.
struct REGISTERS {
    uint16_t AF, BC, DE, HL, IX, IY, SP, PC, AF_, BC_, DE_, HL_;
    uint8_t I, R, IM, IFF1, IFF2;
    bool halted;
};
REGISTERS read_registers(const Z80& cpu);

// "AF=0x0044 BC=0x0000 ... SP=0x5FF0 I=0x00 R=0x12 IM=1 IFF=1,1 flags=-Z---P--"
std::string format_registers(const REGISTERS& r);
// The flag bits of F as "SZYHXPNC", a '-' for each clear bit.
std::string format_flags(uint8_t f);
