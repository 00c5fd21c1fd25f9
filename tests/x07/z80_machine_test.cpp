// The processor inside the assembled machine.

#include "common/config.h"
#include "cpu/z80.h"
#include "device/host_services.h"
#include "x07/machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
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

TEST(Z80Machine, StartsInTheBasicRomAfterReset) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("x07_cpu_boot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    // Any image will do: fill it with noise and put a HALT where execution begins.
    std::vector<char> image(20480);
    std::mt19937 noise(7);
    for (char& byte : image)
        byte = char(noise());
    image[0xC3C3 - 0xB000] = char(0x76);
    std::ofstream(dir / "BASIC.ROM", std::ios::binary).write(image.data(), image.size());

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

} // namespace
