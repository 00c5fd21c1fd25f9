#pragma once

#include <cstdint>

// Frame lengths in milliseconds: 600 slots of 1 or 2 ms totalling 1000 ms, read 10 at a time, so
// frames last 17, 17, 16, ... ms and every 60 frames take exactly one second.
class FRAME_TABLE {
  public:
    static constexpr int slot_count = 600;
    static constexpr int slots_per_frame = 10;

    FRAME_TABLE();
    // The length of the next frame; moves on by one frame.
    int32_t next_frame_ms();

    int32_t frame_ms_table[slot_count];
    int position = 0;
};
