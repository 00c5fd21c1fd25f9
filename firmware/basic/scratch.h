// Room for the working variables of statements that do not call each other, in the second RAM
// (0x8000 to 0x97FF), which holds nothing else: each file has a block of its own.
#pragma once

#define SCRATCH_CLOCK 0x9700 // 32 bytes (clock.s)
#define SCRATCH_KEYS 0x9720  // 64 bytes (keys.s)
#define SCRATCH_TOKEN 0x9760 // 40 bytes (token.s)
#define SCRATCH_TAPE 0x9788  // 24 bytes (tape.s)
#define SCRATCH_RENUM 0x97A0 // 16 bytes (renum.s)
#define SCRATCH_USING 0x97B0 // 80 bytes (using.s)
