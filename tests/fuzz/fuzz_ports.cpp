// Arbitrary port writes and reads on F0 to F7 and 0xBB, made by the processor itself so that the
// replies, key and tape messages and their interrupts take their real course through IO.
//
// Input: groups of three bytes. The first picks the operation: 0 to 8 an access to F0 ... F7 or
// BB (bit 4 set: a read) with the second byte as the port's high byte and the third as the value
// written; 9 EI, 10 DI, 11 and above a delay loop of the third byte's count. The operations become
// a program in main RAM that the machine runs for two frames, with interrupt handlers that
// return at once.

#include "fuzz_host.h"

#include "common/config.h"
#include "cpu/z80.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <cstring>

namespace {

constexpr uint16_t program_start = 0x2000;
constexpr uint16_t program_end = 0x5F00; // the stack sits above

// Appends the code of one operation; false when the program area is full.
bool emit(std::vector<uint8_t>& code, uint8_t kind, uint8_t high, uint8_t value) {
    static constexpr uint8_t ports[9] = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xBB};
    const uint8_t select = kind & 0x0F;
    std::vector<uint8_t> op;
    if (select < 9) {
        // LD BC,port; LD A,value; OUT (C),A or IN A,(C)
        op = {0x01,
              ports[select],
              high,
              0x3E,
              value,
              0xED,
              static_cast<uint8_t>(kind & 0x10 ? 0x78 : 0x79)};
    } else if (select == 9) {
        op = {0xFB};
    } else if (select == 10) {
        op = {0xF3};
    } else {
        op = {0x06, value, 0x10, 0xFE}; // LD B,value; DJNZ $
    }
    if (code.size() + op.size() + 2 > program_end - program_start) return false;
    code.insert(code.end(), op.begin(), op.end());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FUZZ_INPUT input(data, size);
    // OUT (F0),A first: the boot overlay goes, so the handlers below are seen; IM 1.
    std::vector<uint8_t> code = {0xD3, 0xF0, 0xED, 0x56};
    while (input.left() >= 3) {
        const uint8_t kind = input.next(), high = input.next(), value = input.next();
        if (!emit(code, kind, high, value)) break;
    }
    code.insert(code.end(), {0x18, 0xFE}); // JR $

    set_default_config();
    FUZZ_HOST host;
    MACHINE machine(&host);
    uint8_t* ram = machine.memory->main_ram;
    for (uint16_t vector : {0x2C, 0x34, 0x38, 0x3C}) {
        const uint8_t handler[] = {0xFB, 0xED, 0x4D}; // EI; RETI
        std::memcpy(ram + vector, handler, sizeof handler);
    }
    ram[0x66] = 0xED; // RETN
    ram[0x67] = 0x45;
    std::memcpy(ram + program_start, code.data(), code.size());
    machine.cpu->PC = program_start;
    machine.cpu->SP = 0x6000;

    for (int frame = 0; frame < 2; ++frame) {
        machine.run_frame();
        machine.draw_screen();
    }
    machine.release();
    return 0;
}
