/*
 * Checks what DEVICE does by itself: 16-bit accesses split into byte accesses, and the answers of
 * operations that nothing overrides. BUS_LOG replaces only the byte operations, so its log shows
 * the order in which the inherited 16-bit ones call them.
 */
#include "device/device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the addresses of its byte accesses; reads answer the low byte of the address.
class BUS_LOG : public DEVICE {
  public:
    BUS_LOG() : DEVICE(nullptr, nullptr) {}
    int32_t read_memory8(int32_t address) override {
        log.push_back("r " + std::to_string(address));
        return address & 0xFF;
    }
    void write_memory8(int32_t address, int32_t data) override {
        log.push_back("w " + std::to_string(address) + " " + std::to_string(data));
    }
    std::vector<std::string> log;
};

TEST(Device, SixteenBitAccessesAreTwoByteAccessesInBusOrder) {
    BUS_LOG bus;
    // The high byte is read first: 4661 (0x1235) gives 0x35, then 4660 gives 0x34. Writes go low
    // byte first, 205 (0xCD) and then 171 (0xAB).
    EXPECT_EQ(bus.read_memory16(0x1234), 0x3534);
    bus.write_memory16(0x2000, 0xABCD);
    EXPECT_EQ(bus.log, (std::vector<std::string>{"r 4661", "r 4660", "w 8192 205", "w 8193 171"}));
}

TEST(Device, OperationsDefaultToHarmlessAnswers) {
    DEVICE plain(nullptr, nullptr);
    EXPECT_EQ(plain.read_memory8(0x1234), 0xFF);
    EXPECT_EQ(plain.read_memory16(0x1234), 0xFFFF);
    EXPECT_EQ(plain.read_io8(0xF0), 0xFF);
    EXPECT_EQ(plain.acknowledge_interrupt(), 0xFF);
    EXPECT_EQ(plain.elapsed_clocks(), 0);
    int32_t buffer[4] = {1, 2, 3, 4};
    plain.mix_sound(buffer, 4);
    EXPECT_EQ(std::vector<int32_t>(buffer, buffer + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(plain.device_id, 0);
    EXPECT_EQ(plain.prev_device, nullptr);
    EXPECT_EQ(plain.next_device, nullptr);
}

} // namespace
