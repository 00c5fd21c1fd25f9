#pragma once

#include <cstdint>
#include <string>

// What the host shows of the machine (status lines, pages, the runner), read-only: its lock
// modes and the tape in use, named as the machine opened it (a loaded state may have brought
// another one than the user opened last).
struct MACHINE_FACE {
    bool kana = false; // the machine has no shift lock
    bool graph = false;
    enum TAPE { no_tape, playing, recording } tape = no_tape;
    std::string tape_path;
    int64_t tape_bytes = 0;  // played or recorded since the tape was last opened (kept after)
    int64_t tape_length = 0; // of the tape played: where its end is
};
