/*
 * Saves and restores both RAMs, the boot overlay and the BASIC area, which is stored as
 * differences from basic_image. Reading rebuilds the area in a scratch copy, and load_state then
 * copies it in and sets the page tables.
 */
#include "x07/memory.h"

#include "state/state_reader.h"
#include "state/state_writer.h"

#include <cstring>
#include <utility>
#include <vector>

void MEMORY::save_state(STATE_WRITER& out) const {
    out.put_bytes(main_ram, sizeof main_ram);
    out.put_bytes(second_ram, sizeof second_ram);
    out.put_bool(boot_overlay());

    // The BASIC area as runs of bytes that differ from the image: offset, length, bytes.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    // If bytes 5, 6, 7 and 10 differ, the runs are (5, 3) and (10, 1). They come out ascending and
    // without overlap, as read_state demands.
    for (uint32_t i = 0; i < sizeof basic_rom;) {
        if (basic_rom[i] == basic_image[i]) {
            i++;
            continue;
        }
        uint32_t end = i + 1;
        while (end < sizeof basic_rom && basic_rom[end] != basic_image[end])
            end++;
        runs.emplace_back(i, end - i);
        i = end;
    }
    out.put_u32(static_cast<uint32_t>(runs.size()));
    for (const auto& [offset, length] : runs) {
        out.put_u32(offset);
        out.put_u32(length);
        out.put_bytes(basic_rom + offset, length);
    }
}

bool MEMORY::read_state(STATE_READER& in, SAVED* saved) const {
    in.get_bytes(saved->main_ram, sizeof saved->main_ram);
    in.get_bytes(saved->second_ram, sizeof saved->second_ram);
    saved->overlay = in.get_bool();

    uint8_t* const basic = saved->basic_rom;
    std::memcpy(basic, basic_image, sizeof saved->basic_rom);
    const uint32_t run_count = in.get_u32();
    uint32_t end = 0;
    for (uint32_t r = 0; r < run_count && in.ok(); r++) {
        const uint32_t offset = in.get_u32();
        const uint32_t length = in.get_u32();
        // The offset is tested before the subtraction, which could otherwise wrap around. At
        // offset 0x4FFF one byte is left, so length 2 is refused; a run starting right at the
        // previous end passes.
        if (offset < end || offset > sizeof basic_rom || length > sizeof basic_rom - offset) {
            in.fail("a change of the BASIC area lies outside it or overlaps another");
            break;
        }
        in.get_bytes(basic + offset, length);
        end = offset + length;
    }
    return in.finish();
}

void MEMORY::load_state(const SAVED& saved) {
    std::memcpy(main_ram, saved.main_ram, sizeof main_ram);
    std::memcpy(second_ram, saved.second_ram, sizeof second_ram);
    std::memcpy(basic_rom, saved.basic_rom, sizeof basic_rom);
    // Both calls change only the tables of pages 0 to 3, so the RAM just copied stays intact.
    if (saved.overlay)
        reset();
    else
        write_signal(0, 0, 0);
}
