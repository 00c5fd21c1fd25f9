// The disassembler against the processor: for one instruction of arbitrary bytes, the length it
// gives is what the processor consumes when it goes on to the next instruction, and its flow is
// what the processor does (a call pushes the address after it, a return pops, a halt halts).
//
// Input: the registers AF, BC, DE, HL, IX, IY (16 bits each, low byte first), then the bytes of
// the instruction and what follows it, at 0x8000; the stack is at 0x4000.

#include "fuzz_host.h"

#include "cpu/z80.h"
#include "debug/disassembler.h"

#include <cstring>

namespace {

class RAM : public DEVICE {
  public:
    RAM() : DEVICE(nullptr, nullptr) {}
    int32_t read_memory8(int32_t address) override { return bytes[address & 0xFFFF]; }
    void write_memory8(int32_t address, int32_t data) override {
        bytes[address & 0xFFFF] = uint8_t(data);
    }
    uint8_t bytes[0x10000] = {};
};

uint16_t word(FUZZ_INPUT& input) {
    const uint8_t low = input.next();
    return uint16_t(low | input.next() << 8);
}

// The mnemonic past any redundant prefixes ("[DD] ").
std::string mnemonic(const std::string& text) {
    std::size_t at = 0;
    while (text.compare(at, 1, "[") == 0)
        at += 5;
    return text.substr(at, text.find(' ', at) - at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_INPUT input(data, size);
    RAM ram;
    Z80 cpu(nullptr, nullptr);
    cpu.memory_device = &ram;
    cpu.io_device = &ram;
    cpu.interrupt_device = &ram;
    cpu.reset();
    for (uint16_t* r : {&cpu.AF, &cpu.BC, &cpu.DE, &cpu.HL, &cpu.IX, &cpu.IY})
        *r = word(input);
    constexpr uint16_t start = 0x8000, stack = 0x4000;
    std::memcpy(ram.bytes + start, input.rest(), std::min<std::size_t>(input.left(), 0x8000));
    cpu.PC = start;
    cpu.SP = stack;
    // Return addresses on the stack, away from the instruction.
    ram.bytes[stack] = 0x34;
    ram.bytes[stack + 1] = 0x12;

    const INSTRUCTION in = disassemble(start, [&](uint16_t a) { return ram.bytes[a]; });
    fuzz_check(in.length >= 1, "an instruction has a length");
    const uint16_t after = uint16_t(start + in.length);
    const std::string name = mnemonic(in.text);
    // EI takes the instruction after it into the same step: the step is not this one alone.
    if (name == "EI") return 0;
    cpu.run(1);

    fuzz_check(cpu.halted == (in.flow == FLOW::halt), "a halt halts, and nothing else does");
    const bool pushed = cpu.SP == uint16_t(stack - 2), popped = cpu.SP == uint16_t(stack + 2);
    const uint16_t on_stack = uint16_t(ram.bytes[cpu.SP] | ram.bytes[uint16_t(cpu.SP + 1)] << 8);
    switch (in.flow) {
    case FLOW::next:
        if (name != "JP" && name != "JR")
            fuzz_check(cpu.PC == after, "the processor goes on after the length given");
        break;
    case FLOW::call:
        fuzz_check(pushed ? on_stack == after : cpu.PC == after,
                   "a call pushes the address after it, or goes on there");
        break;
    case FLOW::ret:
        fuzz_check(popped ? cpu.PC == 0x1234 : cpu.PC == after,
                   "a return pops its address, or goes on after it");
        break;
    case FLOW::repeat:
        // A repeat goes back to the ED of the instruction, past any redundant prefixes.
        if (name != "DJNZ")
            fuzz_check(cpu.PC == uint16_t(after - 2) || cpu.PC == after,
                       "a block instruction repeats or goes on after it");
        break;
    case FLOW::halt: break;
    }
    return 0;
}
