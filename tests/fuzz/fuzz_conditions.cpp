// Breakpoint conditions as typed by the user: a condition that parses is written back as a text
// that parses to the same condition, and can be checked on any registers; a refused one comes
// with a message.
//
// Input: the text of a condition; its bytes also give the processor's registers.

#include "fuzz_host.h"

#include "cpu/z80.h"
#include "debug/breakpoints.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<CONDITION> condition = parse_condition(text, error);
    if (!condition) {
        fuzz_check(!error.empty(), "a refused condition comes with a message");
        return 0;
    }
    const std::optional<CONDITION> again = parse_condition(condition->text(), error);
    fuzz_check(again.has_value(), "a condition's text parses");
    fuzz_check(again->reg == condition->reg && again->compare == condition->compare &&
                   again->value == condition->value,
               "a condition's text parses to the same condition");

    Z80 cpu(nullptr, nullptr);
    uint16_t registers[16] = {};
    std::memcpy(registers, data, std::min(size, sizeof registers));
    uint16_t* fields[] = {&cpu.AF, &cpu.BC, &cpu.DE,  &cpu.HL,  &cpu.IX,  &cpu.IY,
                          &cpu.SP, &cpu.PC, &cpu.AF_, &cpu.BC_, &cpu.DE_, &cpu.HL_};
    for (std::size_t i = 0; i < std::size(fields); i++)
        *fields[i] = registers[i];
    cpu.I = uint8_t(registers[12]);
    cpu.R = uint8_t(registers[12] >> 8);
    condition->holds(cpu);
    return 0;
}
