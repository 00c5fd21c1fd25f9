// The state loader on states the machine saved (state_situations), with their fields changed
// and the checksum and lengths made right again, so that every value reaches the devices'
// checks: see check_state_load for what every state must satisfy.
//
// Input: a byte choosing the situation, then changes of 8 bytes each: the section (by its
// place), an offset in it (16 bits), the kind of change (a byte; a 32-bit number; a number added
// to a 32-bit field; bytes cut or inserted) and its 32-bit value.

#include "fuzz_host.h"
#include "state_check.h"
#include "state_situations.h"

#include "common/config.h"
#include "state/state_file.h"
#include "state/state_writer.h"
#include "x07/machine.h"

#include <string>

namespace {

struct SECTION {
    std::string tag;
    std::vector<uint8_t> content;
};

uint32_t get32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

void put32(std::vector<uint8_t>& b, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(value >> (8 * i));
}

void change(SECTION& s, std::size_t offset, uint8_t kind, uint32_t value) {
    std::vector<uint8_t>& c = s.content;
    if (kind % 4 == 3) {
        // Cut or insert up to four bytes.
        const int count = int(value % 9) - 4;
        const std::size_t at = c.empty() ? 0 : offset % (c.size() + 1);
        if (count < 0)
            c.erase(c.begin() + at, c.begin() + std::min(c.size(), at + std::size_t(-count)));
        else
            c.insert(c.begin() + at, std::size_t(count), uint8_t(value >> 8));
        return;
    }
    if (c.empty()) return;
    if (kind % 4 == 0 || c.size() < 4) {
        c[offset % c.size()] = uint8_t(value);
        return;
    }
    const std::size_t at = offset % (c.size() - 3);
    put32(c, at, kind % 4 == 1 ? value : get32(c, at) + value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_default_config();
    FUZZ_HOST host;
    const auto& situations = situation_states(host);
    FUZZ_INPUT input(data, size);
    const std::vector<uint8_t>& seed = situations[input.next() % situations.size()];

    std::vector<STATE_SECTION> found;
    std::string error;
    fuzz_check(split_state(seed.data(), seed.size(), &found, &error), "a saved state splits");
    std::vector<SECTION> sections;
    for (const STATE_SECTION& s : found)
        sections.push_back({s.tag, std::vector<uint8_t>(s.data, s.data + s.size)});
    while (input.left() >= 8) {
        SECTION& s = sections[input.next() % sections.size()];
        const std::size_t offset = input.next() | std::size_t(input.next()) << 8;
        const uint8_t kind = input.next();
        uint32_t value = 0;
        for (int i = 0; i < 4; i++)
            value |= uint32_t(input.next()) << (8 * i);
        change(s, offset, kind, value);
    }

    STATE_WRITER out;
    for (const SECTION& s : sections) {
        out.begin_section(s.tag.c_str());
        out.put_bytes(s.content.data(), s.content.size());
        out.end_section();
    }
    const std::vector<uint8_t> state = out.finish();

    auto machine = state_machine(host);
    machine->run_frame();
    check_state_load(host, *machine, state.data(), state.size());
    machine->release();
    return 0;
}
