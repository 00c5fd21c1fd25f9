#pragma once

#include "machine/device.h"

#include <cstdint>

// The 64 KB memory map. (Skeleton.)
class MEMORY : public DEVICE {
  public:
    MEMORY(MACHINE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    uint8_t main_ram[0x6000] = {};
};
