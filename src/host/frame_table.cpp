/*
 * Slot i * 3 / 2 gets the extra millisecond, so the pattern 2, 2, 1 repeats and ten-slot sums stay
 * even.
 */
#include "host/frame_table.h"

FRAME_TABLE::FRAME_TABLE() {
    for (auto& slot : frame_ms_table)
        slot = 1;
    for (int i = 0; i < 400; i++)
        frame_ms_table[i * slot_count / 400] += 1;
}

int32_t FRAME_TABLE::next_frame_ms() {
    int32_t sum = 0;
    for (int i = 0; i < slots_per_frame; i++)
        sum += frame_ms_table[(position + i) % slot_count];
    position = (position + slots_per_frame) % slot_count;
    return sum;
}
