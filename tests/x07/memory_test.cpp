/*
 * Checks MEMORY alone, without a MACHINE: what each address range reads, which ranges keep a
 * write, and how ROM images and the boot overlay change that. initialize loads the images, and
 * reset then lays the overlay over the first 8K until a signal removes it. The test of the plain
 * map therefore stops after initialize, and image files are written before it.
 */
#include "device/test_host.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One address range, both ends included, with what it reads and whether it keeps writes.
struct REGION {
    const char* name;
    int32_t first, last;
    bool writable;
    int32_t fill; // what the region reads before anything is written
};

// The map without images and without the boot overlay.
const REGION regions[] = {
    {"main RAM", 0x0000, 0x5FFF, true, 0x00},   {"application ROM", 0x6000, 0x7FFF, false, 0xFF},
    {"second RAM", 0x8000, 0x97FF, true, 0x00}, {"hole", 0x9800, 0x9FFF, false, 0xFF},
    {"TV ROM", 0xA000, 0xAFFF, false, 0xFF},    {"BASIC ROM", 0xB000, 0xFFFF, true, 0xFF},
};

// address * 7 alone repeats its low byte every 256 bytes, so the page number is added to make
// pages differ. For 0x1234: 32620 + 18 + 1 = 32639, and its low byte is 0x7F.
int32_t pattern(int32_t address) {
    return (address * 7 + (address >> 8) + 1) & 0xFF;
}

// The seed keeps images apart, so a file loaded into the wrong area shows up; byte 0 equals the
// seed.
std::vector<uint8_t> image(size_t size, int seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = uint8_t(i * 13 + seed);
    return bytes;
}

class Memory : public ::testing::Test {
  protected:
    void boot() {
        memory.initialize();
        memory.reset();
    }

    TEMP_DIR images;
    TEST_HOST host{images.prefix()};
    MEMORY memory{nullptr, &host};
};

TEST_F(Memory, EveryAddressReadsAndWritesItsArea) {
    memory.initialize();
    for (const REGION& r : regions)
        for (int32_t a = r.first; a <= r.last; a++)
            ASSERT_EQ(memory.read_memory8(a), r.fill) << r.name << " " << std::hex << a;
    // Writing every address at once also shows that no two pages share storage.
    for (int32_t a = 0; a < 0x10000; a++)
        memory.write_memory8(a, 0x100 | pattern(a));
    // The writes had bit 8 set as well; reading back the bare pattern shows that only the low 8
    // bits are kept.
    for (const REGION& r : regions)
        for (int32_t a = r.first; a <= r.last; a++)
            ASSERT_EQ(memory.read_memory8(a), r.writable ? pattern(a) : r.fill)
                << r.name << " " << std::hex << a;
    EXPECT_EQ(memory.main_ram[0x1234], pattern(0x1234));
}

TEST_F(Memory, BootOverlayHidesTheFirst8KUntilASignal) {
    struct SIGNAL {
        int32_t id, data, mask;
    };
    for (SIGNAL s : {SIGNAL{0, 0, 0}, SIGNAL{7, 0xFF, 0xFF}}) {
        SCOPED_TRACE(s.id);
        memory.initialize();
        // Written before the reset, while RAM is still reachable here, to have something for the
        // overlay to hide.
        memory.write_memory8(0x0100, 0x5A);
        memory.write_memory8(0x1FFF, 0x5B);
        memory.reset();
        for (int32_t a = 0; a < 0x2000; a++)
            ASSERT_EQ(memory.read_memory8(a), 0xC3) << a;
        memory.write_memory8(0x0100, 0x77); // lost: the overlay sends writes to the sink
        memory.write_memory8(0x2000, 0x78);
        EXPECT_EQ(memory.main_ram[0x0100], 0x5A);
        EXPECT_EQ(memory.read_memory8(0x2000), 0x78);

        memory.write_signal(s.id, s.data, s.mask);
        EXPECT_EQ(memory.read_memory8(0x0100), 0x5A);
        EXPECT_EQ(memory.read_memory8(0x1FFF), 0x5B);
        memory.write_memory8(0x0100, 0x66);
        EXPECT_EQ(memory.read_memory8(0x0100), 0x66);
        EXPECT_EQ(memory.main_ram[0x0100], 0x66);
    }
}

TEST_F(Memory, RomImagesFillTheirAreasUpToTheirSize) {
    struct ROM {
        const char* file;
        size_t file_size;
        int32_t base, area_size;
    };
    const ROM roms[] = {
        {"APP.ROM", 8192, 0x6000, 8192},     // exact
        {"TV.ROM", 100, 0xA000, 4096},       // short: the rest reads 0xFF
        {"BASIC.ROM", 20481, 0xB000, 20480}, // long: the extra byte is not read
    };
    for (const ROM& rom : roms)
        images.write(rom.file, image(rom.file_size, rom.base >> 8));
    boot();
    for (const ROM& rom : roms) {
        std::vector<uint8_t> bytes = image(rom.file_size, rom.base >> 8);
        for (int32_t i = 0; i < rom.area_size; i++) {
            // TV.ROM has 100 bytes, so from i = 100 on 0xFF is expected; the comparison also keeps
            // the index inside bytes.
            int32_t expected = size_t(i) < rom.file_size ? bytes[i] : 0xFF;
            ASSERT_EQ(memory.read_memory8(rom.base + i), expected) << rom.file << " " << i;
        }
    }
    EXPECT_EQ(memory.read_memory8(0x9FFF), 0xFF);
}

TEST_F(Memory, WithoutAHostNoImageIsLoaded) {
    // The file is there and starts with 1, so the 0xFF below shows that the null host kept it from
    // being loaded.
    images.write("BASIC.ROM", image(20480, 1));
    MEMORY alone(nullptr, nullptr);
    alone.initialize();
    alone.reset();
    EXPECT_EQ(alone.read_memory8(0xB000), 0xFF);
    EXPECT_EQ(alone.read_memory8(0x0000), 0xC3);
}

TEST_F(Memory, RomWritesAreDiscardedExceptInTheBasicImage) {
    images.write("APP.ROM", image(8192, 5));
    boot();
    memory.write_memory8(0x6000, 0x12);
    memory.write_memory8(0xC000, 0x12);
    EXPECT_EQ(memory.read_memory8(0x6000), image(1, 5)[0]);
    EXPECT_EQ(memory.read_memory8(0xC000), 0x12);
    // A reset neither reloads the images nor undoes the change.
    memory.reset();
    EXPECT_EQ(memory.read_memory8(0xC000), 0x12);
}

TEST_F(Memory, SixteenBitReadAtTheTopWrapsToZero) {
    boot();
    memory.write_memory8(0xFFFF, 0x12);
    EXPECT_EQ(memory.read_memory16(0xFFFF), 0xC312); // high byte from the overlay at 0x0000
    memory.write_signal(0, 0, 0);
    // Possible only after the signal; under the overlay this write would be lost.
    memory.write_memory8(0x0000, 0x34);
    EXPECT_EQ(memory.read_memory16(0xFFFF), 0x3412);
    // The low byte 0xCD goes to 0xFFFF, which keeps writes like the rest of the BASIC area, and
    // 0xAB wraps to 0x0000.
    memory.write_memory16(0xFFFF, 0xABCD);
    EXPECT_EQ(memory.read_memory8(0xFFFF), 0xCD);
    EXPECT_EQ(memory.read_memory8(0x0000), 0xAB);
}

} // namespace
