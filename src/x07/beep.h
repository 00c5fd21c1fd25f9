#pragma once

#include "machine/device.h"

// The tone generator. (Skeleton.)
class BEEP : public DEVICE {
  public:
    BEEP(MACHINE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}
    void initialize_sound(int32_t rate, int32_t frequency, int32_t amplitude);
};
