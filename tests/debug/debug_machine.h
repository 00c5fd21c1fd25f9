#pragma once

#include "common/config.h"
#include "cpu/z80.h"
#include "debug/debugger.h"
#include "device/test_host.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <initializer_list>
#include <string>

// The whole machine with a debugger, images from a directory (none: a small program poked into
// RAM runs instead).
struct DEBUG_MACHINE {
    explicit DEBUG_MACHINE(const std::string& images = "")
        : host(images.empty() ? dir.prefix() : images) {}

    // A program at 0x2000 in RAM (above the boot overlay), run from there with interrupts off.
    void load(std::initializer_list<int> bytes, uint16_t at = 0x2000) {
        for (int b : bytes)
            machine.memory->main_ram[at++] = uint8_t(b);
        machine.cpu->PC = 0x2000;
        machine.cpu->SP = 0x5F00;
        machine.cpu->IFF1 = machine.cpu->IFF2 = 0;
    }
    // Runs frames as a host does, until the debugger stops the machine; false when it did not
    // within `frames`.
    bool run_until_stopped(int frames = 5) {
        for (int i = 0; i < frames; ++i) {
            machine.run_frame();
            if (debugger.stopped()) return true;
        }
        return false;
    }
    Z80& cpu() { return *machine.cpu; }
    uint8_t ram(uint16_t address) { return machine.memory->main_ram[address]; }

    TEMP_DIR dir;
    TEST_HOST host;
    MACHINE machine{(set_default_config(), &host)};
    DEBUGGER debugger{machine};
};
