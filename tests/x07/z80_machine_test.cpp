// The processor inside the assembled machine.

#include "common/config.h"
#include "cpu/z80.h"
#include "device/host_services.h"
#include "x07/machine.h"
#include "x07/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

class IMAGE_HOST : public HOST_SERVICES {
  public:
    explicit IMAGE_HOST(std::string directory) : directory(std::move(directory)) {}
    std::string get_application_path() override { return directory; }
    void get_local_time(int32_t out[8]) override {
        for (int i = 0; i < 8; ++i)
            out[i] = 0;
    }
    uint16_t* get_screen_line(int32_t) override { return line; }

  private:
    std::string directory;
    uint16_t line[120] = {};
};

// A directory holding a BASIC.ROM of noise with the given code where execution begins (0xC3C3,
// the jump of the boot overlay).
std::filesystem::path basic_rom_directory(const std::string& name,
                                          const std::vector<uint8_t>& code) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (name + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    std::vector<char> image(20480);
    std::mt19937 noise(7);
    for (char& byte : image)
        byte = char(noise());
    std::copy(code.begin(), code.end(), image.begin() + (0xC3C3 - 0xB000));
    std::ofstream(dir / "BASIC.ROM", std::ios::binary).write(image.data(), image.size());
    return dir;
}

TEST(Z80Machine, StartsInTheBasicRomAfterReset) {
    std::filesystem::path dir = basic_rom_directory("x07_cpu_boot_", {0x76}); // HALT

    set_default_config();
    IMAGE_HOST host(dir.string() + "/");
    MACHINE machine(&host);
    Z80& cpu = *machine.cpu;
    EXPECT_EQ(cpu.PC, 0x0000);
    cpu.run(10); // JP 0xC3C3 from the boot overlay
    EXPECT_EQ(cpu.PC, 0xC3C3);
    cpu.run(4);
    EXPECT_TRUE(cpu.halted);
    EXPECT_EQ(cpu.PC, 0xC3C3);

    machine.reset(); // and again after a machine reset
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_FALSE(cpu.halted);
    cpu.run(10);
    EXPECT_EQ(cpu.PC, 0xC3C3);
    std::filesystem::remove_all(dir);
}

// The processor reads and writes the map through MEMORY's page tables, or through its operations
// while a monitor watches; both must see the same map, also when the boot overlay goes mid-run.
TEST(Z80Machine, PageTablesFollowTheMapAndItsChanges) {
    struct COUNTING_MONITOR : Z80_MONITOR {
        bool before_instruction(Z80&) override { return ++instructions, false; }
        int instructions = 0;
    };
    const std::vector<uint8_t> program = {
        0x3E, 0x5A,             // LD A,5Ah
        0x32, 0x10, 0x00,       // LD (0010h),A: the overlay sends it into the sink
        0x32, 0x00, 0x70,       // LD (7000h),A: application ROM, into the sink
        0x32, 0x00, 0xC0,       // LD (C000h),A: the BASIC area takes writes
        0xD3, 0xF0,             // OUT (F0h),A: the overlay goes
        0x3A, 0x10, 0x00, 0x47, // LD A,(0010h); LD B,A
        0x3A, 0x00, 0x70, 0x4F, // LD A,(7000h); LD C,A
        0x3A, 0x00, 0xC0, 0x57, // LD A,(C000h); LD D,A
        0x21, 0x34, 0x12,       // LD HL,1234h
        0x22, 0xFF, 0x5F,       // LD (5FFFh),HL: main RAM, then the sink of the ROM page
        0x22, 0xFF, 0xFF,       // LD (FFFFh),HL: the BASIC area, then main RAM at 0000h
        0x2A, 0xFF, 0x5F,       // LD HL,(5FFFh)
        0xDD, 0x2A, 0xFF, 0xFF, // LD IX,(FFFFh)
        0x3E, 0x76,             // LD A,76h (HALT)
        0x32, 0x10, 0x00,       // LD (0010h),A
        0xC3, 0x10, 0x00,       // JP 0010h
    };
    std::filesystem::path dir = basic_rom_directory("x07_cpu_pages_", program);
    for (bool monitored : {false, true}) {
        SCOPED_TRACE(monitored ? "through the operations" : "through the page tables");
        set_default_config();
        IMAGE_HOST host(dir.string() + "/");
        MACHINE machine(&host);
        Z80& cpu = *machine.cpu;
        COUNTING_MONITOR monitor;
        if (monitored) cpu.monitor = &monitor;
        cpu.run(500);
        EXPECT_TRUE(monitored ? monitor.instructions > 22 : monitor.instructions == 0);
        EXPECT_TRUE(cpu.halted);
        EXPECT_EQ(cpu.PC, 0x0010);
        EXPECT_EQ(cpu.BC, 0x00FF);
        EXPECT_EQ(cpu.DE >> 8, 0x5A);
        EXPECT_EQ(cpu.HL, 0xFF34);
        EXPECT_EQ(cpu.IX, 0x1234);
        EXPECT_EQ(machine.memory->main_ram[0x5FFF], 0x34);
        EXPECT_EQ(machine.memory->main_ram[0x0000], 0x12);
        EXPECT_EQ(machine.memory->basic_rom[0x4FFF], 0x34);
        EXPECT_EQ(machine.memory->basic_rom[0x1000], 0x5A);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
