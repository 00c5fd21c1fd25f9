#pragma once

#include "device/device.h"
#include "x07/rom_image.h"

#include <cstdint>

class STATE_READER;
class STATE_WRITER;

// The 64 KB memory map: 32 pages of 2 KB, each read through one table and written through
// another, so that a page can read a ROM image and send its writes into a sink. After reset the
// first 8 KB read a boot fill of 0xC3 bytes (a jump into the BASIC ROM) until any signal
// removes the overlay. The processor reads and writes the pages directly through the two tables.
class MEMORY : public DEVICE {
  public:
    static constexpr int page_shift = MEMORY_PAGES::shift;
    static constexpr int page_size = MEMORY_PAGES::size;
    static constexpr int page_count = MEMORY_PAGES::count;

    MEMORY(MACHINE_BASE* machine, HOST_SERVICES* host) : DEVICE(machine, host) {}

    // Fills the areas, loads "APP.ROM", "TV.ROM" and "BASIC.ROM" from the application path and
    // maps every page.
    void initialize() override;
    // Puts the boot overlay over 0x0000 to 0x1FFF.
    void reset() override;
    // Any signal removes the boot overlay.
    void write_signal(int32_t id, int32_t data, int32_t mask) override;

    // Save states (memory_state.cpp): both RAMs, the boot overlay, and the bytes of the BASIC
    // area that programs have written (as changes to the image, which the state does not carry).
    void save_state(STATE_WRITER& out) const;
    // A state's memory, read and checked; load_state puts it into effect and cannot fail.
    struct SAVED {
        uint8_t main_ram[0x6000];
        uint8_t second_ram[0x1800];
        uint8_t basic_rom[0x5000];
        bool overlay;
    };
    bool read_state(STATE_READER& in, SAVED* saved) const;
    void load_state(const SAVED& saved);
    bool boot_overlay() const { return read_page[0] == boot_fill; }

    int32_t read_memory8(int32_t address) override {
        return read_page[(address >> page_shift) & (page_count - 1)][address & (page_size - 1)];
    }
    void write_memory8(int32_t address, int32_t data) override {
        write_page[(address >> page_shift) & (page_count - 1)][address & (page_size - 1)] =
            static_cast<uint8_t>(data);
    }
    MEMORY_PAGES memory_pages() override { return {read_page, write_page}; }

    uint8_t boot_fill[0x2000] = {};
    uint8_t main_ram[0x6000] = {};
    uint8_t application_rom[0x2000] = {};
    uint8_t second_ram[0x1800] = {};
    uint8_t tv_rom[0x1000] = {};
    uint8_t basic_rom[0x5000] = {};
    uint8_t basic_image[0x5000] = {}; // BASIC.ROM as loaded; the area above is written to
    uint8_t write_sink[0x10000] = {};
    uint8_t empty_area[0x10000] = {};
    uint8_t* write_page[page_count] = {};
    uint8_t* read_page[page_count] = {};
    // How "BASIC.ROM" loaded, for the user's warning.
    IMAGE_LOAD basic_rom_load;

  private:
    IMAGE_LOAD load_rom(const char* name, uint8_t* area, int size);
    void map(int first_page, int last_page, uint8_t* read_area, uint8_t* write_area);
};
