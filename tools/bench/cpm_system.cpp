/*
 * One object serves as the processor's memory, I/O and interrupt device. load builds the RAM image
 * and clears the counters, run executes it in slices, and the OUT instructions that load planted
 * come back through write_io8, which prints text or ends the run. Once finished is set, run
 * returns at once until another load.
 */
#include "cpm_system.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr int32_t program_start = 0x0100;
constexpr int32_t run_slice = 1 << 24;
} // namespace

CPM_SYSTEM::CPM_SYSTEM() : DEVICE(nullptr, nullptr), cpu(nullptr, nullptr) {
    cpu.memory_device = this;
    cpu.io_device = this;
    cpu.interrupt_device = this;
    for (int i = 0; i < MEMORY_PAGES::count; ++i)
        pages[i] = ram + i * MEMORY_PAGES::size;
}

bool CPM_SYSTEM::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<char> image((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // Room is 0xF000 - 0x0100 = 0xEF00, or 61184 bytes; the stack grows down into the same area.
    if (image.size() > size_t(bdos_entry - program_start)) {
        error = path + " is too large for the program area";
        return false;
    }
    std::fill(std::begin(ram), std::end(ram), 0);
    std::copy(image.begin(), image.end(), ram + program_start);
    // Warm boot: OUT (exit_port),A.
    ram[0x0000] = 0xD3;
    ram[0x0001] = exit_port;
    // BDOS call: JP bdos_entry; the operand doubles as the top of the program's memory.
    ram[0x0005] = 0xC3;
    ram[0x0006] = bdos_entry & 0xFF;
    ram[0x0007] = bdos_entry >> 8;
    // BDOS entry: OUT (bdos_port),A; RET.
    ram[bdos_entry] = 0xD3;
    ram[bdos_entry + 1] = bdos_port;
    ram[bdos_entry + 2] = 0xC9;

    cpu.reset();
    cpu.clock_balance = 0;
    cpu.run_start = 0;
    cpu.PC = program_start;
    cpu.SP = bdos_entry;
    output.clear();
    error.clear();
    clocks = 0;
    bdos_calls = 0;
    finished = false;
    return true;
}

bool CPM_SYSTEM::run(int64_t max_clocks) {
    while (!finished && clocks < max_clocks) {
        int32_t before = cpu.clock_balance;
        cpu.run(run_slice);
        // Clocks overrun by the last instruction stay in the balance: with -3 before and -5 after,
        // the slice executed run_slice + 2. The final slice is cut short, so it counts the clocks
        // elapsed at the exit OUT instead.
        if (finished)
            clocks += exit_elapsed;
        else
            clocks += int64_t(run_slice) + before - cpu.clock_balance;
    }
    if (echo) fflush(echo);
    return finished;
}

void CPM_SYSTEM::write_io8(int32_t port, int32_t /*data*/) {
    switch (port & 0xFF) {
    case bdos_port: {
        ++bdos_calls;
        int32_t function = cpu.BC & 0xFF;
        if (function == 2) {
            print(char(cpu.DE & 0xFF));
        } else if (function == 9) {
            // The address wraps at 64 KB and n bounds the loop, so a string without '$' ends after
            // one pass over RAM.
            for (int32_t address = cpu.DE, n = 0; n < 0x10000; ++n, ++address) {
                char c = char(ram[address & 0xFFFF]);
                if (c == '$') break;
                print(c);
            }
        }
        break;
    }
    case exit_port:
        finished = true;
        exit_elapsed = cpu.elapsed_clocks();
        cpu.write_signal(Z80::signal_stop, 1, 1);
        break;
    default: break;
    }
}

void CPM_SYSTEM::print(char c) {
    output += c;
    if (echo) {
        fputc(c, echo);
        if (c == '\n') fflush(echo);
    }
}
