/*
 * Runs one CRC-32 through three sections of a fresh save state, then through the event slots and
 * counters, the beeper's gate and the tape as the machine's face shows it. Each step starts from
 * the CRC of the step before, so the order of the steps is part of the result: moving, adding or
 * dropping one changes every fingerprint and makes recordings already stored differ on playback.
 */
#include "time/machine_hash.h"

#include "device/event.h"
#include "state/crc32.h"
#include "state/state_file.h"
#include "x07/beep.h"
#include "x07/machine.h"

#include <cstring>
#include <vector>

namespace {

// Takes the value's bytes as they lie in memory, so T has to be a type without padding.
template <typename T> uint32_t add(uint32_t crc, const T& value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    return crc32(bytes, sizeof bytes, crc);
}

} // namespace

uint32_t machine_hash(const MACHINE& machine) {
    const std::vector<uint8_t> state = machine.save_state();
    std::vector<STATE_SECTION> sections;
    uint32_t crc = 0;
    if (split_state(state, &sections, nullptr))
        for (const STATE_SECTION& s : sections)
            if (s.tag == "Z80 " || s.tag == "MEM " || s.tag == "IO  ")
                crc = crc32(s.data, s.size, crc);

    const EVENT& e = *machine.event;
    for (const EVENT::SLOT& s : e.slots) {
        crc = add(crc, s.active);
        crc = add(crc, s.event_id);
        crc = add(crc, s.remaining);
        crc = add(crc, s.period);
    }
    for (int32_t value : {e.clocks_done, e.next_event_clocks, e.frame_line, e.line_left})
        crc = add(crc, value);
    crc = add(crc, machine.beep->gate);

    const MACHINE_FACE face = machine.face();
    crc = add(crc, face.tape == MACHINE_FACE::playing);
    crc = add(crc, face.tape == MACHINE_FACE::recording);
    crc = add(crc, face.tape_bytes);
    return crc;
}
