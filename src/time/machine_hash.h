#pragma once

#include <cstdint>

class MACHINE;

// A fingerprint of what the machine is: the processor, both RAMs and the written BASIC area,
// the sub-processor, display and keyboard, the timed events and the tape's place. Left out is
// what depends on the host rather than on the emulation: the sound samples not yet handed over
// (and the beeper's rate), the tape's file name and the images' checksum (a changed image shows
// in what the machine does with it).
uint32_t machine_hash(const MACHINE& machine);
