#pragma once

#include "cpu/z80.h"
#include "device/device.h"

#include <cstdint>
#include <cstdio>
#include <string>

// A minimal CP/M-80 system for running .COM programs such as the Z80 instruction exercisers:
// 64 KB of flat RAM behind a Z80, and the two console services of BDOS (C = 2, print E; C = 9,
// print the '$'-terminated string at DE). The program is loaded at 0x0100; a jump to 0x0000
// (warm boot) ends the run.
//
// Address 0x0005 holds a jump to the BDOS entry at 0xF000, and the jump's operand is the top of
// the program's memory, as on CP/M. The BDOS entry and the warm-boot address hold OUT (n),A
// instructions to two ports of this device, which serve the call or end the run.
//
// Like the machine's memory, the RAM offers the processor page tables, unless offer_pages is
// cleared: then every access goes through the memory operations.
class CPM_SYSTEM : public DEVICE {
  public:
    static constexpr int32_t bdos_entry = 0xF000;
    static constexpr int32_t bdos_port = 0xFF;
    static constexpr int32_t exit_port = 0xFE;

    CPM_SYSTEM();

    // Loads a .COM image at 0x0100 and prepares the processor to start it. False (and an
    // explanation in error) when the file cannot be read or does not fit below the BDOS.
    bool load(const std::string& path);
    // Runs until the program ends or max_clocks have been executed; true when it ended.
    bool run(int64_t max_clocks = INT64_MAX);

    int32_t read_memory8(int32_t address) override { return ram[address & 0xFFFF]; }
    void write_memory8(int32_t address, int32_t data) override {
        ram[address & 0xFFFF] = uint8_t(data);
    }
    int32_t read_memory16(int32_t address) override {
        return ram[(address + 1) & 0xFFFF] << 8 | ram[address & 0xFFFF];
    }
    void write_memory16(int32_t address, int32_t data) override {
        ram[address & 0xFFFF] = uint8_t(data);
        ram[(address + 1) & 0xFFFF] = uint8_t(data >> 8);
    }
    MEMORY_PAGES memory_pages() override {
        return offer_pages ? MEMORY_PAGES{pages, pages} : MEMORY_PAGES{};
    }
    void write_io8(int32_t port, int32_t data) override;

    Z80 cpu;
    uint8_t ram[0x10000] = {};
    std::string output; // everything the program printed
    std::string error;
    FILE* echo = nullptr; // when set, printed text is also written here as it comes
    int64_t clocks = 0;   // clocks executed since load
    int64_t bdos_calls = 0;
    bool finished = false;
    bool offer_pages = true;

  private:
    void print(char c);
    int32_t exit_elapsed = 0;
    uint8_t* pages[MEMORY_PAGES::count] = {}; // for reads and writes alike
};
