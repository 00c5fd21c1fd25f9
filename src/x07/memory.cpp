#include "x07/memory.h"

#include "device/host_services.h"

#include <cstring>
#include <string>

void MEMORY::initialize() {
    std::memset(boot_fill, 0xC3, sizeof boot_fill);
    std::memset(application_rom, 0xFF, sizeof application_rom);
    std::memset(tv_rom, 0xFF, sizeof tv_rom);
    std::memset(basic_rom, 0xFF, sizeof basic_rom);
    std::memset(empty_area, 0xFF, sizeof empty_area);

    load_rom("APP.ROM", application_rom, sizeof application_rom);
    load_rom("TV.ROM", tv_rom, sizeof tv_rom);
    basic_rom_load = load_rom("BASIC.ROM", basic_rom, sizeof basic_rom);

    map(0, 11, main_ram, main_ram);
    map(12, 15, application_rom, nullptr);
    map(16, 18, second_ram, second_ram);
    map(19, 19, empty_area + 19 * page_size, nullptr);
    map(20, 21, tv_rom, nullptr);
    map(22, 31, basic_rom, basic_rom);
}

void MEMORY::reset() {
    for (int i = 0; i < 4; i++) {
        read_page[i] = boot_fill + i * page_size;
        write_page[i] = write_sink + i * page_size;
    }
}

void MEMORY::write_signal(int32_t, int32_t, int32_t) {
    map(0, 3, main_ram, main_ram);
}

// A missing file leaves the whole area at its fill; a short one fills only its length.
IMAGE_LOAD MEMORY::load_rom(const char* name, uint8_t* area, int size) {
    if (!host) return {};
    return load_image(host->image_path(name), area, static_cast<std::size_t>(size));
}

// Maps pages first_page to last_page onto consecutive 2 KB pages of the two areas; a null write
// area sends the writes into the sink.
void MEMORY::map(int first_page, int last_page, uint8_t* read_area, uint8_t* write_area) {
    for (int i = first_page; i <= last_page; i++) {
        int offset = (i - first_page) * page_size;
        read_page[i] = read_area + offset;
        write_page[i] = write_area ? write_area + offset : write_sink + i * page_size;
    }
}
