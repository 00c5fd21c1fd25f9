#pragma once

#include "common/little_endian.h"
#include "state/crc32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Places in a save state's bytes, for tests that damage or craft states.

// Offset of a section's header in a state, or 0.
inline std::size_t section_at(const std::vector<uint8_t>& s, const char* tag) {
    for (std::size_t at = 16; at + 8 <= s.size() - 4; at += 8 + get_le32(&s[at + 4]))
        if (std::memcmp(&s[at], tag, 4) == 0) return at;
    return 0;
}

// Offset just past a section's content.
inline std::size_t section_end(const std::vector<uint8_t>& s, const char* tag) {
    const std::size_t at = section_at(s, tag);
    return at + 8 + get_le32(&s[at + 4]);
}

// Fills in the whole length and the checksum again after a change.
inline std::vector<uint8_t> resealed(std::vector<uint8_t> s) {
    put_le32(&s[12], static_cast<uint32_t>(s.size()));
    put_le32(&s[s.size() - 4], crc32(s.data(), s.size() - 4));
    return s;
}

// The scheduler's content, and its slot i (active, device, event id, remaining, period).
inline std::size_t scheduler_at(const std::vector<uint8_t>& s) {
    return section_at(s, "EVNT") + 8;
}
inline std::size_t slot_at(const std::vector<uint8_t>& s, int i) {
    return scheduler_at(s) + 16 + 17 * i;
}

// A state that passes every check of its sections' framing and of its values taken one by one,
// but whose next event is an empty slot without a device (the first inactive slot, taken into
// the slots in use).
inline std::vector<uint8_t> next_event_on_an_empty_slot(std::vector<uint8_t> s) {
    uint32_t empty = 0;
    while (s[slot_at(s, int(empty))] != 0)
        empty++;
    if (get_le32(&s[scheduler_at(s)]) <= empty) put_le32(&s[scheduler_at(s)], empty + 1);
    put_le32(&s[scheduler_at(s) + 4], empty);
    return resealed(s);
}

// A state whose beeper was saved at a sample rate of 1 Hz with a long half period: converted to
// any real rate, its timing lies far outside what the beeper takes.
inline std::vector<uint8_t> beeper_from_a_tiny_rate(std::vector<uint8_t> s) {
    const std::size_t beep = section_at(s, "BEEP") + 8;
    put_le32(&s[beep], 1);
    put_le32(&s[beep + 10], 1 << 20);
    return resealed(s);
}
