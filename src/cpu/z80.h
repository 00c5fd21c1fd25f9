#pragma once

#include "machine/device.h"

// The main processor. (Skeleton: the processor issue fills in the state and instruction set.)
class Z80 : public DEVICE {
  public:
    Z80(MACHINE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    DEVICE* memory_device = nullptr;
    DEVICE* io_device = nullptr;
    DEVICE* interrupt_device = nullptr;
};
